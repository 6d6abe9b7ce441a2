/*
 * Implements the object tree and the by-name messages of scene objects. A parent link and the
 * matching child list change together, with parentless objects kept in the world's list of roots.
 * Changes to activity, parentage or components are passed on to the world, which refreshes active
 * state and registers or wakes components. Messages run receivers that may alter the tree, so
 * those methods hold Ref handles and check them again after a call.
 */
#include "engine/core/GameObject.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"

namespace eng {

GameObject::GameObject(World& w, std::string name) : world_(&w), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::write("Layer " + std::to_string(layer) + " out of range 0..31 on \"" + name_ + "\"");
        return;
    }
    layer_ = layer;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    // Only the object's own flag changes here; activeInHierarchy_ is left to the world's refresh.
    activeSelf_ = active;
    world_->refreshActive(this);
}

bool GameObject::survivesSceneChange() const {
    const GameObject* g = this;
    while (g->parent_) g = g->parent_;
    return g->dontDestroyOnLoad_;
}

bool GameObject::isChildOf(const GameObject* ancestor) const {
    for (const GameObject* g = parent_; g; g = g->parent_)
        if (g == ancestor) return true;
    return false;
}

int GameObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : world_->roots();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void GameObject::setSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : world_->roots_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // The index counts places after this object was taken out. With four siblings, 1 << 30 clamps
    // to 3, the end of the remaining three.
    std::size_t i = index < 0 ? 0 : std::min(static_cast<std::size_t>(index), list.size());
    list.insert(list.begin() + static_cast<long>(i), this);
}

void GameObject::setParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // A cycle would make walks along parent_, such as path() and isChildOf(), endless.
    if (newParent == this || (newParent && newParent->isChildOf(this))) {
        Log::write("Cannot parent \"" + name_ + "\" under its own child");
        return;
    }
    Vec3 pos = transform_.position();
    Quat rot = transform_.rotation();
    Vec3 scale = transform_.lossyScale();
    auto& oldList = parent_ ? parent_->children_ : world_->roots_;
    oldList.erase(std::remove(oldList.begin(), oldList.end(), this), oldList.end());
    parent_ = newParent;
    (newParent ? newParent->children_ : world_->roots_).push_back(this);
    // An object already due for destruction is queued again when its new parent is not itself
    // pending, or when it becomes a root. A doomed one is left alone, as its destroy callbacks are
    // already running.
    if (destroyPending_ && !doomed_ && (!newParent || !newParent->destroyPending_)) world_->requeueDestroy(this);
    if (worldPositionStays) {
        transform_.setPosition(pos);
        transform_.setRotation(rot);
        Vec3 ps = newParent ? newParent->transform_.lossyScale() : Vec3::one();
        // A world scale of 2 under a parent scale of 4 gives a local 0.5. A parent axis near zero
        // cannot divide, so the world value is used as it is.
        auto d = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : a; };
        transform_.setLocalScale({d(scale.x, ps.x), d(scale.y, ps.y), d(scale.z, ps.z)});
    }
    world_->refreshActive(this);
}

GameObject* GameObject::findChild(std::string_view name) const {
    for (auto* c : children_)
        if (c->name_ == name && !c->destroyPending_) return c;
    return nullptr;
}

GameObject* GameObject::findByPath(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty() && cur) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        // Empty parts are skipped, so "A//B" finds the same object as "A/B", and an empty path
        // yields this object itself.
        if (!part.empty()) cur = cur->findChild(part);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<GameObject*>(cur);
}

std::string GameObject::path() const {
    std::string p = "/" + name_;
    for (const GameObject* g = parent_; g; g = g->parent_) p = "/" + g->name_ + p;
    return p;
}

Component* GameObject::addComponent(const TypeInfo& type) {
    if (!type.create) {
        Log::write("Component type \"" + type.name + "\" cannot be created");
        return nullptr;
    }
    auto c = type.create();
    Component* p = c.get();
    attach(std::move(c));
    return p;
}

void GameObject::attach(std::unique_ptr<Component> c) {
    Component* p = c.get();
    // The owner is set before the component can wake, because gameObject() dereferences go_
    // without a check.
    p->go_ = this;
    components_.push_back(std::move(c));
    world_->registerComponent(p);
    // Only the objects of a load in progress wait for its end to wake.
    if (!inLoadBatch_ && activeInHierarchy_ && !destroyPending_) world_->wakeComponent(p);
}

Component* GameObject::getComponent(const TypeInfo& type) const {
    for (auto& c : components_)
        if (c->typeInfo().isA(type)) return c.get();
    return nullptr;
}

int GameObject::sendMessage(std::string_view op, const Value& arg) {
    if (!activeInHierarchy_ || destroyPending_) return 0;
    int n = 0;
    Ref<GameObject> self = this;  // a receiver may unload the scene
    // Index loop: a receiver may add components.
    for (std::size_t i = 0; self && i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyPending_) continue;
        if (const OpInfo* info = c->typeInfo().findOp(op)) {
            Value r;
            std::string err;
            if (!info->call(*c, arg, r, err))
                Log::write("Message \"" + std::string(op) + "\" to \"" + name_ + "\": " + err);
            // A call that fails is logged but still counted.
            ++n;
        }
    }
    return n;
}

int GameObject::sendMessageUpwards(std::string_view op, const Value& arg) {
    int n = 0;
    Ref<GameObject> g = this;
    while (GameObject* cur = g.get()) {
        n += cur->sendMessage(op, arg);
        // Read again after the receivers ran: if they destroyed this object the climb ends, and if
        // they moved it the climb follows the new parent.
        cur = g.get();
        g = cur ? cur->parent_ : nullptr;
    }
    return n;
}

int GameObject::broadcastMessage(std::string_view op, const Value& arg) {
    if (!activeInHierarchy_) return 0;
    Ref<GameObject> self = this;
    int n = sendMessage(op, arg);
    if (!self) return n;
    // Copied as handles after this object's own receivers ran, so children destroyed during the
    // loop are skipped and ones added meanwhile are not visited.
    std::vector<Ref<GameObject>> kids(children_.begin(), children_.end());
    for (auto& k : kids)
        if (GameObject* g = k.get()) n += g->broadcastMessage(op, arg);
    return n;
}

}  // namespace eng
