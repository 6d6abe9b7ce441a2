/*
 * Answers game code's ray, sweep and overlap queries by forwarding them to the engine behind the
 * world's PhysicsSystem and translating the body and part numbers that come back into Collider
 * components. Single-hit queries translate through fill(). List queries run through allHits() or
 * allShapes(), which lend the engine a per-thread list and convert it into the caller's. Yes/no
 * queries and world settings pass straight through, so the only state kept here is those two
 * reusable lists.
 */
#include "engine/physics/Physics.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/physics/Rigidbody.hpp"

namespace eng {

namespace {

PhysicsSystem& sys(World& w) { return PhysicsSystem::of(w); }

// Translates one engine hit. When the shape has no collider it returns false before writing
// anything, so out keeps its earlier contents.
bool fill(PhysicsSystem& s, const PhysicsHit& h, RaycastHit& out) {
    Collider* c = s.colliderOf(h.body, h.part);
    if (!c) return false;
    out.collider = c;
    out.gameObject = &c->gameObject();
    out.rigidbody = c->attachedRigidbody();
    out.transform = &c->transform();
    out.point = h.point;
    out.normal = h.normal;
    out.distance = h.distance;
    return true;
}

// The engine's hits of the last all-hits query, kept so repeated queries reuse the storage.
thread_local std::vector<PhysicsHit> t_hits;
// The same kind of reusable storage for overlap queries. Being per thread, neither list needs a
// lock.
thread_local std::vector<ShapeRef> t_refs;

// Keeps the engine's order but drops hits without a collider, so the count returned can be lower
// than the number of engine hits: five hits with one unmatched give 4.
int convert(PhysicsSystem& s, const std::vector<PhysicsHit>& hits, std::vector<RaycastHit>& out) {
    out.clear();
    for (const PhysicsHit& h : hits) {
        RaycastHit r;
        if (fill(s, h, r)) out.push_back(r);
    }
    return static_cast<int>(out.size());
}

// The overlap counterpart of convert(): shapes without a collider are left out and the order is
// kept.
int colliders(PhysicsSystem& s, const std::vector<ShapeRef>& refs, std::vector<Collider*>& out) {
    out.clear();
    for (const ShapeRef& r : refs) {
        if (Collider* c = s.colliderOf(r.body, r.part)) out.push_back(c);
    }
    return static_cast<int>(out.size());
}

// Runs `query` into the kept engine-side storage, then converts into `out`.
template <class Query>
int allHits(PhysicsSystem& s, std::vector<RaycastHit>& out, Query query) {
    // Moving the list out leaves t_hits empty, so a nested query on this thread works on its own
    // list and can't overwrite this one. Nothing is cleared here: the list still holds the
    // previous query's hits, and query has to replace them.
    std::vector<PhysicsHit> hits = std::move(t_hits);  // a query may run inside another's callbacks
    query(hits);
    int n = convert(s, hits, out);
    // Hands the grown buffer back for the next query. After a nested query this replaces the inner
    // one's buffer, which costs only its capacity, as the results are already in out.
    t_hits = std::move(hits);
    return n;
}
// Same borrowing scheme as allHits(), with t_refs and plain colliders in place of hits with points
// and distances.
template <class Query>
int allShapes(PhysicsSystem& s, std::vector<Collider*>& out, Query query) {
    std::vector<ShapeRef> refs = std::move(t_refs);
    query(refs);
    int n = colliders(s, refs, out);
    t_refs = std::move(refs);
    return n;
}

}  // namespace

bool Physics::Raycast(World& w, Vec3 origin, Vec3 dir, RaycastHit& hit, float maxDistance, std::uint32_t mask, Q q) {
    PhysicsSystem& s = sys(w);
    PhysicsHit h;
    // The order of the && matters: h holds a result only once the raycast has reported a hit. On
    // false, the caller's hit is left as it was. The other single-hit queries follow the same
    // pattern.
    return s.physics().raycast(origin, dir, &h, maxDistance, mask, q) && fill(s, h, hit);
}

bool Physics::Raycast(World& w, Vec3 origin, Vec3 dir, float maxDistance, std::uint32_t mask, Q q) {
    // A null hit pointer asks only whether something is in the way, so no collider is looked up.
    return sys(w).physics().raycast(origin, dir, nullptr, maxDistance, mask, q);
}

std::vector<RaycastHit> Physics::RaycastAll(World& w, Vec3 origin, Vec3 dir, float maxDistance, std::uint32_t mask,
                                            Q q) {
    std::vector<RaycastHit> out;
    // Passing out as the fourth argument selects the overload that fills a list, so this doesn't
    // call itself. The returning forms of the other list queries work the same way.
    RaycastAll(w, origin, dir, out, maxDistance, mask, q);
    return out;
}

int Physics::RaycastAll(World& w, Vec3 origin, Vec3 dir, std::vector<RaycastHit>& out, float maxDistance,
                        std::uint32_t mask, Q q) {
    PhysicsSystem& s = sys(w);
    // Capturing by reference is fine because allHits() runs the lambda before it returns.
    return allHits(s, out, [&](std::vector<PhysicsHit>& hits) {
        s.physics().raycastAll(origin, dir, hits, maxDistance, mask, q);
    });
}

bool Physics::RaycastFirst(World& w, Vec3 origin, Vec3 dir, RaycastHit& hit, float maxDistance, std::uint32_t mask,
                           Q q, bool (*skip)(const Collider&, void*), void* context) {
    PhysicsSystem& s = sys(w);
    // The engine takes a plain function pointer and one void*, so everything the filter needs is
    // bundled here. The struct lives on the stack and is used only during the raycastFirst call.
    struct Ctx {
        PhysicsSystem& s;
        bool (*skip)(const Collider&, void*);
        void* context;
    } ctx{s, skip, context};
    // Shapes without a collider are not in RaycastAll's list either.
    auto skipShape = [](BodyId body, int part, void* c) {
        // Returning true passes over the shape and lets the ray go on. A shape without a collider
        // is passed over before skip is asked, so skip always gets a real collider; with a null
        // skip, any shape that has a collider is accepted.
        auto& x = *static_cast<Ctx*>(c);
        const Collider* col = x.s.colliderOf(body, part);
        return !col || (x.skip && x.skip(*col, x.context));
    };
    PhysicsHit h;
    // The filter has already found a collider for the accepted shape, so fill() repeats that
    // lookup to write the result.
    return s.physics().raycastFirst(origin, dir, &h, maxDistance, mask, q, skipShape, &ctx) && fill(s, h, hit);
}

bool Physics::Linecast(World& w, Vec3 start, Vec3 end, RaycastHit& hit, std::uint32_t mask, Q q) {
    PhysicsSystem& s = sys(w);
    PhysicsHit h;
    // The two end points bound the query, so there is no maxDistance.
    return s.physics().linecast(start, end, &h, mask, q) && fill(s, h, hit);
}

bool Physics::Linecast(World& w, Vec3 start, Vec3 end, std::uint32_t mask, Q q) {
    return sys(w).physics().linecast(start, end, nullptr, mask, q);
}

bool Physics::SphereCast(World& w, Vec3 origin, float radius, Vec3 dir, RaycastHit& hit, float maxDistance,
                         std::uint32_t mask, Q q) {
    PhysicsSystem& s = sys(w);
    PhysicsHit h;
    return s.physics().sphereCast(origin, radius, dir, &h, maxDistance, mask, q) && fill(s, h, hit);
}

std::vector<RaycastHit> Physics::SphereCastAll(World& w, Vec3 origin, float radius, Vec3 dir, float maxDistance,
                                               std::uint32_t mask, Q q) {
    std::vector<RaycastHit> out;
    SphereCastAll(w, origin, radius, dir, out, maxDistance, mask, q);
    return out;
}

int Physics::SphereCastAll(World& w, Vec3 origin, float radius, Vec3 dir, std::vector<RaycastHit>& out,
                           float maxDistance, std::uint32_t mask, Q q) {
    PhysicsSystem& s = sys(w);
    // Sweeps share t_hits with rays, since both produce PhysicsHit lists.
    return allHits(s, out, [&](std::vector<PhysicsHit>& hits) {
        s.physics().sphereCastAll(origin, radius, dir, hits, maxDistance, mask, q);
    });
}

bool Physics::CapsuleCast(World& w, Vec3 p1, Vec3 p2, float radius, Vec3 dir, RaycastHit& hit, float maxDistance,
                          std::uint32_t mask, Q q) {
    PhysicsSystem& s = sys(w);
    PhysicsHit h;
    return s.physics().capsuleCast(p1, p2, radius, dir, &h, maxDistance, mask, q) && fill(s, h, hit);
}

std::vector<RaycastHit> Physics::CapsuleCastAll(World& w, Vec3 p1, Vec3 p2, float radius, Vec3 dir,
                                                float maxDistance, std::uint32_t mask, Q q) {
    std::vector<RaycastHit> out;
    CapsuleCastAll(w, p1, p2, radius, dir, out, maxDistance, mask, q);
    return out;
}

int Physics::CapsuleCastAll(World& w, Vec3 p1, Vec3 p2, float radius, Vec3 dir, std::vector<RaycastHit>& out,
                            float maxDistance, std::uint32_t mask, Q q) {
    PhysicsSystem& s = sys(w);
    return allHits(s, out, [&](std::vector<PhysicsHit>& hits) {
        s.physics().capsuleCastAll(p1, p2, radius, dir, hits, maxDistance, mask, q);
    });
}

std::vector<Collider*> Physics::OverlapSphere(World& w, Vec3 center, float radius, std::uint32_t mask, Q q) {
    std::vector<Collider*> out;
    OverlapSphere(w, center, radius, out, mask, q);
    return out;
}

int Physics::OverlapSphere(World& w, Vec3 center, float radius, std::vector<Collider*>& out, std::uint32_t mask,
                           Q q) {
    PhysicsSystem& s = sys(w);
    // Overlaps yield only body and part pairs, so the caller gets colliders without any contact
    // point, normal or distance.
    return allShapes(s, out, [&](std::vector<ShapeRef>& refs) {
        s.physics().overlapSphere(center, radius, refs, mask, q);
    });
}

std::vector<Collider*> Physics::OverlapCapsule(World& w, Vec3 p1, Vec3 p2, float radius, std::uint32_t mask, Q q) {
    std::vector<Collider*> out;
    OverlapCapsule(w, p1, p2, radius, out, mask, q);
    return out;
}

int Physics::OverlapCapsule(World& w, Vec3 p1, Vec3 p2, float radius, std::vector<Collider*>& out,
                            std::uint32_t mask, Q q) {
    PhysicsSystem& s = sys(w);
    return allShapes(s, out, [&](std::vector<ShapeRef>& refs) {
        s.physics().overlapCapsule(p1, p2, radius, refs, mask, q);
    });
}

std::vector<Collider*> Physics::OverlapBox(World& w, Vec3 center, Vec3 half, Quat orientation, std::uint32_t mask,
                                           Q q) {
    std::vector<Collider*> out;
    OverlapBox(w, center, half, orientation, out, mask, q);
    return out;
}

int Physics::OverlapBox(World& w, Vec3 center, Vec3 half, Quat orientation, std::vector<Collider*>& out,
                        std::uint32_t mask, Q q) {
    PhysicsSystem& s = sys(w);
    // half holds half extents, so a box 2 units wide is passed as 1 on that axis.
    return allShapes(s, out, [&](std::vector<ShapeRef>& refs) {
        s.physics().overlapBox(center, half, orientation, refs, mask, q);
    });
}

bool Physics::CheckSphere(World& w, Vec3 center, float radius, std::uint32_t mask, Q q) {
    // The check queries return the engine's own answer, without filling a list or looking up
    // colliders; use the overlap forms to learn what was touched.
    return sys(w).physics().checkSphere(center, radius, mask, q);
}

bool Physics::CheckCapsule(World& w, Vec3 p1, Vec3 p2, float radius, std::uint32_t mask, Q q) {
    return sys(w).physics().checkCapsule(p1, p2, radius, mask, q);
}

bool Physics::CheckBox(World& w, Vec3 center, Vec3 half, Quat orientation, std::uint32_t mask, Q q) {
    return sys(w).physics().checkBox(center, half, orientation, mask, q);
}

// These settings belong to the given world's engine, so changing them in one World goes through
// that world's PhysicsSystem only.
void Physics::IgnoreLayerCollision(World& w, int a, int b, bool ignore) {
    sys(w).physics().ignoreLayerCollision(a, b, ignore);
}
bool Physics::GetIgnoreLayerCollision(World& w, int a, int b) { return sys(w).physics().getIgnoreLayerCollision(a, b); }
Vec3 Physics::gravity(World& w) { return sys(w).physics().gravity(); }
void Physics::setGravity(World& w, Vec3 g) { sys(w).physics().setGravity(g); }
bool Physics::queriesHitTriggers(World& w) { return sys(w).physics().queriesHitTriggers(); }
void Physics::setQueriesHitTriggers(World& w, bool hit) { sys(w).physics().setQueriesHitTriggers(hit); }
// Goes to the PhysicsSystem itself rather than to physics(), because the system is the layer that
// ties colliders to bodies.
void Physics::SyncTransforms(World& w) { sys(w).syncTransforms(); }

}  // namespace eng
