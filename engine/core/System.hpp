#pragma once
// An engine facility with per-frame work (physics, input, animation, navigation,
// audio...). One instance per world, made on first use by `world.system<S>()`.
namespace eng {

class World;
class GameObject;
class Component;

class System {
public:
    explicit System(World& w) : world_(w) {}
    virtual ~System() = default;
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    // Lower runs first within each hook.
    virtual int order() const { return 0; }
    // After the components' FixedUpdate of each fixed step (physics steps here).
    virtual void fixedStep(float /*dt*/) {}
    // The input phase, before Update.
    virtual void preUpdate() {}
    // After the components' Update, sequences and delayed calls.
    virtual void update() {}
    // After the components' LateUpdate.
    virtual void lateUpdate() {}
    // After end-of-frame destruction.
    virtual void endFrame() {}
    // An object is about to be deleted (its components' OnDestroy already ran).
    virtual void onObjectDestroyed(GameObject& /*go*/) {}
    virtual void onComponentDestroyed(Component& /*c*/) {}
    // After a scene finished loading (objects created and awake).
    virtual void onSceneLoaded() {}

    World& world() const { return world_; }

private:
    World& world_;
};

}  // namespace eng
