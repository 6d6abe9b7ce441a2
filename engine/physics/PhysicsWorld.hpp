#pragma once
// A thin layer over Bullet: bodies keyed by opaque ids, a 32x32 layer collision
// matrix, filtered queries and per-step trigger/contact events.
//
// Behaviour worth knowing:
// - step(dt) runs exactly one Bullet step of dt (no substeps), so results depend only
//   on the sequence of calls: two worlds fed the same calls in the same order end
//   bitwise equal.
// - Layer filtering goes through an overlap filter that reads the matrix; Bullet's
//   group/mask bits are left wide open and never decide anything.
// - Trigger pairs report only when at least one side is not static (kinematic
//   counts): a static trigger never sees static colliders. Collision pairs need at
//   least one dynamic side.
// - Contacts are found at the start of each step (Bullet's order), so events after
//   step n describe the overlaps as they stood when step n began.
// - A body that is disabled or removed leaves its pairs silently (no exit events);
//   enabling a body that already overlaps something gives enter events.
// - drag follows the usual game-engine rule v *= max(0, 1 - drag * dt) per step and
//   is turned into Bullet's damping for the step length in use.
// - Queries never report a shape the ray starts inside. Closest shape casts skip
//   shapes the cast shape already overlaps at its start; the all-hits casts report
//   them at distance 0 with point (0,0,0) and the normal against the cast.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/physics/PhysicsTypes.hpp"

class btDiscreteDynamicsWorld;

namespace eng {

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // ---- world settings
    void setGravity(Vec3 g);
    Vec3 gravity() const;
    // Symmetric; every pair collides until the game says otherwise. Bad layers are
    // logged and ignored.
    void ignoreLayerCollision(int a, int b, bool ignore = true);
    bool getIgnoreLayerCollision(int a, int b) const;
    // Whether queries with QueryTriggerInteraction::UseGlobal hit triggers (default true).
    void setQueriesHitTriggers(bool v) { queriesHitTriggers_ = v; }
    bool queriesHitTriggers() const { return queriesHitTriggers_; }

    // ---- bodies
    // Checks a description; on failure `error` names the bad value.
    static bool validate(const BodyDesc& desc, std::string& error);
    // kNoBody (and a log line, and `error` when given) for an invalid description.
    BodyId addBody(const BodyDesc& desc, std::string* error = nullptr);
    void removeBody(BodyId id);
    bool exists(BodyId id) const;
    std::size_t bodyCount() const;

    void setEnabled(BodyId id, bool enabled);
    bool enabled(BodyId id) const;
    void setLayer(BodyId id, int layer);
    int layer(BodyId id) const;
    void setTrigger(BodyId id, bool trigger);
    bool isTrigger(BodyId id) const;
    bool setType(BodyId id, BodyType type, std::string* error = nullptr);
    BodyType type(BodyId id) const;
    // Replaces all shapes (e.g. after a size or scale change). With the same number of
    // shapes, pairs that still overlap continue as "stay"; when the count changes the
    // parts are renumbered, so the body's pairs start afresh (enter, no exit).
    bool setShapes(BodyId id, std::vector<ShapeDesc> shapes, std::string* error = nullptr);
    int shapeCount(BodyId id) const;
    void setMaterial(BodyId id, int part, const PhysicsMaterial& m);
    void setGroup(BodyId id, std::uint32_t group);
    std::uint64_t userData(BodyId id) const;
    std::uint64_t shapeUserData(BodyId id, int part) const;
    void setShapeUserData(BodyId id, int part, std::uint64_t user);

    void setMass(BodyId id, float mass);
    float mass(BodyId id) const;
    void setDrag(BodyId id, float drag);
    float drag(BodyId id) const;
    void setAngularDrag(BodyId id, float drag);
    float angularDrag(BodyId id) const;
    void setUseGravity(BodyId id, bool use);
    bool useGravity(BodyId id) const;
    void setFreezeRotation(BodyId id, bool x, bool y, bool z);
    void setFreezePosition(BodyId id, bool x, bool y, bool z);

    // Teleport (no velocity is implied, also for kinematic bodies).
    void setTransform(BodyId id, Vec3 position, Quat rotation);
    // Kinematic bodies reach this pose over the next step and push what is in the
    // way; other bodies are teleported.
    void moveKinematic(BodyId id, Vec3 position, Quat rotation);
    Vec3 position(BodyId id) const;
    Quat rotation(BodyId id) const;
    Vec3 worldCenterOfMass(BodyId id) const;

    void setVelocity(BodyId id, Vec3 v);
    Vec3 velocity(BodyId id) const;
    void setAngularVelocity(BodyId id, Vec3 w);
    Vec3 angularVelocity(BodyId id) const;
    // Forces act on dynamic bodies only; anything else ignores them.
    void addForce(BodyId id, Vec3 force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(BodyId id, Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    void addTorque(BodyId id, Vec3 torque, ForceMode mode = ForceMode::Force);
    // Pushes away from `position`: full force at the centre falling linearly to 0 at
    // `radius` (measured to the nearest point of the body's bounds; radius 0 means no
    // falloff and no range limit). The direction runs from the explosion point moved
    // down by `upwardsModifier` to the body's centre of mass.
    void addExplosionForce(BodyId id, float force, Vec3 position, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);
    bool isSleeping(BodyId id) const;
    void wakeUp(BodyId id);
    void sleep(BodyId id);

    // ---- simulation
    void step(float dt);
    // Events of the last step in deterministic order (sorted by pair).
    const std::vector<ContactEvent>& events() const { return events_; }
    std::span<const PhysicsContact> contacts(const ContactEvent& e) const {
        return std::span<const PhysicsContact>(eventContacts_).subspan(e.firstContact, e.contactCount);
    }
    const std::vector<PhysicsContact>& eventContacts() const { return eventContacts_; }

    // ---- queries (directions need not be normalised; a zero direction finds nothing)
    bool raycast(Vec3 origin, Vec3 direction, PhysicsHit* hit = nullptr, float maxDistance = kInfinity,
                 std::uint32_t layerMask = kDefaultRaycastLayers,
                 QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) const;
    // One hit per shape, nearest first (ties by body id, then part). Returns the count.
    int raycastAll(Vec3 origin, Vec3 direction, std::vector<PhysicsHit>& out, float maxDistance = kInfinity,
                   std::uint32_t layerMask = kDefaultRaycastLayers,
                   QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) const;
    // The nearest hit that `skip` does not pass over: what scanning raycastAll's list in
    // order for the first such hit finds, without testing the shapes beyond it. Shapes are
    // tested in the order the ray enters their bounds, so in a crowd only the nearest few are.
    // skip must give the same answer for the same shape within a call (it may be asked before
    // the shape is tested, whether or not the ray hits it).
    using SkipFn = bool (*)(BodyId body, int part, void* context);
    bool raycastFirst(Vec3 origin, Vec3 direction, PhysicsHit* hit, float maxDistance, std::uint32_t layerMask,
                      QueryTriggerInteraction q, SkipFn skip, void* context) const;
    bool linecast(Vec3 start, Vec3 end, PhysicsHit* hit = nullptr, std::uint32_t layerMask = kDefaultRaycastLayers,
                  QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) const;
    bool sphereCast(Vec3 origin, float radius, Vec3 direction, PhysicsHit* hit = nullptr,
                    float maxDistance = kInfinity, std::uint32_t layerMask = kDefaultRaycastLayers,
                    QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) const;
    int sphereCastAll(Vec3 origin, float radius, Vec3 direction, std::vector<PhysicsHit>& out,
                      float maxDistance = kInfinity, std::uint32_t layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) const;
    // point1 and point2 are the centres of the capsule's end spheres.
    bool capsuleCast(Vec3 point1, Vec3 point2, float radius, Vec3 direction, PhysicsHit* hit = nullptr,
                     float maxDistance = kInfinity, std::uint32_t layerMask = kDefaultRaycastLayers,
                     QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) const;
    int capsuleCastAll(Vec3 point1, Vec3 point2, float radius, Vec3 direction, std::vector<PhysicsHit>& out,
                       float maxDistance = kInfinity, std::uint32_t layerMask = kDefaultRaycastLayers,
                       QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) const;
    // Shapes touching or inside the volume, sorted by body id then part.
    int overlapSphere(Vec3 center, float radius, std::vector<ShapeRef>& out,
                      std::uint32_t layerMask = kAllLayers,
                      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) const;
    int overlapCapsule(Vec3 point1, Vec3 point2, float radius, std::vector<ShapeRef>& out,
                       std::uint32_t layerMask = kAllLayers,
                       QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) const;
    int overlapBox(Vec3 center, Vec3 halfExtents, Quat orientation, std::vector<ShapeRef>& out,
                   std::uint32_t layerMask = kAllLayers,
                   QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) const;
    bool checkSphere(Vec3 center, float radius, std::uint32_t layerMask = kDefaultRaycastLayers,
                     QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) const;
    bool checkCapsule(Vec3 point1, Vec3 point2, float radius, std::uint32_t layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) const;
    bool checkBox(Vec3 center, Vec3 halfExtents, Quat orientation = {},
                  std::uint32_t layerMask = kDefaultRaycastLayers,
                  QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) const;

    // For measurements and tests that compare against Bullet itself.
    btDiscreteDynamicsWorld& bulletWorld();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    bool queriesHitTriggers_ = true;
    std::vector<ContactEvent> events_;
    std::vector<PhysicsContact> eventContacts_;
};

}  // namespace eng
