#pragma once
// A simulated (or kinematic) body for its object and the colliders on that object.
// Its object's transform is driven by the body after each step (dynamic), or drives
// the body before each step (kinematic; MovePosition/MoveRotation move it smoothly so
// it pushes what is in the way). Field changes in code are applied before the next
// step, and at once before any call below that needs them.
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/physics/PhysicsTypes.hpp"

namespace eng {

class Collider;
class PhysicsSystem;

class Rigidbody : public Component {
    ENG_COMPONENT(Rigidbody, Component)
public:
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    bool freezeRotationX = false, freezeRotationY = false, freezeRotationZ = false;
    bool freezePositionX = false, freezePositionY = false, freezePositionZ = false;

    ~Rigidbody() override;

    void setFreezeRotation(bool all) { freezeRotationX = freezeRotationY = freezeRotationZ = all; }
    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;  // radians per second
    void setAngularVelocity(Vec3 w);
    Vec3 position() const;  // the body's pose (the object's after the last step)
    Quat rotation() const;
    Vec3 worldCenterOfMass() const;

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void AddExplosionForce(float force, Vec3 position, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);
    void MovePosition(Vec3 position);
    void MoveRotation(Quat rotation);
    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    // Colliders that are shapes of this body, in part order.
    const std::vector<Collider*>& colliders() const { return parts_; }
    BodyId bodyId() const { return body_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsSystem;
    friend class Collider;
    bool ready() const;  // has a body, with pending field changes applied
    PhysicsSystem* system_ = nullptr;
    BodyId body_ = kNoBody;
    std::uint32_t group_ = 0;
    std::vector<Collider*> parts_;
    bool wantsPhysics_ = false;
    // What the body was last told, to notice field changes.
    struct Applied {
        float mass, drag, angularDrag;
        bool useGravity, isKinematic;
        bool freezeRot[3], freezePos[3];
        int layer;
        bool operator==(const Applied&) const = default;
    } applied_{};
    Vec3 lastPosition_{};
    Quat lastRotation_{};
    bool movePending_ = false;
    // Motion asked for before the body exists.
    Vec3 pendingVelocity_{}, pendingAngularVelocity_{};
};

}  // namespace eng
