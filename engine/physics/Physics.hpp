#pragma once
// Scene queries and world settings in the shape game code expects, on top of the
// world's PhysicsSystem. Directions need not be normalised. Layer masks have bit n for
// layer n; the default mask leaves out layer 2 (ignore raycast). Triggers are hit
// unless the query says Ignore or queriesHitTriggers is switched off.
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsTypes.hpp"

namespace eng {

class World;
class GameObject;
class Rigidbody;
class Transform;

struct RaycastHit {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's attached rigidbody, if any
    Transform* transform = nullptr;
    Vec3 point{};
    Vec3 normal{};
    float distance = 0.0f;
};

class Physics {
public:
    using Q = QueryTriggerInteraction;
    static constexpr std::uint32_t DefaultRaycastLayers = kDefaultRaycastLayers;
    static constexpr std::uint32_t AllLayers = kAllLayers;

    static bool Raycast(World& w, Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        std::uint32_t layerMask = kDefaultRaycastLayers, Q q = Q::UseGlobal);
    static bool Raycast(World& w, Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                        std::uint32_t layerMask = kDefaultRaycastLayers, Q q = Q::UseGlobal);
    // All-hits queries: one hit per collider, nearest first. The forms taking `out` fill
    // it (cleared first) and return the count, reusing its storage: for probes made every
    // frame, where a new list each time would allocate.
    static std::vector<RaycastHit> RaycastAll(World& w, Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                                              std::uint32_t layerMask = kDefaultRaycastLayers, Q q = Q::UseGlobal);
    static int RaycastAll(World& w, Vec3 origin, Vec3 direction, std::vector<RaycastHit>& out,
                          float maxDistance = kInfinity, std::uint32_t layerMask = kDefaultRaycastLayers,
                          Q q = Q::UseGlobal);
    // The first hit of RaycastAll's list whose collider `skip` does not pass over, without
    // testing the colliders beyond it: for sight lines and shots through crowds, where only
    // the nearest few of many colliders on the ray matter. skip(const Collider&) -> bool.
    template <class Skip>
    static bool RaycastFirst(World& w, Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                             std::uint32_t layerMask, Skip&& skip, Q q = Q::UseGlobal) {
        auto thunk = [](const Collider& c, void* s) { return (*static_cast<std::remove_reference_t<Skip>*>(s))(c); };
        return RaycastFirst(w, origin, direction, hit, maxDistance, layerMask, q, thunk, &skip);
    }
    static bool RaycastFirst(World& w, Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                             std::uint32_t layerMask, Q q, bool (*skip)(const Collider&, void*), void* context);
    static bool Linecast(World& w, Vec3 start, Vec3 end, RaycastHit& hit,
                         std::uint32_t layerMask = kDefaultRaycastLayers, Q q = Q::UseGlobal);
    static bool Linecast(World& w, Vec3 start, Vec3 end, std::uint32_t layerMask = kDefaultRaycastLayers,
                         Q q = Q::UseGlobal);
    static bool SphereCast(World& w, Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                           float maxDistance = kInfinity, std::uint32_t layerMask = kDefaultRaycastLayers,
                           Q q = Q::UseGlobal);
    static std::vector<RaycastHit> SphereCastAll(World& w, Vec3 origin, float radius, Vec3 direction,
                                                 float maxDistance = kInfinity,
                                                 std::uint32_t layerMask = kDefaultRaycastLayers, Q q = Q::UseGlobal);
    static int SphereCastAll(World& w, Vec3 origin, float radius, Vec3 direction, std::vector<RaycastHit>& out,
                             float maxDistance = kInfinity, std::uint32_t layerMask = kDefaultRaycastLayers,
                             Q q = Q::UseGlobal);
    // point1/point2: centres of the capsule's end spheres.
    static bool CapsuleCast(World& w, Vec3 point1, Vec3 point2, float radius, Vec3 direction, RaycastHit& hit,
                            float maxDistance = kInfinity, std::uint32_t layerMask = kDefaultRaycastLayers,
                            Q q = Q::UseGlobal);
    static std::vector<RaycastHit> CapsuleCastAll(World& w, Vec3 point1, Vec3 point2, float radius, Vec3 direction,
                                                  float maxDistance = kInfinity,
                                                  std::uint32_t layerMask = kDefaultRaycastLayers, Q q = Q::UseGlobal);
    static int CapsuleCastAll(World& w, Vec3 point1, Vec3 point2, float radius, Vec3 direction,
                              std::vector<RaycastHit>& out, float maxDistance = kInfinity,
                              std::uint32_t layerMask = kDefaultRaycastLayers, Q q = Q::UseGlobal);
    // Colliders touching or inside the volume, in a fixed order. The forms taking `out`
    // fill it (cleared first) and return the count.
    static std::vector<Collider*> OverlapSphere(World& w, Vec3 center, float radius,
                                                std::uint32_t layerMask = kAllLayers, Q q = Q::UseGlobal);
    static int OverlapSphere(World& w, Vec3 center, float radius, std::vector<Collider*>& out,
                             std::uint32_t layerMask = kAllLayers, Q q = Q::UseGlobal);
    static std::vector<Collider*> OverlapCapsule(World& w, Vec3 point1, Vec3 point2, float radius,
                                                 std::uint32_t layerMask = kAllLayers, Q q = Q::UseGlobal);
    static int OverlapCapsule(World& w, Vec3 point1, Vec3 point2, float radius, std::vector<Collider*>& out,
                              std::uint32_t layerMask = kAllLayers, Q q = Q::UseGlobal);
    static std::vector<Collider*> OverlapBox(World& w, Vec3 center, Vec3 halfExtents, Quat orientation = {},
                                             std::uint32_t layerMask = kAllLayers, Q q = Q::UseGlobal);
    static int OverlapBox(World& w, Vec3 center, Vec3 halfExtents, Quat orientation, std::vector<Collider*>& out,
                          std::uint32_t layerMask = kAllLayers, Q q = Q::UseGlobal);
    static bool CheckSphere(World& w, Vec3 center, float radius, std::uint32_t layerMask = kDefaultRaycastLayers,
                            Q q = Q::UseGlobal);
    static bool CheckCapsule(World& w, Vec3 point1, Vec3 point2, float radius,
                             std::uint32_t layerMask = kDefaultRaycastLayers, Q q = Q::UseGlobal);
    static bool CheckBox(World& w, Vec3 center, Vec3 halfExtents, Quat orientation = {},
                         std::uint32_t layerMask = kDefaultRaycastLayers, Q q = Q::UseGlobal);

    static void IgnoreLayerCollision(World& w, int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(World& w, int layer1, int layer2);
    static Vec3 gravity(World& w);
    static void setGravity(World& w, Vec3 g);
    static bool queriesHitTriggers(World& w);
    static void setQueriesHitTriggers(World& w, bool hit);
    static void SyncTransforms(World& w);
};

}  // namespace eng
