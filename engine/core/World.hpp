#pragma once
// The world: owns every game object, runs the frame, keeps time, random numbers,
// timed sequences, delayed calls and the engine systems.
//
// One frame (`step`) runs in this order:
//   1. clock advance (scaled and unscaled), pending Starts
//   2. fixed steps (0..n, none at time scale 0): FixedUpdate, then each system's
//      fixedStep (physics simulate and its trigger/contact events)
//   3. input: systems' preUpdate
//   4. pending Starts, then Update
//   5. timed sequences, then delayed calls
//   6. systems' update (animation, navigation, tweens, audio)
//   7. LateUpdate, systems' lateUpdate
//   8. end of frame: deferred destroys (OnDisable, OnDestroy, removal), then
//      end-of-frame actions (scene loads), systems' endFrame
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/ScratchLists.hpp"
#include "engine/core/SequenceScheduler.hpp"
#include "engine/core/System.hpp"
#include "engine/core/Time.hpp"

namespace eng {

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The most recently created world that is still alive.
    static World* current();

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    SequenceScheduler& sequences() { return sequences_; }

    // Objects. A new object is active; it and its components wake at once unless a
    // load is in progress (see beginLoad) or a parent is inactive.
    GameObject& createObject(std::string name = "GameObject", GameObject* parent = nullptr);
    // A copy of an object with its children and components (fields copied through
    // reflection; references inside the copied branch point into the copy). It wakes
    // once all its fields are set, unless a load is in progress.
    GameObject& instantiate(const GameObject& original, GameObject* parent = nullptr);
    // Deferred to the end of the frame; the object and its children (those it had at the
    // call, even if moved away since, and any added below it) read as empty afterwards.
    void destroy(GameObject* go);
    void destroy(Component* c);
    // Destroys at once (scene unloads, teardown). Not for use inside callbacks of the object;
    // an object whose destroy callbacks are already running is left to that destroy.
    void destroyImmediate(GameObject* go);
    // Marks the object's root to survive scene changes.
    void dontDestroyOnLoad(GameObject* go);

    const std::vector<GameObject*>& roots() const { return roots_; }
    // "/Root/Child/Leaf" (inactive objects included) or a bare name (first active
    // object with that name in scene order).
    GameObject* find(std::string_view pathOrName) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag) const;
    // Scene order: roots in creation order, depth first.
    void forEachObject(const std::function<void(GameObject&)>& fn, bool includeInactive = false) const;
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        forEachUntil([&](GameObject& g) {
            found = g.getComponent<T>();
            return found != nullptr;
        }, includeInactive);
        return found;
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        forEachObject([&](GameObject& g) {
            for (auto* c : g.getComponents<T>()) out.push_back(c);
        }, includeInactive);
        return out;
    }
    std::vector<Component*> findComponentsOfType(const TypeInfo& type, bool includeInactive = false) const;
    std::size_t objectCount() const { return owned_.size(); }

    // Scene loading support: objects created between beginLoad and endLoad wake only
    // at endLoad, all of them (in scene order) before any of their Starts. Other objects
    // (survivors switched on or off by the old scene's callbacks) are called back at once.
    void beginLoad();
    // sceneLoad: a whole scene came in (level time restarts, systems hear onSceneLoaded);
    // false for prefabs instantiated during play.
    void endLoad(bool sceneLoad = true);
    bool loading() const { return loadDepth_ > 0; }
    // Destroys at once every root that does not survive scene changes, except `keep`.
    void unloadSceneObjects(const std::vector<GameObject*>& keep = {});
    std::string activeSceneName;
    int activeSceneIndex = -1;

    // Runs once, after this frame's deferred destroys (or at the end of the next frame
    // when called outside a frame).
    void runAtEndOfFrame(std::function<void()> fn);

    // One frame with the given unscaled time step.
    void step(float unscaledDt);
    bool inFrame() const { return inFrame_; }
    // True while the world is being destroyed (its objects' OnDestroy run then).
    bool shuttingDown() const { return shuttingDown_; }

    // Application events: OnApplicationQuit / OnApplicationPause on every awake component,
    // then the process-wide listeners (the saved settings flush).
    void quit();
    void pause(bool paused);

    // Engine systems, created on first use and owned by the world.
    template <class S>
    S& system() {
        auto it = systems_.find(std::type_index(typeid(S)));
        if (it != systems_.end()) return static_cast<S&>(*it->second);
        auto s = std::make_unique<S>(*this);
        S& ref = *s;
        addSystem(std::type_index(typeid(S)), std::move(s));
        return ref;
    }
    template <class S>
    S* findSystem() const {
        auto it = systems_.find(std::type_index(typeid(S)));
        return it == systems_.end() ? nullptr : static_cast<S*>(it->second.get());
    }

    // Delayed calls (used by Component::invoke*).
    void addInvoke(Component* c, std::string_view op, float delay, float interval);
    void cancelInvokes(Component* c, std::string_view op);  // empty op = all of c
    bool isInvoking(const Component* c, std::string_view op) const;

private:
    friend class GameObject;
    friend class Component;
    struct Invocation {
        Component* target;
        std::string op;
        double due;
        float interval;  // < 0: once
        std::int64_t frame;
        bool dead;
    };

    void forEachUntil(const std::function<bool(GameObject&)>& fn, bool includeInactive) const;
    std::vector<Ref<Component>> awakeComponentsInSceneOrder() const;
    void addSystem(std::type_index t, std::unique_ptr<System> s);
    void registerComponent(Component* c);
    void wakeComponent(Component* c);
    void refreshActive(GameObject* go);
    static void markActiveFlags(GameObject* g, std::vector<GameObject*>& changed);
    void onBecameActive(GameObject* go);
    void onBecameInactive(GameObject* go);
    void queueStart(Component* c);
    void runStarts();
    void runInvokes();
    void flushDestroyed();
    void destroyNow(GameObject* go, bool unlinkFromParent = true);
    void destroyComponentNow(Component* c);
    void requeueDestroy(GameObject* go);
    void detachComponent(Component* c);
    void compactLists();
    // Calls fn on every started, enabled, live component of an active object, in attach order.
    template <class Fn>
    void dispatch(Fn fn);
    static bool callable(const Component* c) {
        return c && c->started_ && c->enabled_ && !c->destroyPending_ && c->go_->activeInHierarchy_;
    }

    Time time_;
    Random random_;
    SequenceScheduler sequences_;
    std::vector<std::unique_ptr<GameObject>> owned_;
    std::vector<GameObject*> roots_;
    std::vector<Component*> components_;  // attach order; nulls compacted at frame end
    bool componentsDirty_ = false;
    std::vector<Ref<Component>> pendingStart_;  // handles: entries may die before their Start
    std::vector<Invocation> invokes_;
    bool invokesDirty_ = false;
    // Handles: an immediate destroy (a scene unload) may delete queued entries first.
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    std::vector<std::function<void()>> endOfFrame_;
    std::vector<Ref<GameObject>> loadedObjects_;
    int loadDepth_ = 0;
    bool inFrame_ = false;
    bool shuttingDown_ = false;
    std::unordered_map<std::type_index, std::unique_ptr<System>> systems_;
    std::vector<System*> systemOrder_;
    // The per-frame calls skip the many sleeping components (inactive levels, hidden
    // screens) through a list of the callable ones, made again after any change that can
    // make a component callable or not (start, enable, activation, destroy, new or removed
    // components). Changes during a pass fall back to checking every component.
    std::uint64_t dispatchGen_ = 1;
    std::uint64_t dispatchBuiltGen_ = 0;
    std::vector<std::size_t> dispatchList_;  // indices into components_
    // Lists for the activation walks, so switching objects on and off (pooled effects
    // and sounds) does not allocate.
    ScratchLists<GameObject*> scratchObjects_;
    ScratchLists<Ref<GameObject>> scratchObjectRefs_;
    ScratchLists<Ref<Component>> scratchComponents_;
};

}  // namespace eng
