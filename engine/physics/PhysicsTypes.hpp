#pragma once
// Plain value types shared by the physics world and the physics components.
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/math/Math.hpp"

namespace eng {

// Room for at least n in a list reused from step to step. It at least doubles when it
// grows, so a crowd's slowly rising peak of contacts does not reallocate it step after
// step (an exact reserve or assign would, at every new peak).
template <class T>
void roomFor(std::vector<T>& list, std::size_t n) {
    if (list.capacity() < n) list.reserve(n > list.capacity() * 2 ? n : list.capacity() * 2);
}

// Opaque handle of one body in a PhysicsWorld. Ids grow with every creation and are
// never reused, so sorting by id is sorting by creation order.
using BodyId = std::uint32_t;
constexpr BodyId kNoBody = 0;

constexpr int kLayerCount = 32;
constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
// Layer 2 is the "ignore raycast" layer: left out of the default query mask.
constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << 2);
// Queries with an infinite length are cut here: float hit fractions over longer
// rays lose millimetre precision.
constexpr float kMaxQueryDistance = 10000.0f;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

enum class BodyType : std::uint8_t {
    Static,     // never moves by physics; no rigid body in the scene
    Kinematic,  // moved by the game; pushes dynamic bodies, is not pushed
    Dynamic,    // simulated
};

// Numbers as scene data and content tools know them.
enum class ForceMode : std::uint8_t {
    Force = 0,           // mass-scaled, applied over the step
    Impulse = 1,         // mass-scaled, applied at once
    VelocityChange = 2,  // ignores mass, applied at once
    Acceleration = 5,    // ignores mass, applied over the step
};

// How two materials' values are merged. When the two sides ask for different modes
// the higher one in this order wins: Average < Minimum < Multiply < Maximum.
enum class CombineMode : std::uint8_t { Average = 0, Multiply = 1, Minimum = 2, Maximum = 3 };

enum class QueryTriggerInteraction : std::uint8_t {
    UseGlobal,  // follow PhysicsWorld::queriesHitTriggers()
    Ignore,
    Collide,
};

struct PhysicsMaterial {
    float friction = 0.6f;
    float bounciness = 0.0f;
    CombineMode frictionCombine = CombineMode::Average;
    CombineMode bounceCombine = CombineMode::Average;
    bool operator==(const PhysicsMaterial&) const = default;
};

enum class ShapeType : std::uint8_t { Box, Sphere, Capsule, Mesh, ConvexHull };

// Triangle soup for static (or kinematic) mesh shapes. A triangle's front face is the
// one its (v1 - v0) x (v2 - v0) normal points out of; rays do not hit back faces.
// Convex hull shapes use only the vertices.
struct TriangleMesh {
    std::vector<Vec3> vertices;
    std::vector<int> indices;  // three per triangle
};

// One collision shape of a body, in the body's local frame and already scaled.
struct ShapeDesc {
    ShapeType type = ShapeType::Box;
    Vec3 center{};              // local offset
    Quat rotation{};            // local rotation
    Vec3 halfExtents{0.5f, 0.5f, 0.5f};  // box
    float radius = 0.5f;        // sphere, capsule
    float height = 2.0f;        // capsule: full height, end caps included
    int axis = 1;               // capsule: 0 = x, 1 = y, 2 = z
    std::shared_ptr<const TriangleMesh> mesh;  // mesh, convex hull
    Vec3 meshScale{1, 1, 1};    // mesh, convex hull
    PhysicsMaterial material;
    std::uint64_t user = 0;     // reported back with hits and events

    static ShapeDesc box(Vec3 halfExtents, Vec3 center = {}) {
        ShapeDesc s;
        s.type = ShapeType::Box;
        s.halfExtents = halfExtents;
        s.center = center;
        return s;
    }
    static ShapeDesc sphere(float radius, Vec3 center = {}) {
        ShapeDesc s;
        s.type = ShapeType::Sphere;
        s.radius = radius;
        s.center = center;
        return s;
    }
    static ShapeDesc capsule(float radius, float height, int axis = 1, Vec3 center = {}) {
        ShapeDesc s;
        s.type = ShapeType::Capsule;
        s.radius = radius;
        s.height = height;
        s.axis = axis;
        s.center = center;
        return s;
    }
    static ShapeDesc triangles(std::shared_ptr<const TriangleMesh> m, Vec3 scale = {1, 1, 1}) {
        ShapeDesc s;
        s.type = ShapeType::Mesh;
        s.mesh = std::move(m);
        s.meshScale = scale;
        return s;
    }
    static ShapeDesc hull(std::shared_ptr<const TriangleMesh> m, Vec3 scale = {1, 1, 1}) {
        ShapeDesc s = triangles(std::move(m), scale);
        s.type = ShapeType::ConvexHull;
        return s;
    }
};

struct BodyDesc {
    BodyType type = BodyType::Static;
    Vec3 position{};
    Quat rotation{};
    // A triangle mesh must be the only shape. A body without shapes collides with
    // nothing but still moves (a rigid body whose colliders are all elsewhere).
    std::vector<ShapeDesc> shapes;
    int layer = 0;                  // 0..31
    bool enabled = true;
    bool isTrigger = false;         // no contact response, trigger events instead
    float mass = 1.0f;              // dynamic only, > 0
    float drag = 0.0f;              // per second, >= 0
    float angularDrag = 0.05f;      // per second, >= 0
    bool useGravity = true;
    bool freezeRotation[3] = {false, false, false};  // world x, y, z
    bool freezePosition[3] = {false, false, false};
    Vec3 velocity{};
    Vec3 angularVelocity{};         // radians per second
    // Bodies sharing a non-zero group never touch or trigger each other (the parts of
    // one rigid body).
    std::uint32_t group = 0;
    std::uint64_t user = 0;
};

// One result of a ray or shape cast.
struct PhysicsHit {
    BodyId body = kNoBody;
    int part = 0;           // index of the shape within its body
    Vec3 point{};
    Vec3 normal{};
    float distance = 0.0f;
    std::uint64_t user = 0;  // the shape's user value
};

// One shape of one body, as returned by overlap queries.
struct ShapeRef {
    BodyId body = kNoBody;
    int part = 0;
    std::uint64_t user = 0;
    bool operator==(const ShapeRef& o) const { return body == o.body && part == o.part; }
};

struct PhysicsContact {
    Vec3 point;
    Vec3 normal;       // points from shape b towards shape a
    float separation;  // negative when penetrating
};

enum class ContactPhase : std::uint8_t { Enter, Stay, Exit };

// One pair event of the last step. (a, partA) sorts before (b, partB).
struct ContactEvent {
    ContactPhase phase = ContactPhase::Enter;
    bool trigger = false;  // a trigger pair (no contacts) or a collision pair
    BodyId a = kNoBody;
    int partA = 0;
    BodyId b = kNoBody;
    int partB = 0;
    // Velocity of b relative to a when the step began (collisions only).
    Vec3 relativeVelocity{};
    // Range in PhysicsWorld::eventContacts() (collision enter and stay only).
    std::uint32_t firstContact = 0;
    std::uint32_t contactCount = 0;
};

}  // namespace eng
