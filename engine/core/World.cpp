/*
 * Creates, wakes, finds and destroys the objects of a scene and calls their components in a set
 * order. step() drives one frame: Start calls, fixed steps, Update, sequences, delayed calls,
 * LateUpdate, then queued destruction. A callback may create, switch or delete objects, so code
 * here works from Ref handles, which read empty once their target is deleted, or from indices into
 * lists that are compacted later. Changes to who may be called bump dispatchGen_, which tells
 * dispatch() that its cached index list is stale. Objects made between beginLoad() and the
 * outermost endLoad() are woken there in scene order.
 */
#include "engine/core/World.hpp"

#include <algorithm>
#include <unordered_set>

#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/ObjectCloner.hpp"
#include "engine/core/Reflect.hpp"

namespace eng {
namespace {
// Live worlds in creation order; they need not be destroyed in reverse order.
std::vector<World*>& liveWorlds() {
    static std::vector<World*> w;
    return w;
}
}  // namespace

World::World() : sequences_(time_) {
    liveWorlds().push_back(this);
    components_.reserve(1024);
    pendingStart_.reserve(256);
}

// Objects go before systems, because destroyNow and detachComponent still notify the systems. The
// loop ends only because destroyImmediate takes the root out of roots_.
World::~World() {
    // Tear down in reverse scene order; callbacks still see a consistent world.
    shuttingDown_ = true;
    while (!roots_.empty()) destroyImmediate(roots_.back());
    // systemOrder_ holds raw pointers into systems_, so it is emptied before their owner.
    systemOrder_.clear();
    systems_.clear();
    auto& live = liveWorlds();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

// The most recently created world still alive, or null when there is none.
World* World::current() { return liveWorlds().empty() ? nullptr : liveWorlds().back(); }

// ---- objects ---------------------------------------------------------------

GameObject& World::createObject(std::string name, GameObject* parent) {
    auto go = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject* p = go.get();
    // Remembering the slot lets destroyNow remove the object from owned_ without a search.
    p->ownedIndex_ = owned_.size();
    owned_.push_back(std::move(go));
    p->parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(p);
    // Batch objects get no activation callbacks until endLoad, even if they are switched on or off
    // during the load.
    if (loadDepth_ > 0) {
        p->inLoadBatch_ = true;
        loadedObjects_.emplace_back(p);
    }
    // The parent's flag already sums up all its ancestors, so looking one level up is enough.
    p->activeInHierarchy_ = p->activeSelf_ && (!parent || parent->activeInHierarchy_);
    ++dispatchGen_;
    return *p;
}

GameObject& World::instantiate(const GameObject& original, GameObject* parent) {
    return *ObjectCloner::clone(original, parent);
}

void World::registerComponent(Component* c) {
    // The stored index lets detachComponent find the slot directly. Appending during a dispatch
    // pass is fine, as the pass stops at the size it began with.
    c->listIndex_ = components_.size();
    components_.push_back(c);
    ++dispatchGen_;
}

void World::queueStart(Component* c) {
    // The flag keeps a component that is switched off and on again before its Start from being
    // queued twice.
    if (c->started_ || c->inStartQueue_) return;
    c->inStartQueue_ = true;
    pendingStart_.emplace_back(c);
}

// Brings a component up in order: Awake once in its life, OnEnable once per enabling, then a place
// in the Start queue. Each flag is set before its callback, so a callback that leads back here
// does not repeat the call.
void World::wakeComponent(Component* c) {
    Ref<Component> keep = c;
    if (!c->awake_) {
        c->awake_ = true;
        c->Awake();
    }
    // Awake may have deleted the component or switched its object off. In the latter case OnEnable
    // waits until the object is active again.
    if (!keep || c->destroyPending_ || !c->go_->activeInHierarchy_) return;
    if (c->enabled_ && !c->enableCalled_) {
        c->enableCalled_ = true;
        c->OnEnable();
    }
    // enabled_ is read again because OnEnable may have disabled the component.
    if (keep && c->enabled_) queueStart(c);
}

// Pre-order, so the flags of a whole subtree change before any callback runs.
void World::markActiveFlags(GameObject* g, std::vector<GameObject*>& changed) {
    bool a = g->activeSelf_ && (!g->parent_ || g->parent_->activeInHierarchy_);
    // Descendants depend on their ancestors only through this flag, so if it does not change,
    // nothing below it changes either and the descent can stop.
    if (a == g->activeInHierarchy_) return;
    g->activeInHierarchy_ = a;
    changed.push_back(g);
    for (auto* ch : g->children_) markActiveFlags(ch, changed);
}

// Call after activeSelf_ or the parent changes. Flags are settled for the whole subtree first,
// then the callbacks run in the same pre-order.
void World::refreshActive(GameObject* go) {
    bool now = go->activeSelf_ && (!go->parent_ || go->parent_->activeInHierarchy_);
    if (now == go->activeInHierarchy_) return;
    ++dispatchGen_;
    // Flags of the whole subtree change first, so callbacks see a settled hierarchy.
    auto changedLease = scratchObjects_.take();
    std::vector<GameObject*>& changed = changedLease.list;
    markActiveFlags(go, changed);
    auto refsLease = scratchObjectRefs_.take();
    std::vector<Ref<GameObject>>& refs = refsLease.list;
    // The raw pointers are good only until the first callback, which may delete any of these
    // objects, so the callback loop uses handles.
    refs.assign(changed.begin(), changed.end());
    for (auto& r : refs) {
        GameObject* g = r.get();
        // Objects of a load in progress wake in order at endLoad; the others (an unload's
        // callbacks switching survivors on or off) get their callbacks now.
        if (!g || g->inLoadBatch_) continue;
        // This is the direction at entry. An earlier callback may have switched the object back,
        // so both functions check the current flag first.
        if (now)
            onBecameActive(g);
        else
            onBecameInactive(g);
    }
}

void World::onBecameActive(GameObject* go) {
    if (!go->activeInHierarchy_) return;  // a callback switched it off again
    go->awakePending_ = false;
    Ref<GameObject> self = go;  // a callback may unload the scene
    auto lease = scratchComponents_.take();
    std::vector<Ref<Component>>& comps = lease.list;
    // Walk a copy: callbacks may add or remove components and so move the object's own list.
    for (auto& c : go->components_) comps.emplace_back(c.get());
    for (auto& r : comps) {
        // self is tested first, because go must not be read once the object is deleted.
        if (!self || !go->activeInHierarchy_) break;
        Component* c = r.get();
        if (!c || c->destroyPending_) continue;
        wakeComponent(c);
    }
}

void World::onBecameInactive(GameObject* go) {
    if (go->activeInHierarchy_) return;  // a callback switched it on again
    Ref<GameObject> self = go;
    auto lease = scratchComponents_.take();
    std::vector<Ref<Component>>& comps = lease.list;
    for (auto& c : go->components_) comps.emplace_back(c.get());
    for (auto& r : comps) {
        if (!self || go->activeInHierarchy_) break;
        Component* c = r.get();
        if (!c) continue;
        // Only a component that got OnEnable gets OnDisable, and clearing the flag first keeps the
        // pair matched if the callback comes back here.
        if (c->enableCalled_) {
            c->enableCalled_ = false;
            c->OnDisable();
        }
        // If OnDisable switched the object on again, its sequences are left running. Delayed calls
        // stay queued either way, as only sequences are stopped here.
        if (!r || !self || go->activeInHierarchy_) continue;
        // Deactivation stops sequences; disabling a component alone does not.
        sequences_.stopAll(c);
    }
}

// Marks the whole subtree at once, so lookups skip it from now on, but deletes it only in
// flushDestroyed. Only the top object is queued, and a second call on it or on a marked child does
// nothing.
void World::destroy(GameObject* go) {
    if (!go || go->destroyPending_) return;
    ++dispatchGen_;
    std::function<void(GameObject*)> mark = [&](GameObject* g) {
        g->destroyPending_ = true;
        for (auto& c : g->components_) c->destroyPending_ = true;
        for (auto* ch : g->children_) mark(ch);
    };
    // Disable/destroy callbacks run at the end of the frame.
    mark(go);
    destroyQueue_.emplace_back(go);
}

void World::destroy(Component* c) {
    if (!c || c->destroyPending_) return;
    componentDestroyQueue_.emplace_back(c);
    c->destroyPending_ = true;
    ++dispatchGen_;
}

// destroy() would return early for such an object, since its flag is already set, so it is queued
// directly. A second queue entry does no harm: its handle reads empty after the first delete.
void World::requeueDestroy(GameObject* go) {
    // A marked object taken out of its dying branch still goes at the end of the frame.
    destroyQueue_.emplace_back(go);
}

void World::dontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    GameObject* root = go;
    while (root->parent_) root = root->parent_;
    // unloadSceneObjects looks only at roots, so the flag goes on the root and keeps the whole
    // tree, not just this object.
    root->dontDestroyOnLoad_ = true;
}

// Removes the world's own references to a component that is about to be deleted. The systems are
// told last, while the component still exists.
void World::detachComponent(Component* c) {
    sequences_.stopAll(c);
    // An empty name cancels every delayed call of the component. The count saves scanning the list
    // when there are none.
    if (c->invokeCount_ > 0) cancelInvokes(c, {});
    if (c->listIndex_ < components_.size() && components_[c->listIndex_] == c) {
        // The slot is emptied, not erased, because a running dispatch pass holds indices into this
        // list. compactLists closes the gaps at the end of the frame.
        components_[c->listIndex_] = nullptr;
        componentsDirty_ = true;
        ++dispatchGen_;
    }
    c->inStartQueue_ = false;  // its handle in pendingStart_ reads empty once it is deleted
    for (System* s : systemOrder_) s->onComponentDestroyed(*c);
}

void World::destroyComponentNow(Component* c) {
    // Either callback may end up deleting the component, for example by destroying its object at
    // once, so the handle is checked after each.
    Ref<Component> keep = c;
    c->destroyPending_ = true;
    ++dispatchGen_;
    if (c->enableCalled_) {
        c->enableCalled_ = false;
        c->OnDisable();
    }
    if (!keep) return;
    if (c->awake_ && !c->destroyCalled_) {
        c->destroyCalled_ = true;
        c->OnDestroy();
    }
    if (!keep) return;
    detachComponent(c);
    GameObject* go = c->go_;
    auto& list = go->components_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == c) {
            // Taken out of the list before it is deleted, so the list is already consistent when
            // the destructor runs.
            std::unique_ptr<Component> dying = std::move(*it);
            list.erase(it);
            break;  // deleted here
        }
}

// Works in stages: collect the subtree, run callbacks until no newcomers appear, notify the
// systems, unlink, delete. Nothing in the tree is deleted before all its callbacks have run.
// doomed_ means this is under way, while destroyPending_ alone means only marked.
void World::destroyNow(GameObject* go, bool unlinkFromParent) {
    // Already going: a callback of that destroy reached it again (an unload from OnDestroy).
    if (go->doomed_) return;
    ++dispatchGen_;
    // Pre-order; everything in it is deleted at the end, wherever callbacks moved it.
    std::vector<GameObject*> tree;
    std::function<void(GameObject*)> collect = [&](GameObject* g) {
        g->doomed_ = true;
        g->destroyPending_ = true;
        for (auto& c : g->components_) c->destroyPending_ = true;
        tree.push_back(g);
        for (auto* ch : g->children_) {
            if (!ch->doomed_)
                collect(ch);
            else
                ch->parent_ = nullptr;  // an outer destroy deletes it; its parent goes first
        }
    };
    collect(go);
    // Callbacks: OnDisable for the enabled ones, then OnDestroy for the awake ones. What
    // they hang below the dying objects (new children, adopted objects) goes too, so
    // repeat for the newcomers until none come.
    for (std::size_t begin = 0; begin < tree.size();) {
        // Each round handles just the newcomers. With 3 objects the first round covers 0 to 2; if
        // an OnDestroy hangs one more below them, the next covers only index 3.
        const std::size_t end = tree.size();
        // Components are walked by index with the size read each time, because a callback may add
        // one to the object.
        for (std::size_t t = begin; t < end; ++t)
            for (std::size_t i = 0; i < tree[t]->components_.size(); ++i) {
                Component* c = tree[t]->components_[i].get();
                if (c->enableCalled_) {
                    c->enableCalled_ = false;
                    c->OnDisable();
                }
            }
        for (std::size_t t = begin; t < end; ++t)
            for (std::size_t i = 0; i < tree[t]->components_.size(); ++i) {
                Component* c = tree[t]->components_[i].get();
                if (c->awake_ && !c->destroyCalled_) {
                    c->destroyCalled_ = true;
                    c->OnDestroy();
                }
            }
        // Starts at 0 and not at begin, since a callback may also hang new children below an
        // object from an earlier round.
        for (std::size_t t = 0; t < end; ++t) {
            GameObject* g = tree[t];
            for (std::size_t k = 0; k < g->children_.size(); ++k)
                if (!g->children_[k]->doomed_) collect(g->children_[k]);
        }
        begin = end;
    }
    for (auto* g : tree) {
        for (auto& c : g->components_) detachComponent(c.get());
        for (System* s : systemOrder_) s->onObjectDestroyed(*g);
    }
    // Unlink whatever does not hang below another dying object.
    for (auto* g : tree) {
        GameObject* p = g->parent_;
        // A doomed parent drops its whole child list below, so removing single entries would be
        // wasted. The top object is skipped when the caller has already taken it out of roots_.
        if (p ? p->doomed_ : (g == go && !unlinkFromParent)) continue;
        auto& list = p ? p->children_ : roots_;
        list.erase(std::remove(list.begin(), list.end(), g), list.end());
    }
    // Delete children before parents.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        GameObject* g = *it;
        g->components_.clear();
        g->children_.clear();
        std::size_t i = g->ownedIndex_;
        // Swap with the last and pop. With 10 objects and i = 3, the object from slot 9 moves to
        // slot 3 and its ownedIndex_ becomes 3. The last slot needs no swap.
        if (i != owned_.size() - 1) {
            std::swap(owned_[i], owned_.back());
            owned_[i]->ownedIndex_ = i;
        }
        owned_.pop_back();
    }
}

// Runs the callbacks and deletes before returning, so the caller's pointer is dead afterwards,
// unless a destroy of the object was already under way.
void World::destroyImmediate(GameObject* go) {
    if (!go) return;
    destroyNow(go);  // queued destroys of it read empty afterwards
}

void World::unloadSceneObjects(const std::vector<GameObject*>& keep) {
    std::unordered_set<const GameObject*> kept(keep.begin(), keep.end());
    // Roots that stay: those marked to survive loads, those of a load still in progress, and those
    // the caller lists.
    auto goes = [&](GameObject* r) { return !r->dontDestroyOnLoad_ && !r->inLoadBatch_ && !kept.count(r); };
    std::vector<Ref<GameObject>> doomed;
    for (auto* r : roots_)
        if (goes(r)) doomed.emplace_back(r);
    // Unlink them from the roots in one pass, then destroy each.
    roots_.erase(std::remove_if(roots_.begin(), roots_.end(), goes), roots_.end());
    // A callback of one root may destroy another, which then reads empty here and is skipped.
    for (auto& r : doomed)
        if (GameObject* g = r.get()) destroyNow(g, /*unlinkFromParent=*/false);
}

void World::flushDestroyed() {
    // Destroy callbacks may destroy more; keep going until nothing is queued.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        // The queue is moved out first, so destroys requested by callbacks land in a fresh queue
        // for the next round and do not disturb this loop.
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& r : comps) {
            // Skip components whose object is going too (handled with the object).
            Component* c = r.get();
            if (c && !c->go_->destroyPending_) destroyComponentNow(c);
        }
        auto objs = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& r : objs)
            if (GameObject* g = r.get()) destroyNow(g);
    }
}

// ---- lookup ----------------------------------------------------------------

void World::forEachUntil(const std::function<bool(GameObject&)>& fn, bool includeInactive) const {
    // Pre-order walk. An inactive or marked object hides its whole subtree, and the first true
    // from fn ends the walk over all roots.
    std::function<bool(GameObject*)> walk = [&](GameObject* g) {
        if (g->destroyPending_) return false;
        if (!includeInactive && !g->activeInHierarchy_) return false;
        if (fn(*g)) return true;
        for (std::size_t i = 0; i < g->children_.size(); ++i)
            if (walk(g->children_[i])) return true;
        return false;
    };
    for (std::size_t i = 0; i < roots_.size(); ++i)
        if (walk(roots_[i])) return;
}

void World::forEachObject(const std::function<void(GameObject&)>& fn, bool includeInactive) const {
    forEachUntil([&](GameObject& g) {
        fn(g);
        return false;
    }, includeInactive);
}

// A leading slash means a path from a root, and an inactive root can match. A bare name gives the
// first match in scene order among active objects only.
GameObject* World::find(std::string_view pathOrName) const {
    if (pathOrName.empty()) return nullptr;
    if (pathOrName.front() == '/') {
        std::string_view rest = pathOrName.substr(1);
        // For "/Level/Door/Handle", rest is "Level/Door/Handle" and slash is 5, so the root name
        // is "Level" and "Door/Handle" is looked up below it.
        auto slash = rest.find('/');
        std::string_view rootName = rest.substr(0, slash);
        for (auto* r : roots_) {
            if (r->name_ != rootName || r->destroyPending_) continue;
            if (slash == std::string_view::npos) return r;
            // Roots may share a name, so a miss here goes on to the next one.
            if (GameObject* g = r->findByPath(rest.substr(slash + 1))) return g;
        }
        return nullptr;
    }
    GameObject* found = nullptr;
    forEachUntil([&](GameObject& g) {
        if (g.name_ == pathOrName) found = &g;
        return found != nullptr;
    }, false);
    return found;
}

GameObject* World::findWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    forEachUntil([&](GameObject& g) {
        if (g.tag_ == tag) found = &g;
        return found != nullptr;
    }, false);
    return found;
}

std::vector<GameObject*> World::findGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    forEachObject([&](GameObject& g) {
        if (g.tag_ == tag) out.push_back(&g);
    });
    return out;
}

std::vector<Component*> World::findComponentsOfType(const TypeInfo& type, bool includeInactive) const {
    std::vector<Component*> out;
    forEachObject([&](GameObject& g) {
        // Components are checked for destruction one by one, as one may be going while its object
        // stays. An object with several matches adds several entries.
        for (auto& c : g.components_)
            if (!c->destroyPending_ && c->typeInfo().isA(type)) out.push_back(c.get());
    }, includeInactive);
    return out;
}

// ---- loading ---------------------------------------------------------------

void World::beginLoad() { ++loadDepth_; }

void World::endLoad(bool sceneLoad) {
    // Only the outermost endLoad does the work; a call without a matching beginLoad is ignored.
    if (loadDepth_ == 0 || --loadDepth_ > 0) return;
    auto loaded = std::move(loadedObjects_);
    loadedObjects_.clear();
    // The new scene's own creation callbacks already count from its load.
    if (sceneLoad) time_.markLevelLoaded();
    // Wake in scene order: walk the hierarchy and pick the objects of this load.
    std::vector<Ref<GameObject>> todo;
    todo.reserve(loaded.size());
    std::function<void(GameObject*)> walk = [&](GameObject* g) {
        // Batch flags are all cleared before the first callback, so from then on refreshActive
        // treats these objects like any others.
        if (g->inLoadBatch_) {
            g->inLoadBatch_ = false;
            todo.emplace_back(g);
        }
        for (auto* ch : g->children_) walk(ch);
    };
    for (auto* r : roots_) walk(r);
    for (auto& r : todo) {
        GameObject* g = r.get();
        if (!g || g->destroyPending_) continue;
        // Worked out again, because an earlier object's callbacks may have switched or moved this
        // one. If it was already woken, the flags in wakeComponent prevent a second Awake or
        // OnEnable.
        g->activeInHierarchy_ = g->activeSelf_ && (!g->parent_ || g->parent_->activeInHierarchy_);
        ++dispatchGen_;
        if (g->activeInHierarchy_) onBecameActive(g);
    }
    if (!sceneLoad) return;
    for (System* s : systemOrder_) s->onSceneLoaded();
}

void World::runAtEndOfFrame(std::function<void()> fn) { endOfFrame_.push_back(std::move(fn)); }

// ---- delayed calls -----------------------------------------------------------

void World::addInvoke(Component* c, std::string_view op, float delay, float interval) {
    // A negative delay counts as 0 and a negative interval means a single call. The current frame
    // is stored so that even a delay of 0 waits for a later frame.
    invokes_.push_back(Invocation{c, std::string(op), time_.time() + std::max(0.0f, delay), interval,
                                  time_.frameCount(), false});
    ++c->invokeCount_;
}

// Entries are only marked dead, because this may be called from inside runInvokes, which walks the
// list by index and erases dead ones at its end.
void World::cancelInvokes(Component* c, std::string_view op) {
    for (auto& inv : invokes_)
        if (!inv.dead && inv.target == c && (op.empty() || inv.op == op)) {
            inv.dead = true;
            --c->invokeCount_;
            invokesDirty_ = true;
        }
}

bool World::isInvoking(const Component* c, std::string_view op) const {
    for (auto& inv : invokes_)
        if (!inv.dead && inv.target == c && (op.empty() || inv.op == op)) return true;
    return false;
}

void World::runInvokes() {
    // Calls added during the pass lie beyond n and wait for a later frame.
    const std::size_t n = invokes_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (invokes_[i].dead) continue;
        if (time_.frameCount() <= invokes_[i].frame || time_.time() < invokes_[i].due) continue;
        Component* c = invokes_[i].target;
        // The entry is brought up to date before the call, so the called operation can cancel it
        // or schedule itself again.
        if (invokes_[i].interval < 0) {
            invokes_[i].dead = true;
            --c->invokeCount_;
            invokesDirty_ = true;
        } else {
            // Repeats at most once per frame, even with a zero interval.
            invokes_[i].due += invokes_[i].interval;
            // No catching up after a long frame: due 10.5 with interval 0.5 at time 12.2 gives
            // 11.0, raised to 12.2. The missed calls are dropped, not fired in a burst.
            if (invokes_[i].due < time_.time()) invokes_[i].due = time_.time();
            invokes_[i].frame = time_.frameCount();
        }
        std::string op = invokes_[i].op;  // the call may add invokes and move the vector
        std::string err;
        if (!c->destroyPending_ && !c->call(op, {}, nullptr, &err))
            Log::write("Delayed call on \"" + c->name() + "\": " + err);
    }
    if (invokesDirty_) {
        invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](const Invocation& v) { return v.dead; }),
                       invokes_.end());
        invokesDirty_ = false;
    }
}

// ---- systems -----------------------------------------------------------------

void World::addSystem(std::type_index t, std::unique_ptr<System> s) {
    System* p = s.get();
    systems_.emplace(t, std::move(s));
    // upper_bound puts a new system after those of equal order, so ties run in order of creation:
    // a new 0 among 0, 0, 5 goes to index 2.
    auto pos = std::upper_bound(systemOrder_.begin(), systemOrder_.end(), p,
                                [](System* a, System* b) { return a->order() < b->order(); });
    systemOrder_.insert(pos, p);
}

// ---- the frame -----------------------------------------------------------------

void World::runStarts() {
    if (pendingStart_.empty()) return;
    // A Start may queue more components. They are appended beyond n and wait for the next
    // runStarts.
    const std::size_t n = pendingStart_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = pendingStart_[i].get();
        pendingStart_[i].reset();
        if (!c) continue;
        // Cleared even when the component is not started now, so that enabling it later can queue
        // it again.
        c->inStartQueue_ = false;
        // A component disabled before its first frame starts when it is enabled again.
        if (c->started_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        ++dispatchGen_;
        c->Start();
    }
    // The slots handled above were reset, so what remains are live entries queued during the loop.
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(),
                                       [](const Ref<Component>& r) { return !r; }),
                        pendingStart_.end());
}

void World::compactLists() {
    if (!componentsDirty_) return;
    components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
    // Indices have shifted, so each component learns its new slot. The cached dispatch list holds
    // indices too, hence the new generation below.
    for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->listIndex_ = i;
    componentsDirty_ = false;
    ++dispatchGen_;
}

template <class Fn>
void World::dispatch(Fn fn) {
    // Components added during the pass wait for the next one, as before.
    const std::size_t n = components_.size();
    // The list of callable indices is reused from pass to pass while the generation stays the
    // same, so idle components are not checked each time.
    if (dispatchBuiltGen_ != dispatchGen_) {
        dispatchList_.clear();
        for (std::size_t i = 0; i < n; ++i)
            if (callable(components_[i])) dispatchList_.push_back(i);
        dispatchBuiltGen_ = dispatchGen_;
    }
    const std::uint64_t gen = dispatchGen_;
    for (std::size_t k = 0; k < dispatchList_.size(); ++k) {
        const std::size_t i = dispatchList_[k];
        // The pointer is looked up and checked again at the moment of the call, since a detached
        // component leaves a null slot.
        if (Component* c = components_[i]; callable(c)) fn(c);
        // The cached list can no longer be trusted. With n = 7 and list 0, 2, 5, a change made at
        // 2 leads to checking slots 3 to 6, which also reaches components that have just become
        // callable.
        if (dispatchGen_ != gen) {
            // A callback changed who is callable: check the rest one by one.
            for (std::size_t j = i + 1; j < n; ++j)
                if (Component* c = components_[j]; callable(c)) fn(c);
            return;
        }
    }
}

void World::step(float unscaledDt) {
    inFrame_ = true;
    time_.beginFrame(unscaledDt);
    // Runs here and again before Update, so components woken during the fixed steps or the input
    // phase still get Start before their first Update.
    runStarts();

    // Fixed steps on scaled time; none at all while the time scale is 0.
    time_.fixedAccumulator += time_.deltaTime();
    // A step of zero would never drain the accumulator, so the loop would run to its limit every
    // frame.
    const float fixedDt = time_.fixedDeltaTime > 0 ? time_.fixedDeltaTime : 0.02f;
    int steps = 0;
    // A frame of 0.05 s with a step of 0.02 runs two steps and carries 0.01 over. The small
    // tolerance keeps rounding from delaying a step that is due.
    while (time_.fixedAccumulator + 1e-7 >= fixedDt && steps < 16) {
        time_.fixedAccumulator -= fixedDt;
        ++steps;
        time_.setInFixedStep(true);
        time_.advanceFixed();
        dispatch([](Component* c) { c->FixedUpdate(); });
        // Systems are walked by index in all phases, because one may be created during a call and
        // inserted into this vector.
        for (std::size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->fixedStep(fixedDt);
        time_.setInFixedStep(false);
    }
    if (steps == 16) time_.fixedAccumulator = 0;  // a stall: drop the backlog

    for (std::size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->preUpdate();

    runStarts();
    dispatch([](Component* c) { c->Update(); });
    sequences_.tick();
    runInvokes();
    for (std::size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->update();
    dispatch([](Component* c) { c->LateUpdate(); });
    for (std::size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->lateUpdate();

    // Destruction comes after LateUpdate, so objects destroyed during the frame stay valid memory
    // through its remaining callbacks.
    flushDestroyed();
    inFrame_ = false;
    if (!endOfFrame_.empty()) {
        // Moved out first, so an action that queues another leaves it for the next frame. The
        // second flush deletes what the actions destroyed.
        auto actions = std::move(endOfFrame_);
        endOfFrame_.clear();
        for (auto& a : actions) a();
        flushDestroyed();
    }
    for (std::size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->endFrame();
    // Only here, after the last dispatch of the frame, may component slots move.
    compactLists();
}

std::vector<Ref<Component>> World::awakeComponentsInSceneOrder() const {
    // Handles, collected before any callback: one may change or unload the scene.
    std::vector<Ref<Component>> out;
    // Inactive objects are included: a component that was once awake hears of quit and pause even
    // while switched off.
    forEachObject([&](GameObject& g) {
        for (auto& c : g.components_)
            if (c->awake_ && !c->destroyPending_) out.emplace_back(c.get());
    }, true);
    return out;
}

void World::quit() {
    // Each handle is checked again before its call, because an earlier callback may have destroyed
    // the component.
    for (auto& r : awakeComponentsInSceneOrder())
        if (Component* c = r.get(); c && !c->destroyPending_) c->OnApplicationQuit();
    Application::notifyQuit();
}

void World::pause(bool paused) {
    for (auto& r : awakeComponentsInSceneOrder())
        if (Component* c = r.get(); c && !c->destroyPending_) c->OnApplicationPause(paused);
    Application::notifyPause(paused);
}

}  // namespace eng
