#pragma once
// Collider components and the contact record handed to OnCollision* callbacks.
//
// Where a collider's body comes from:
// - no Rigidbody on the object or above it: a static body;
// - a Rigidbody on the same object: one shape of that rigid body (triggers excepted);
// - a trigger on a Rigidbody's object, or any collider on a child of a Rigidbody's
//   object: a body of its own that follows its object every step. It reports the
//   Rigidbody as its attachedRigidbody, never touches the Rigidbody's other colliders,
//   and is moved by its object, not by contacts (it does not add to the Rigidbody's
//   mass or collision response).
// Field changes made in code are picked up at the next physics step.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/physics/PhysicsTypes.hpp"

namespace eng {

class Rigidbody;
class PhysicsSystem;

class Collider : public Component {
    ENG_COMPONENT(Collider, Component)
public:
    bool isTrigger = false;
    Vec3 center{};
    // The collider's surface (a physic material in other engines).
    float friction = 0.6f;
    float bounciness = 0.0f;
    CombineMode frictionCombine = CombineMode::Average;
    CombineMode bounceCombine = CombineMode::Average;

    ~Collider() override;

    // The Rigidbody this collider moves with (same object or a parent), if any.
    Rigidbody* attachedRigidbody() const;
    // Whether the collider currently has a shape in the physics world.
    bool inPhysics() const { return body_ != kNoBody; }
    PhysicsMaterial material() const { return {friction, bounciness, frictionCombine, bounceCombine}; }

    // The shape in the object's frame, scaled by `scale` (the object's world scale).
    virtual ShapeDesc shape(Vec3 scale) const = 0;
    // Appends problems with the field values (shared by scene validation).
    virtual void check(std::vector<std::string>& errors) const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Everything a shape depends on; a change rebuilds the shape.
    struct ShapeKey {
        ShapeDesc desc;
        bool trigger = false;
        bool operator==(const ShapeKey& o) const;
    };

private:
    friend class PhysicsSystem;
    enum class Binding : std::uint8_t { None, Static, Part, Follower };
    PhysicsSystem* system_ = nullptr;
    Binding binding_ = Binding::None;
    BodyId body_ = kNoBody;  // own body (static, follower) or the rigid body's
    int part_ = 0;
    Rigidbody* owner_ = nullptr;
    ShapeKey key_;
    int layer_ = 0;
    Vec3 lastPosition_{};
    Quat lastRotation_{};
    bool wantsPhysics_ = false;  // between OnEnable and OnDisable
    bool failed_ = false;        // its shape was refused; retried every step
    bool failLogged_ = false;
};

class BoxCollider : public Collider {
    ENG_COMPONENT(BoxCollider, Collider)
public:
    Vec3 size{1, 1, 1};
    ShapeDesc shape(Vec3 scale) const override;
    void check(std::vector<std::string>& errors) const override;
};

class SphereCollider : public Collider {
    ENG_COMPONENT(SphereCollider, Collider)
public:
    float radius = 0.5f;
    ShapeDesc shape(Vec3 scale) const override;
    void check(std::vector<std::string>& errors) const override;
};

class CapsuleCollider : public Collider {
    ENG_COMPONENT(CapsuleCollider, Collider)
public:
    float radius = 0.5f;
    float height = 2.0f;  // end caps included
    int direction = 1;    // 0 = x, 1 = y, 2 = z
    ShapeDesc shape(Vec3 scale) const override;
    void check(std::vector<std::string>& errors) const override;
};

// A triangle mesh from `vertices`/`indices`, or, with `boxGeometry`, the closed
// surface of a box of `size` around `center`. Triangle meshes are one-sided for rays
// (see TriangleMesh) and only for static or kinematic use; `convex` wraps the
// vertices in their convex hull instead, which may also be dynamic.
// Edits to the lists in code are seen when their lengths change; call markChanged()
// after editing in place.
class MeshCollider : public Collider {
    ENG_COMPONENT(MeshCollider, Collider)
public:
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    bool boxGeometry = false;
    Vec3 size{1, 1, 1};
    bool convex = false;

    ShapeDesc shape(Vec3 scale) const override;
    void check(std::vector<std::string>& errors) const override;
    void markChanged() { ++version_; }

private:
    std::shared_ptr<const TriangleMesh> mesh() const;
    mutable std::shared_ptr<const TriangleMesh> cache_;
    mutable std::size_t cachedVertices_ = 0, cachedIndices_ = 0;
    mutable std::uint32_t cachedVersion_ = 0;
    mutable bool cachedBox_ = false;
    mutable Vec3 cachedSize_{};
    std::uint32_t version_ = 1;
};

// One contact of a collision, seen from the receiving object.
struct ContactPoint {
    Vec3 point;
    Vec3 normal;  // out of the other collider, towards this one
    float separation = 0;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What OnCollisionEnter/Stay/Exit receive; everything names the other side.
struct Collision {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;
    // Velocity of the other side relative to the receiver when the step began.
    Vec3 relativeVelocity{};
    std::vector<ContactPoint> contacts;  // empty on exit
    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int i) const { return contacts.at(static_cast<std::size_t>(i)); }
};

}  // namespace eng
