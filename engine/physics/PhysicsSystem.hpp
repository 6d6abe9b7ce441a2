#pragma once
// The world's physics: one PhysicsWorld kept in step with the Collider and Rigidbody
// components, stepped once per fixed step, with the trigger and collision callbacks
// delivered right after each step.
//
// Each fixed step: (1) bodies take up field, layer, scale and transform changes made
// since the last step (static and kinematic bodies follow their objects; a moved
// dynamic body is teleported); (2) one simulation step; (3) dynamic bodies write their
// poses to their objects, followers move with them; (4) events. Events go to every
// enabled component of the collider's object and, when the collider belongs to a
// Rigidbody on another object, of that object too.
// Queries see bodies as they were after the last step or sync; call syncTransforms()
// to push transform edits made since then.
#include <cstdint>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/core/System.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsWorld.hpp"

namespace eng {

class Collider;
class Rigidbody;
class Component;
class GameObject;

class PhysicsSystem : public System {
public:
    explicit PhysicsSystem(World& w);
    ~PhysicsSystem() override;

    static PhysicsSystem& of(World& w);

    PhysicsWorld& physics() { return physics_; }
    const PhysicsWorld& physics() const { return physics_; }

    void fixedStep(float dt) override;
    void onObjectDestroyed(GameObject& go) override;
    void onComponentDestroyed(Component& c) override;

    // Pushes transform, layer and field changes into the bodies now.
    void syncTransforms();
    // The collider owning a shape (nullptr when unknown).
    Collider* colliderOf(BodyId body, int part) const;
    std::size_t colliderCount() const;

    // Called by the components.
    void colliderEnabled(Collider& c);
    void colliderDisabled(Collider& c);
    void rigidbodyEnabled(Rigidbody& rb);
    void rigidbodyDisabled(Rigidbody& rb);
    void applyRigidbody(Rigidbody& rb);  // push changed fields now

private:
    // `report`: log a refused shape (once per shape), else stay quiet.
    void bind(Collider& c, bool report = false);
    void unbind(Collider& c);
    void rebuildParts(Rigidbody& rb);
    void syncBefore();
    void syncAfter();
    void deliverEvents();
    void syncCollider(Collider& c, std::vector<Collider*>& rebind);
    BodyDesc rigidbodyDesc(Rigidbody& rb) const;
    Rigidbody* ownerFor(const Collider& c) const;
    bool hostsBody(const GameObject& g) const;  // g holds one of `bodies_`

    // A contact or trigger event resolved to its colliders, before any callback runs.
    struct PendingEvent {
        ContactPhase phase;
        bool trigger;
        Ref<Collider> a, b;
        Vec3 relativeVelocity;
        std::uint32_t first, count;
    };

    PhysicsWorld physics_;
    std::vector<Collider*> solo_;     // colliders with a body of their own (static, follower)
    std::vector<Rigidbody*> bodies_;  // rigid bodies with a body
    std::vector<const GameObject*> hosts_;  // their objects, sorted (one per body)
    std::vector<Collider*> failed_;   // enabled, but their shape was refused
    std::uint32_t nextGroup_ = 1;
    // Storage reused by every step, so a step allocates nothing once warm. Each list is
    // moved out while in use: a nested call simply starts with an empty one.
    std::vector<Collider*> soloScratch_, partsScratch_, rebindScratch_;
    std::vector<Rigidbody*> bodiesScratch_;
    std::vector<PendingEvent> pendingScratch_;
    std::vector<PhysicsContact> contactsScratch_;
    std::vector<ContactPoint> pointsScratch_;
};

}  // namespace eng
