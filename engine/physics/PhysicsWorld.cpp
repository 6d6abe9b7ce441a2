/*
 * Runs a Bullet dynamics world behind plain ids and value types. Each id leads to a Body holding
 * the settings, the shape descriptions and the Bullet objects built from them; a change Bullet
 * cannot take in place discards the Bullet body and builds a new one from the settings. Layer,
 * flags and group are also copied into the Bullet object's user indices, where the pair and query
 * filters read them, so both copies must change together. A step runs Bullet once, gathers the
 * contact points into sorted pairs and merges them with the previous step's pairs to find what
 * began, went on or ended. Queries share one layer and trigger filter, and their result lists are
 * sorted so that the order does not depend on Bullet's traversal.
 */
#include "engine/physics/PhysicsWorld.hpp"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

#include "engine/core/Log.hpp"

static_assert(sizeof(eng::Vec3) == 3 * sizeof(float), "mesh vertices are handed to Bullet as packed floats");
// Bullet reads the baked mesh vertices through a btScalar pointer, so a double-precision build
// would misread them.
static_assert(sizeof(btScalar) == sizeof(float), "built against single-precision Bullet");

namespace eng {
namespace {

// Flags kept in btCollisionObject::m_userIndex2 so filters never touch our Body.
constexpr int kFlagTrigger = 1;
constexpr int kFlagDynamic = 2;
constexpr int kFlagNonStatic = 4;  // kinematic or dynamic: a "rigid body" for trigger rules
// The root shape is a compound, so the index Bullet reports with a hit or contact names one of the
// body's shapes. Without this flag the index may be a triangle number or -1.
constexpr int kFlagCompound = 8;

// Contacts closer than this count as touching for collision events; resting
// contacts jitter around zero separation and must not flicker between exit and enter.
constexpr float kContactOffset = 0.01f;
// Used for both limits of a body, linear and angular speed, below which Bullet may let it fall
// asleep.
constexpr float kSleepThreshold = 0.1f;
// The step length assumed by damping and torque until step() has run with a different one.
constexpr float kDefaultStep = 0.02f;
// The usual game-engine bounce threshold: slower impacts do not bounce.
constexpr float kBounceThreshold = 2.0f;

btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 ev(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// Normalised here so callers may pass rotations that have drifted from unit length.
btQuaternion bt(Quat q) {
    Quat n = q.normalized();
    return {n.x, n.y, n.z, n.w};
}
Quat eq(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
btTransform bt(Vec3 p, Quat q) { return btTransform(bt(q), bt(p)); }

bool finite(float v) { return std::isfinite(v); }
bool finite(Vec3 v) { return finite(v.x) && finite(v.y) && finite(v.z); }
bool finite(Quat q) { return finite(q.x) && finite(q.y) && finite(q.z) && finite(q.w); }

// %g keeps small values readable in messages: 1e-7 prints as 1e-07, where std::to_string would
// show 0.000000.
std::string num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

// Layers are used as an array index and as a shift count into 32-bit masks, so a number outside
// this range must not get that far.
bool layerOk(int l) { return l >= 0 && l < kLayerCount; }

// The stored enum numbers do not follow the order of precedence (Multiply is 1 and Minimum is 2,
// yet Multiply wins), so the ranks are spelled out.
int priority(CombineMode m) {
    switch (m) {
        case CombineMode::Average: return 0;
        case CombineMode::Minimum: return 1;
        case CombineMode::Multiply: return 2;
        case CombineMode::Maximum: return 3;
    }
    return 0;
}

float combine(float a, float b, CombineMode ma, CombineMode mb) {
    switch (priority(ma) >= priority(mb) ? ma : mb) {
        case CombineMode::Average: return 0.5f * (a + b);
        case CombineMode::Minimum: return std::min(a, b);
        case CombineMode::Multiply: return a * b;
        case CombineMode::Maximum: return std::max(a, b);
    }
    return 0.5f * (a + b);
}

// Serves only as a weight when the centre of mass is worked out, so rough values are good enough.
float shapeVolume(const ShapeDesc& s) {
    switch (s.type) {
        case ShapeType::Box: return 8.0f * s.halfExtents.x * s.halfExtents.y * s.halfExtents.z;
        case ShapeType::Sphere: return 4.0f / 3.0f * kPi * s.radius * s.radius * s.radius;
        case ShapeType::Capsule: {
            // The height includes both end caps. Radius 0.5 and height 2 leave a cylinder of
            // length 1, giving about 0.79 + 0.52 = 1.31. A height below twice the radius leaves no
            // cylinder, and the capsule counts as a sphere.
            float cyl = std::max(0.0f, s.height - 2.0f * s.radius);
            return kPi * s.radius * s.radius * cyl + 4.0f / 3.0f * kPi * s.radius * s.radius * s.radius;
        }
        // Meshes are refused for dynamic bodies, the only ones whose centre of mass is computed.
        case ShapeType::Mesh: return 0.0f;
        case ShapeType::ConvexHull: {
            // The bounds of the points stand in for the hull's volume.
            if (!s.mesh || s.mesh->vertices.empty()) return 0.0f;
            Vec3 lo = s.mesh->vertices[0], hi = lo;
            for (const Vec3& v : s.mesh->vertices) {
                lo = Vec3::min(lo, v);
                hi = Vec3::max(hi, v);
            }
            Vec3 d = Vec3::scale(hi - lo, s.meshScale);
            // A mirroring scale makes an extent negative, which must not turn into a negative
            // weight.
            return std::fabs(d.x * d.y * d.z);
        }
    }
    return 0.0f;
}

// The centre used for a hull's share of the centre of mass.
Vec3 shapeCentre(const ShapeDesc& s) {
    // Other shapes are placed by their centre, but a hull's points may lie anywhere around its
    // origin. The middle of their bounds is scaled, turned and offset into the body's frame:
    // points from x = 0 to 2 with a scale of 3 give 3 along the hull's own x axis.
    if (s.type != ShapeType::ConvexHull || !s.mesh || s.mesh->vertices.empty()) return s.center;
    Vec3 lo = s.mesh->vertices[0], hi = lo;
    for (const Vec3& v : s.mesh->vertices) {
        lo = Vec3::min(lo, v);
        hi = Vec3::max(hi, v);
    }
    return s.center + s.rotation.normalized() * Vec3::scale((lo + hi) * 0.5f, s.meshScale);
}

bool nearIdentity(const Quat& q) {
    Quat n = q.normalized();
    return std::fabs(n.w) > 1.0f - 1e-7f;
}

}  // namespace

namespace physics_internal {

// ---------------------------------------------------------------------------
struct Body {
    BodyId id = kNoBody;
    BodyType type = BodyType::Static;
    int layer = 0;
    bool enabled = true;
    bool trigger = false;
    // Whether rb is registered with the Bullet world at the moment. The add and remove helpers
    // test it, so a repeated call does nothing.
    bool inWorld = false;
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool freezeRot[3] = {false, false, false};
    bool freezePos[3] = {false, false, false};
    std::uint32_t group = 0;
    std::uint64_t user = 0;
    // The index in this list is the part number reported in hits and events.
    std::vector<ShapeDesc> shapes;

    // Bullet side.
    std::vector<std::unique_ptr<btCollisionShape>> ownedShapes;
    // Holds pointers into meshVertices and meshIndices, not copies, so neither list may change
    // while the mesh shape is alive.
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::vector<Vec3> meshVertices;  // baked with the shape's pose and scale
    std::vector<int> meshIndices;
    // The shape handed to rb; a plain pointer to one of ownedShapes.
    btCollisionShape* root = nullptr;
    bool compound = false;
    // Stays zero for static and kinematic bodies, whose two frames are therefore the same.
    btVector3 com{0, 0, 0};  // centre of mass in the body's own frame
    std::unique_ptr<btDefaultMotionState> motion;  // kinematic only
    std::unique_ptr<btRigidBody> rb;
    // Taken before the simulation runs, because the solver has already altered the velocity by the
    // time events are made, and events should report the speed of the approach.
    btVector3 stepStartVelocity{0, 0, 0};

    // buildRigidBody() copies the result into the Bullet object, so a change of type, trigger
    // state or shape layout has to go through rebuild() to reach the filters.
    int flags() const {
        int f = 0;
        if (trigger) f |= kFlagTrigger;
        if (type == BodyType::Dynamic) f |= kFlagDynamic;
        if (type != BodyType::Static) f |= kFlagNonStatic;
        if (compound) f |= kFlagCompound;
        return f;
    }
    // Only a compound's index names a shape. For other bodies Bullet may pass a triangle number or
    // -1, and the one shape is part 0.
    int clampPart(int index) const {
        if (!compound || index < 0 || index >= static_cast<int>(shapes.size())) return 0;
        return index;
    }
    // Body frame (the object's pose) <-> Bullet frame (centre of mass).
    btTransform toBullet(const btTransform& objectPose) const {
        // Only the origin moves; the rotation is the same in both frames. With the centre of mass
        // at (0, 1, 0) and an unrotated object at (5, 0, 0), Bullet's origin is (5, 1, 0).
        btTransform t = objectPose;
        t.setOrigin(objectPose.getOrigin() + objectPose.getBasis() * com);
        return t;
    }
    btTransform objectPose() const {
        btTransform t = rb->getWorldTransform();
        // The motion state holds the latest target, so a kinematic body reports the pose given to
        // moveKinematic() even before a step has carried it out.
        if (type == BodyType::Kinematic && motion) motion->getWorldTransform(t);
        // The exact reverse of toBullet(): the offset is turned by the current rotation before it
        // is taken away.
        t.setOrigin(t.getOrigin() - t.getBasis() * com);
        return t;
    }
};

// buildRigidBody() sets the user pointer. Objects without one, such as the temporary probe in
// overlap(), give null.
inline Body* bodyOf(const btCollisionObject* o) { return o ? static_cast<Body*>(o->getUserPointer()) : nullptr; }

}  // namespace physics_internal

namespace {
using physics_internal::Body;
using physics_internal::bodyOf;

// Material combining for each new contact point (Bullet calls this for objects
// flagged CF_CUSTOM_MATERIAL_CALLBACK, which all of ours are).
bool onContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                    const btCollisionObjectWrapper* w1, int, int index1) {
    const Body* a = bodyOf(w0->getCollisionObject());
    const Body* b = bodyOf(w1->getCollisionObject());
    if (!a || !b || a->shapes.empty() || b->shapes.empty()) return false;
    // Each contact point uses the materials of the two shapes that touch, so parts of one compound
    // body can differ in grip and bounce.
    const PhysicsMaterial& ma = a->shapes[static_cast<std::size_t>(a->clampPart(index0))].material;
    const PhysicsMaterial& mb = b->shapes[static_cast<std::size_t>(b->clampPart(index1))].material;
    cp.m_combinedFriction = combine(ma.friction, mb.friction, ma.frictionCombine, mb.frictionCombine);
    cp.m_combinedRestitution = combine(ma.bounciness, mb.bounciness, ma.bounceCombine, mb.bounceCombine);
    return true;
}

// A trigger pair's points are found afresh at every step. Bullet keeps a pair's old
// points while they still look like penetration, and drops pairs whose boxes parted only
// a few at a time, so a body teleported out through the far side of a volume kept a point
// deeper than ever and never left. Which pairs were dropped first depended on what else
// had been in the volume. Pairs Bullet skips this step (both sides asleep) keep theirs.
void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    // A pair met for the first time has no algorithm yet, and so no old points to clear.
    if (pair.m_algorithm && ((o0->getUserIndex2() | o1->getUserIndex2()) & kFlagTrigger) &&
        dispatcher.needsCollision(o0, o1)) {
        thread_local btManifoldArray manifolds;  // kept: no allocation once warm
        manifolds.resize(0);
        pair.m_algorithm->getAllContactManifolds(manifolds);
        for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Decides whether two bodies may form a pair at all. A static trigger with a kinematic body
// passes, because the flags of both sides are joined; a static trigger with a static body fails,
// and so do two kinematic bodies without a trigger. Bullet asks when it creates a pair, so later
// changes to layer, group or flags take effect only after the body has been added again.
bool pairAllowed(const btCollisionObject* o0, const btCollisionObject* o1, const std::uint32_t* matrix) {
    int l0 = o0->getUserIndex(), l1 = o1->getUserIndex();
    if (!layerOk(l0) || !layerOk(l1)) return false;
    int g0 = o0->getUserIndex3();
    // Group 0 means no group, so two bodies that both have 0 may still touch.
    if (g0 != 0 && g0 == o1->getUserIndex3()) return false;
    // One direction is enough because ignoreLayerCollision() writes both rows and keeps the matrix
    // symmetric.
    if (((matrix[l0] >> l1) & 1u) == 0) return false;
    int f = o0->getUserIndex2() | o1->getUserIndex2();
    if (f & kFlagDynamic) return true;
    // Kinematic or static pairs only matter as trigger pairs with a rigid body side.
    return (f & kFlagTrigger) && (f & kFlagNonStatic);
}

struct LayerFilter final : btOverlapFilterCallback {
    const std::uint32_t* matrix = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return pairAllowed(static_cast<const btCollisionObject*>(p0->m_clientObject),
                           static_cast<const btCollisionObject*>(p1->m_clientObject), matrix);
    }
};

// Decides which bodies a query may see, by layer mask and trigger state. The layer matrix and the
// groups play no part here. A mask of 5 (binary 101) lets through layers 0 and 2.
struct QueryFilter {
    std::uint32_t mask;
    bool triggers;
    bool pass(const btCollisionObject* o) const {
        int l = o->getUserIndex();
        if (!layerOk(l) || ((mask >> l) & 1u) == 0) return false;
        return triggers || (o->getUserIndex2() & kFlagTrigger) == 0;
    }
    bool pass(const btBroadphaseProxy* p) const {
        return pass(static_cast<const btCollisionObject*>(p->m_clientObject));
    }
};

// For a compound Bullet puts the child's index in the triangle field. For a mesh the same field is
// a real triangle number, so anything that is not a compound is reported as part 0.
int partOf(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* info) {
    if (!info || (o->getUserIndex2() & kFlagCompound) == 0) return 0;
    return std::max(0, info->m_triangleIndex);
}

struct ClosestRay final : btCollisionWorld::RayResultCallback {
    QueryFilter filter;
    btVector3 normal{0, 0, 0};
    int part = 0;
    // Makes rays pass through the back faces of mesh triangles.
    explicit ClosestRay(QueryFilter f) : filter(f) { m_flags = btTriangleRaycastCallback::kF_FilterBackfaces; }
    bool needsCollision(btBroadphaseProxy* p) const override { return filter.pass(p); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Lowering the fraction tells Bullet to report only nearer hits from here on, so the last
        // one stored is the nearest.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        part = partOf(r.m_collisionObject, r.m_localShapeInfo);
        return r.m_hitFraction;
    }
};

// Candidates of raycastFirst: shapes whose bounds the ray enters, with where it enters.
struct RayEntry {
    // A fraction of the ray, 0 at its start and 1 at its end, so it can be compared directly with
    // a hit fraction.
    float t;
    const btCollisionObject* obj;
};

// A hit as Bullet reports it, before toHit() turns it into a PhysicsHit. startOverlap marks a
// sweep that began inside the shape, where contact point and normal carry no useful direction.
struct RawHit {
    const btCollisionObject* obj;
    int part;
    float fraction;
    btVector3 point;
    btVector3 normal;
    bool startOverlap;
};

// Leaves one entry for each shape of each body. A mesh can report several triangles along the same
// ray; just the nearest of them is kept.
void keepNearest(std::vector<RawHit>& hits, const RawHit& h) {
    for (RawHit& e : hits) {
        if (e.obj == h.obj && e.part == h.part) {
            if (h.fraction < e.fraction) e = h;
            return;
        }
    }
    hits.push_back(h);
}

struct AllRay final : btCollisionWorld::RayResultCallback {
    QueryFilter filter;
    btVector3 from, to;
    std::vector<RawHit>& hits;  // the caller's, cleared
    AllRay(QueryFilter f, btVector3 a, btVector3 b, std::vector<RawHit>& out) : filter(f), from(a), to(b), hits(out) {
        hits.clear();
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    }
    bool needsCollision(btBroadphaseProxy* p) const override { return filter.pass(p); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        m_collisionObject = r.m_collisionObject;  // makes hasHit() true
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        keepNearest(hits, {r.m_collisionObject, partOf(r.m_collisionObject, r.m_localShapeInfo), r.m_hitFraction,
                           from.lerp(to, r.m_hitFraction), n, false});
        // The unchanged fraction keeps the ray at its full length, so shapes behind this one are
        // reported as well.
        return m_closestHitFraction;
    }
};

struct ClosestSweep final : btCollisionWorld::ConvexResultCallback {
    QueryFilter filter;
    RawHit hit{nullptr, 0, 1.0f, {0, 0, 0}, {0, 0, 0}, false};
    explicit ClosestSweep(QueryFilter f) : filter(f) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return filter.pass(p); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // A shape the cast starts in is not a hit for the closest cast.
        if (r.m_hitFraction <= 0.0f) return m_closestHitFraction;
        // Shortens the sweep, as in ClosestRay, so later results must be nearer to replace this
        // one.
        m_closestHitFraction = r.m_hitFraction;
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hit = {r.m_hitCollisionObject, partOf(r.m_hitCollisionObject, r.m_localShapeInfo), r.m_hitFraction,
               r.m_hitPointLocal, n, false};
        return r.m_hitFraction;
    }
};

struct AllSweep final : btCollisionWorld::ConvexResultCallback {
    QueryFilter filter;
    std::vector<RawHit> hits;
    explicit AllSweep(QueryFilter f) : filter(f) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return filter.pass(p); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Unlike the closest sweep, shapes touched at the very start are kept and marked, and
        // toHit() reports them at distance 0.
        keepNearest(hits, {r.m_hitCollisionObject, partOf(r.m_hitCollisionObject, r.m_localShapeInfo),
                           r.m_hitFraction, r.m_hitPointLocal, n, r.m_hitFraction <= 0.0f});
        return m_closestHitFraction;
    }
};

struct OverlapCollector final : btCollisionWorld::ContactResultCallback {
    QueryFilter filter;
    const btCollisionObject* self;
    std::vector<ShapeRef> found;
    OverlapCollector(QueryFilter f, const btCollisionObject* s) : filter(f), self(s) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return filter.pass(p); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        // Bullet also reports points where the shapes are near but still apart; only touching or
        // penetrating ones count as overlap.
        if (cp.getDistance() > 0.0f) return 0;
        // Bullet may hand over the probe as either of the two objects, so the other one has to be
        // picked out, together with its matching index.
        bool firstIsSelf = w0->getCollisionObject() == self;
        const btCollisionObject* other = firstIsSelf ? w1->getCollisionObject() : w0->getCollisionObject();
        const Body* b = bodyOf(other);
        if (!b) return 0;
        // The user value stays 0 here; the public overlap methods fill it in after sorting.
        ShapeRef r{b->id, b->clampPart(firstIsSelf ? i1 : i0), 0};
        // Two shapes can touch at several points. ShapeRef compares body and part, so the shape is
        // listed once.
        if (std::find(found.begin(), found.end(), r) == found.end()) found.push_back(r);
        return 0;
    }
};

}  // namespace

// The solver's working lists start with room for a crowd's contacts, so a new peak of
// touching bodies in the middle of play does not grow them.
struct RoomySolver final : btSequentialImpulseConstraintSolver {
    static constexpr int kContactRoom = 1024;
    static constexpr int kBodyRoom = 512;
    RoomySolver() {
        m_tmpSolverBodyPool.reserve(kBodyRoom);
        m_tmpSolverContactConstraintPool.reserve(kContactRoom);
        // A contact can need up to two friction rows, hence twice the room.
        m_tmpSolverContactFrictionConstraintPool.reserve(2 * kContactRoom);
        m_orderTmpConstraintPool.reserve(kContactRoom);
        m_orderFrictionConstraintPool.reserve(2 * kContactRoom);
    }
};

// ---------------------------------------------------------------------------
struct PhysicsWorld::Impl {
    // The world keeps pointers to the four objects above it, so they are declared before it:
    // members are built in this order and destroyed in reverse.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    RoomySolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    LayerFilter filter;
    std::uint32_t matrix[kLayerCount];
    // Set by layer matrix changes and acted on at the next step, so a series of changes costs a
    // single rebuild of the pairs.
    bool matrixDirty = false;
    // Starts at 1 because 0 is kNoBody.
    BodyId nextId = 1;
    std::vector<std::unique_ptr<Body>> bodies;  // sorted by id
    // The step length the bodies' current damping values were computed for; step() recomputes them
    // when its dt differs.
    float dampingStep = kDefaultStep;
    float lastStep = kDefaultStep;

    // Identifies two touching shapes. step() puts the lower body id in a, so a pair has the same
    // key however Bullet orders it. The trigger flag belongs to the key, so a body that becomes a
    // trigger ends its collision pair and begins a trigger pair.
    struct PairKey {
        BodyId a;
        int partA;
        BodyId b;
        int partB;
        bool trigger;
        auto tie() const { return std::tie(a, partA, b, partB, trigger); }
        bool operator<(const PairKey& o) const { return tie() < o.tie(); }
        bool operator==(const PairKey& o) const { return tie() == o.tie(); }
    };
    std::vector<PairKey> pairs;  // touching after the last step, sorted
    std::vector<PairKey> pairsNext;  // storage for the next step's list
    std::vector<RawHit> rayHits;     // storage for raycastAll, moved out while in use
    std::vector<RayEntry> rayEntries;  // storage for raycastFirst

    struct RawContact {
        PairKey key;
        // The order in which the points were found. It settles ties in the sort, which makes the
        // order of points within a pair repeatable.
        std::uint32_t seq;
        PhysicsContact cp;
    };
    std::vector<RawContact> raw;  // reused scratch

    Impl() {
        for (auto& row : matrix) row = kAllLayers;
        filter.matrix = matrix;
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        dispatcher.setNearCallback(nearCallback);
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);  // statics only move through setTransform
        world.getSolverInfo().m_restitutionVelocityThreshold = kBounceThreshold;
        // This callback is a global in Bullet, shared by all worlds of the process; each
        // PhysicsWorld sets it to the same function.
        gContactAddedCallback = onContactAdded;
    }

    ~Impl() {
        // Takes the bodies out while the Bullet world and its dispatcher still exist.
        for (auto& b : bodies) removeFromWorld(*b);
    }

    // A binary search, so bodies must stay sorted by id. Public methods treat the null result as a
    // request to do nothing or to return a default.
    Body* find(BodyId id) const {
        auto it = std::lower_bound(bodies.begin(), bodies.end(), id,
                                   [](const std::unique_ptr<Body>& b, BodyId v) { return b->id < v; });
        return (it != bodies.end() && (*it)->id == id) ? it->get() : nullptr;
    }

    // Bullet multiplies velocity by (1 - damping)^dt at each step, while drag is meant to leave 1
    // - drag * dt. Solving for damping gives the last line. With drag 2 and dt 0.02, 0.96 should
    // remain; 0.96^50 is about 0.13, so damping is about 0.87, and 0.13^0.02 gives 0.96 again.
    // Once drag * dt reaches 1 the body stops within one step.
    static float dampingFor(float drag, float dt) {
        if (drag <= 0.0f || dt <= 0.0f) return 0.0f;
        float keep = 1.0f - drag * dt;
        if (keep <= 0.0f) return 1.0f;
        return 1.0f - std::pow(keep, 1.0f / dt);
    }
    void applyDamping(Body& b) const {
        b.rb->setDamping(dampingFor(b.drag, dampingStep), dampingFor(b.angularDrag, dampingStep));
    }

    void addToWorld(Body& b) {
        if (b.inWorld || !b.enabled) return;
        // Masks of -1 have all bits set; the real choice is left to the LayerFilter installed in
        // the pair cache.
        world.addRigidBody(b.rb.get(), -1, -1);
        b.inWorld = true;
        if (b.type != BodyType::Static) b.rb->activate(true);
        // A nearest-hit ray lists at most every body once: room for that while bodies
        // come in, not in the frame whose ray first crosses the most of them.
        roomFor(rayEntries, static_cast<std::size_t>(world.getNumCollisionObjects()));
    }
    void removeFromWorld(Body& b) {
        if (!b.inWorld) return;
        // Has to happen before the removal, which destroys the contact manifolds that show who was
        // touching.
        wakeTouching(b);
        world.removeRigidBody(b.rb.get());
        b.inWorld = false;
    }
    // Bodies resting on something that goes away would otherwise sleep in mid-air.
    void wakeTouching(Body& b) {
        int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const btCollisionObject* other = nullptr;
            if (m->getBody0() == b.rb.get()) other = m->getBody1();
            else if (m->getBody1() == b.rb.get()) other = m->getBody0();
            if (other) const_cast<btCollisionObject*>(other)->activate(true);
        }
    }
    // Makes Bullet ask the pair filter again. Needed after a change of layer or group, since
    // existing pairs are not filtered anew.
    void readd(Body& b) {
        if (!b.inWorld) return;
        removeFromWorld(b);
        addToWorld(b);
    }
    // The pairs vanish from the record of the last step, so the next step makes no exit events for
    // them.
    void forgetPairs(BodyId id) {
        std::erase_if(pairs, [id](const PairKey& k) { return k.a == id || k.b == id; });
    }

    // A body without shapes turns like a half-metre ball.
    static btVector3 inertiaOf(const Body& b, float mass) {
        btVector3 inertia(0, 0, 0);
        // Zero mass is Bullet's mark for a body that forces do not move, and it goes with zero
        // inertia.
        if (mass <= 0.0f) return inertia;
        if (b.shapes.empty()) {
            // Two fifths of mass times radius squared, with a radius of 0.5: a mass of 10 gives 1
            // about each axis.
            float i = 0.4f * mass * 0.25f;
            return btVector3(i, i, i);
        }
        b.root->calculateLocalInertia(mass, inertia);
        return inertia;
    }
    void buildShapes(Body& b);
    void buildRigidBody(Body& b, const btTransform& objectPose, btVector3 v, btVector3 w);
    void rebuild(Body& b);
    void rebuildPairs();
};

void PhysicsWorld::Impl::buildShapes(Body& b) {
    // The old btRigidBody points at these shapes, so it must be gone or about to be replaced when
    // this runs. Shapes are dropped first, then the arrays that a mesh shape reads from.
    b.ownedShapes.clear();
    b.meshArray.reset();
    b.meshVertices.clear();
    b.meshIndices.clear();
    b.root = nullptr;
    b.compound = false;
    b.com = btVector3(0, 0, 0);

    // The centre of mass of a dynamic body sits at the volume-weighted centre of its
    // shapes, as players expect from colliders offset from the object's pivot.
    if (b.type == BodyType::Dynamic) {
        float total = 0.0f;
        Vec3 acc{};
        for (const ShapeDesc& s : b.shapes) {
            // The tiny minimum keeps flat or zero-sized shapes from dropping out; if all shapes
            // are flat, the result is the plain average of their centres.
            float v = std::max(shapeVolume(s), 1e-9f);
            acc += shapeCentre(s) * v;
            total += v;
        }
        // Example: a box of volume 3 at x = 0 and one of volume 1 at x = 4 put the centre at (0 *
        // 3 + 4 * 1) / 4 = 1.
        if (total > 0.0f) b.com = bt(acc / total);
    }

    // Builds one Bullet shape at its own origin and stores it in ownedShapes; position and
    // rotation are added by the caller through a compound. Validation lets sizes of zero through,
    // so each size is raised to at least 0.0001 here.
    auto makeConvex = [&](const ShapeDesc& s) -> btCollisionShape* {
        std::unique_ptr<btCollisionShape> shape;
        switch (s.type) {
            case ShapeType::Box: {
                btVector3 h(std::max(s.halfExtents.x, 1e-4f), std::max(s.halfExtents.y, 1e-4f),
                            std::max(s.halfExtents.z, 1e-4f));
                // Bullet keeps the margin inside the box and shrinks it for thin boxes.
                shape = std::make_unique<btBoxShape>(h);
                break;
            }
            case ShapeType::Sphere: shape = std::make_unique<btSphereShape>(std::max(s.radius, 1e-4f)); break;
            case ShapeType::Capsule: {
                float r = std::max(s.radius, 1e-4f);
                float cyl = std::max(0.0f, s.height - 2.0f * r);
                if (s.axis == 0) shape = std::make_unique<btCapsuleShapeX>(r, cyl);
                else if (s.axis == 2) shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
                else shape = std::make_unique<btCapsuleShape>(r, cyl);
                break;
            }
            case ShapeType::ConvexHull: {
                auto hull = std::make_unique<btConvexHullShape>();
                // Passing false puts off the bounds update, which then runs once after the last
                // point instead of once per point.
                for (const Vec3& v : s.mesh->vertices) hull->addPoint(bt(Vec3::scale(v, s.meshScale)), false);
                hull->recalcLocalAabb();
                hull->optimizeConvexHull();
                shape = std::move(hull);
                break;
            }
            // Yields a null shape. Validation allows a mesh only as the sole shape, and that case
            // is handled below without calling this lambda.
            case ShapeType::Mesh: break;
        }
        // Taken before the move; the shape itself stays at the same address when its owner pointer
        // goes into the vector.
        btCollisionShape* raw = shape.get();
        b.ownedShapes.push_back(std::move(shape));
        return raw;
    };

    // Pose and scale are baked into the vertices, so a mesh needs no compound around it and its
    // root is the mesh shape itself.
    if (b.shapes.size() == 1 && b.shapes[0].type == ShapeType::Mesh) {
        const ShapeDesc& s = b.shapes[0];
        const TriangleMesh& m = *s.mesh;
        b.meshVertices.reserve(m.vertices.size());
        Quat rot = s.rotation.normalized();
        for (const Vec3& v : m.vertices) b.meshVertices.push_back(s.center + rot * Vec3::scale(v, s.meshScale));
        b.meshIndices = m.indices;
        // A mirroring scale turns the triangles inside out; keep their front faces.
        if (s.meshScale.x * s.meshScale.y * s.meshScale.z < 0.0f) {
            for (std::size_t i = 0; i + 2 < b.meshIndices.size(); i += 3) std::swap(b.meshIndices[i + 1], b.meshIndices[i + 2]);
        }
        b.meshArray = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(b.meshIndices.size() / 3), b.meshIndices.data(), static_cast<int>(3 * sizeof(int)),
            static_cast<int>(b.meshVertices.size()), reinterpret_cast<btScalar*>(b.meshVertices.data()),
            static_cast<int>(sizeof(Vec3)));
        auto mesh = std::make_unique<btBvhTriangleMeshShape>(b.meshArray.get(), true);
        b.root = mesh.get();
        b.ownedShapes.push_back(std::move(mesh));
        return;
    }

    if (b.shapes.empty()) {
        // A real but empty shape, so that root is never null when the Bullet body is built.
        auto empty = std::make_unique<btEmptyShape>();
        b.root = empty.get();
        b.ownedShapes.push_back(std::move(empty));
        return;
    }
    if (b.shapes.size() == 1) {
        const ShapeDesc& s = b.shapes[0];
        // A dynamic body with one shape has its centre of mass at that shape's centre, so even an
        // offset box lands here unless it is rotated. Avoiding the compound saves a level of
        // tests. For static and kinematic bodies the centre of mass is zero, and an offset does
        // need the compound.
        if ((bt(s.center) - b.com).length2() < 1e-12f && nearIdentity(s.rotation)) {
            b.root = makeConvex(s);
            return;
        }
    }
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.shapes.size()));
    for (const ShapeDesc& s : b.shapes) {
        btCollisionShape* child = makeConvex(s);
        // Children are placed relative to the centre of mass, which is Bullet's origin: a shape at
        // (0, 1, 0) with the centre of mass at (0, 0.5, 0) sits at (0, 0.5, 0). Their order
        // matches b.shapes, so child index and part number agree.
        compound->addChildShape(btTransform(bt(s.rotation), bt(s.center) - b.com), child);
    }
    b.root = compound.get();
    b.compound = true;
    b.ownedShapes.push_back(std::move(compound));
}

// Needs root and com, so buildShapes() has to run first. The two velocities are used for dynamic
// bodies only.
void PhysicsWorld::Impl::buildRigidBody(Body& b, const btTransform& objectPose, btVector3 v, btVector3 w) {
    btTransform start = b.toBullet(objectPose);
    float mass = b.type == BodyType::Dynamic ? b.mass : 0.0f;
    btVector3 inertia = inertiaOf(b, mass);
    b.motion.reset();
    // Bullet reads a kinematic body's pose from its motion state at each step; that is where
    // moveKinematic() leaves its target.
    if (b.type == BodyType::Kinematic) b.motion = std::make_unique<btDefaultMotionState>(start);
    btRigidBody::btRigidBodyConstructionInfo info(mass, b.motion.get(), b.root, inertia);
    info.m_startWorldTransform = start;
    info.m_linearSleepingThreshold = kSleepThreshold;
    info.m_angularSleepingThreshold = kSleepThreshold;
    b.rb = std::make_unique<btRigidBody>(info);
    btRigidBody& rb = *b.rb;
    rb.setWorldTransform(start);
    // Bullet derives a kinematic body's velocity from the difference between these two transforms,
    // so they start out equal to give no false speed.
    rb.setInterpolationWorldTransform(start);
    rb.setUserPointer(&b);
    // The three indices are what pairAllowed() and QueryFilter read: layer, flags and group.
    rb.setUserIndex(b.layer);
    rb.setUserIndex2(b.flags());
    rb.setUserIndex3(static_cast<int>(b.group));
    int cf = rb.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (b.trigger) cf |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (b.type == BodyType::Kinematic) {
        cf |= btCollisionObject::CF_KINEMATIC_OBJECT;
        // A sleeping kinematic body would stop reading its motion state, so this one is kept
        // awake.
        rb.setActivationState(DISABLE_DEACTIVATION);
    }
    rb.setCollisionFlags(cf);
    if (b.type == BodyType::Dynamic) {
        // A factor of 0 cancels all change along that axis and 1 leaves it free. The axes are
        // those of the world.
        rb.setAngularFactor(btVector3(b.freezeRot[0] ? 0.f : 1.f, b.freezeRot[1] ? 0.f : 1.f, b.freezeRot[2] ? 0.f : 1.f));
        rb.setLinearFactor(btVector3(b.freezePos[0] ? 0.f : 1.f, b.freezePos[1] ? 0.f : 1.f, b.freezePos[2] ? 0.f : 1.f));
        if (!b.useGravity) {
            // Adding a body to the world gives it the world's gravity unless this flag is set, so
            // zeroing the gravity alone would not last.
            rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            rb.setGravity(btVector3(0, 0, 0));
        }
        applyDamping(b);
        rb.setLinearVelocity(v);
        rb.setAngularVelocity(w);
    }
}

// Recreates the Bullet body from the settings, keeping pose and motion.
void PhysicsWorld::Impl::rebuild(Body& b) {
    // Read before buildShapes() replaces the centre of mass, since the old offset is needed to get
    // the object's pose back from the old Bullet body. buildRigidBody() then applies the new
    // offset to the same pose.
    btTransform pose = b.objectPose();
    btVector3 v = b.rb->getLinearVelocity(), w = b.rb->getAngularVelocity();
    bool wasIn = b.inWorld;
    removeFromWorld(b);
    b.rb.reset();
    buildShapes(b);
    buildRigidBody(b, pose, v, w);
    if (wasIn) addToWorld(b);
}

// Pairs are filtered when the broadphase creates them; after the matrix changes all
// pairs are made again, in id order so the result stays deterministic.
void PhysicsWorld::Impl::rebuildPairs() {
    matrixDirty = false;
    for (auto& b : bodies) {
        // inWorld is left true on purpose: it tells the second loop which bodies to put back.
        if (b->inWorld) world.removeRigidBody(b->rb.get());
    }
    for (auto& b : bodies) {
        if (!b->inWorld) continue;
        world.addRigidBody(b->rb.get(), -1, -1);
        if (b->type != BodyType::Static) b->rb->activate(true);
    }
}

// ---------------------------------------------------------------------------
PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() { return impl_->world; }

void PhysicsWorld::setGravity(Vec3 g) {
    if (!finite(g)) {
        Log::write("physics: gravity must be finite");
        return;
    }
    impl_->world.setGravity(bt(g));
    for (auto& b : impl_->bodies) {
        if (b->type == BodyType::Dynamic && b->inWorld) b->rb->activate(true);
    }
}
Vec3 PhysicsWorld::gravity() const { return ev(impl_->world.getGravity()); }

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
    if (!layerOk(a) || !layerOk(b)) {
        Log::write("physics: ignoreLayerCollision: layers must be 0..31, got " + std::to_string(a) + " and " +
                   std::to_string(b));
        return;
    }
    std::uint32_t* m = impl_->matrix;
    std::uint32_t oldA = m[a], oldB = m[b];
    if (ignore) {
        // Both rows change together, so the matrix stays symmetric. Ignoring layers 3 and 5 clears
        // bit 5 of row 3 and bit 3 of row 5.
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    } else {
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    }
    // Repeating a setting that already holds does not cost a rebuild of all pairs.
    if (m[a] != oldA || m[b] != oldB) impl_->matrixDirty = true;
}

bool PhysicsWorld::getIgnoreLayerCollision(int a, int b) const {
    if (!layerOk(a) || !layerOk(b)) return false;
    return ((impl_->matrix[a] >> b) & 1u) == 0;
}

// ---- bodies -----------------------------------------------------------------
static bool validateShapes(const std::vector<ShapeDesc>& shapes, BodyType type, std::string& error) {
    // Stops at the first bad shape and names its index, so the message describes one problem at a
    // time.
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const ShapeDesc& s = shapes[i];
        std::string where = "shape " + std::to_string(i) + ": ";
        if (!finite(s.center) || !finite(s.rotation)) {
            error = where + "centre and rotation must be finite";
            return false;
        }
        const PhysicsMaterial& m = s.material;
        // Finiteness is tested first because a NaN compares false with everything and would slip
        // past a plain "less than zero".
        if (!finite(m.friction) || m.friction < 0.0f) {
            error = where + "friction must be >= 0, got " + num(m.friction);
            return false;
        }
        if (!finite(m.bounciness) || m.bounciness < 0.0f || m.bounciness > 1.0f) {
            error = where + "bounciness must be within 0..1, got " + num(m.bounciness);
            return false;
        }
        switch (s.type) {
            case ShapeType::Box:
                // Zero is allowed; buildShapes() raises it to a small positive size.
                if (!finite(s.halfExtents) || s.halfExtents.x < 0 || s.halfExtents.y < 0 || s.halfExtents.z < 0) {
                    error = where + "box size must not be negative";
                    return false;
                }
                break;
            case ShapeType::Sphere:
                if (!finite(s.radius) || s.radius < 0) {
                    error = where + "sphere radius must not be negative, got " + num(s.radius);
                    return false;
                }
                break;
            case ShapeType::Capsule:
                if (!finite(s.radius) || s.radius < 0) {
                    error = where + "capsule radius must not be negative, got " + num(s.radius);
                    return false;
                }
                if (!finite(s.height) || s.height < 0) {
                    error = where + "capsule height must not be negative, got " + num(s.height);
                    return false;
                }
                if (s.axis < 0 || s.axis > 2) {
                    error = where + "capsule direction must be 0, 1 or 2, got " + std::to_string(s.axis);
                    return false;
                }
                break;
            case ShapeType::Mesh: {
                if (type == BodyType::Dynamic) {
                    error = where + "a triangle mesh cannot be dynamic";
                    return false;
                }
                if (shapes.size() != 1) {
                    error = where + "a triangle mesh must be the body's only shape";
                    return false;
                }
                if (!s.mesh || s.mesh->indices.size() < 3 || s.mesh->indices.size() % 3 != 0) {
                    error = where + "a triangle mesh needs a multiple of 3 indices (at least 3)";
                    return false;
                }
                if (!finite(s.meshScale)) {
                    error = where + "mesh scale must be finite";
                    return false;
                }
                for (const Vec3& v : s.mesh->vertices) {
                    if (!finite(v)) {
                        error = where + "mesh vertices must be finite";
                        return false;
                    }
                }
                // Bullet follows these indices into the vertex array without checking them, so one
                // out of range would read foreign memory.
                int n = static_cast<int>(s.mesh->vertices.size());
                for (std::size_t k = 0; k < s.mesh->indices.size(); ++k) {
                    int idx = s.mesh->indices[k];
                    if (idx < 0 || idx >= n) {
                        error = where + "mesh index " + std::to_string(k) + " is " + std::to_string(idx) +
                                ", outside 0.." + std::to_string(n - 1);
                        return false;
                    }
                }
                break;
            }
            case ShapeType::ConvexHull: {
                if (!s.mesh || s.mesh->vertices.empty()) {
                    error = where + "a convex hull needs at least one vertex";
                    return false;
                }
                if (!finite(s.meshScale)) {
                    error = where + "mesh scale must be finite";
                    return false;
                }
                for (const Vec3& v : s.mesh->vertices) {
                    if (!finite(v)) {
                        error = where + "mesh vertices must be finite";
                        return false;
                    }
                }
                break;
            }
        }
    }
    return true;
}

// Changes nothing, so it can be used to try out a description before a body exists, as
// PhysicsSystem does when it binds a collider.
bool PhysicsWorld::validate(const BodyDesc& d, std::string& error) {
    if (!layerOk(d.layer)) {
        error = "layer must be 0..31, got " + std::to_string(d.layer);
        return false;
    }
    if (!finite(d.position) || !finite(d.rotation)) {
        error = "position and rotation must be finite";
        return false;
    }
    // Mass is checked for dynamic bodies only. Others may carry a bad value, which is why
    // setType() checks it again.
    if (d.type == BodyType::Dynamic && (!finite(d.mass) || d.mass <= 0.0f)) {
        error = "mass of a dynamic body must be > 0, got " + num(d.mass);
        return false;
    }
    if (!finite(d.drag) || d.drag < 0.0f) {
        error = "drag must be >= 0, got " + num(d.drag);
        return false;
    }
    if (!finite(d.angularDrag) || d.angularDrag < 0.0f) {
        error = "angular drag must be >= 0, got " + num(d.angularDrag);
        return false;
    }
    if (!finite(d.velocity) || !finite(d.angularVelocity)) {
        error = "velocities must be finite";
        return false;
    }
    return validateShapes(d.shapes, d.type, error);
}

BodyId PhysicsWorld::addBody(const BodyDesc& d, std::string* errorOut) {
    std::string error;
    if (!validate(d, error)) {
        Log::write("physics: body rejected: " + error);
        if (errorOut) *errorOut = error;
        return kNoBody;
    }
    auto body = std::make_unique<Body>();
    Body& b = *body;
    // Taken after validation, so a refused description uses up no id.
    b.id = impl_->nextId++;
    b.type = d.type;
    b.layer = d.layer;
    b.enabled = d.enabled;
    b.trigger = d.isTrigger;
    b.mass = d.mass;
    b.drag = d.drag;
    b.angularDrag = d.angularDrag;
    b.useGravity = d.useGravity;
    for (int i = 0; i < 3; ++i) {
        b.freezeRot[i] = d.freezeRotation[i];
        b.freezePos[i] = d.freezePosition[i];
    }
    b.user = d.user;
    b.group = d.group;
    b.shapes = d.shapes;
    // Shapes come first because the Bullet body needs the root shape and the centre of mass.
    impl_->buildShapes(b);
    impl_->buildRigidBody(b, bt(d.position, d.rotation), bt(d.velocity), bt(d.angularVelocity));
    // New ids are the highest so far, so appending keeps the list sorted for find(). The Body
    // lives on the heap, so b stays valid after its owner pointer has moved.
    impl_->bodies.push_back(std::move(body));
    impl_->addToWorld(b);
    return b.id;
}

void PhysicsWorld::removeBody(BodyId id) {
    Body* b = impl_->find(id);
    if (!b) return;
    impl_->removeFromWorld(*b);
    // The pairs are dropped silently: removing a body gives its partners no exit event.
    impl_->forgetPairs(id);
    std::erase_if(impl_->bodies, [id](const std::unique_ptr<Body>& p) { return p->id == id; });
}

bool PhysicsWorld::exists(BodyId id) const { return impl_->find(id) != nullptr; }
std::size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }

void PhysicsWorld::setEnabled(BodyId id, bool on) {
    Body* b = impl_->find(id);
    if (!b || b->enabled == on) return;
    // A disabled body keeps its id, settings and Bullet object and can be changed meanwhile; it is
    // merely absent from the simulation and from queries.
    b->enabled = on;
    if (on) {
        impl_->addToWorld(*b);
    } else {
        impl_->removeFromWorld(*b);
        // As with removal, no exit events follow. When the body is enabled again, whatever it
        // touches is reported as newly entered.
        impl_->forgetPairs(id);
    }
}
bool PhysicsWorld::enabled(BodyId id) const {
    Body* b = impl_->find(id);
    return b && b->enabled;
}

void PhysicsWorld::setLayer(BodyId id, int layer) {
    Body* b = impl_->find(id);
    if (!b) return;
    if (!layerOk(layer)) {
        Log::write("physics: layer must be 0..31, got " + std::to_string(layer));
        return;
    }
    if (b->layer == layer) return;
    b->layer = layer;
    b->rb->setUserIndex(layer);
    // Pairs are filtered when they are created, so the body has to leave and return for the new
    // layer to count.
    impl_->readd(*b);
}
int PhysicsWorld::layer(BodyId id) const {
    Body* b = impl_->find(id);
    return b ? b->layer : 0;
}

void PhysicsWorld::setTrigger(BodyId id, bool trigger) {
    Body* b = impl_->find(id);
    if (!b || b->trigger == trigger) return;
    b->trigger = trigger;
    // The response flag and the filter flags are set while the Bullet body is built. The
    // remembered pairs stay, so partners still in touch get an exit of the old kind and an enter
    // of the new one at the next step.
    impl_->rebuild(*b);
}
bool PhysicsWorld::isTrigger(BodyId id) const {
    Body* b = impl_->find(id);
    return b && b->trigger;
}

bool PhysicsWorld::setType(BodyId id, BodyType type, std::string* errorOut) {
    Body* b = impl_->find(id);
    if (!b) return false;
    if (b->type == type) return true;
    std::string error;
    bool ok = true;
    // Written as a negated test so that NaN fails too. addBody() does not check the mass of static
    // and kinematic bodies, so the stored value may be unusable.
    if (type == BodyType::Dynamic && !(b->mass > 0.0f)) {
        error = "mass of a dynamic body must be > 0";
        ok = false;
    } else {
        // Catches a triangle mesh that would become dynamic.
        ok = validateShapes(b->shapes, type, error);
    }
    if (!ok) {
        Log::write("physics: body type change rejected: " + error);
        if (errorOut) *errorOut = error;
        return false;
    }
    b->type = type;
    // The centre of mass is used for dynamic bodies only, so switching type can move Bullet's
    // origin; rebuild() keeps the object's pose the same through that.
    impl_->rebuild(*b);
    return true;
}
BodyType PhysicsWorld::type(BodyId id) const {
    Body* b = impl_->find(id);
    return b ? b->type : BodyType::Static;
}

bool PhysicsWorld::setShapes(BodyId id, std::vector<ShapeDesc> shapes, std::string* errorOut) {
    Body* b = impl_->find(id);
    if (!b) return false;
    std::string error;
    // All or nothing: one bad shape leaves the old set in place.
    if (!validateShapes(shapes, b->type, error)) {
        Log::write("physics: shapes rejected: " + error);
        if (errorOut) *errorOut = error;
        return false;
    }
    bool renumbered = shapes.size() != b->shapes.size();
    b->shapes = std::move(shapes);
    impl_->rebuild(*b);
    // With a different number of shapes, an old part number could name another shape. Forgetting
    // the pairs makes shapes still touching appear as new at the next step. With an equal count
    // the pairs are kept and go on as stay events.
    if (renumbered) impl_->forgetPairs(id);
    return true;
}
int PhysicsWorld::shapeCount(BodyId id) const {
    Body* b = impl_->find(id);
    return b ? static_cast<int>(b->shapes.size()) : 0;
}

void PhysicsWorld::setMaterial(BodyId id, int part, const PhysicsMaterial& m) {
    Body* b = impl_->find(id);
    if (!b || part < 0 || part >= static_cast<int>(b->shapes.size())) return;
    // Phrased with negations so that NaN is refused as well.
    if (!(m.friction >= 0.0f) || !(m.bounciness >= 0.0f && m.bounciness <= 1.0f)) {
        Log::write("physics: material rejected: friction must be >= 0 and bounciness within 0..1");
        return;
    }
    b->shapes[static_cast<std::size_t>(part)].material = m;
    // Existing contact points keep their combined values; refresh them.
    int n = impl_->dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* pm = impl_->dispatcher.getManifoldByIndexInternal(i);
        // Cleared points are found again at the next step, and onContactAdded() then combines them
        // with the new material.
        if (pm->getBody0() == b->rb.get() || pm->getBody1() == b->rb.get()) pm->clearManifold();
    }
}

void PhysicsWorld::setGroup(BodyId id, std::uint32_t group) {
    Body* b = impl_->find(id);
    if (!b || b->group == group) return;
    b->group = group;
    b->rb->setUserIndex3(static_cast<int>(group));
    impl_->readd(*b);
}

std::uint64_t PhysicsWorld::userData(BodyId id) const {
    Body* b = impl_->find(id);
    return b ? b->user : 0;
}
std::uint64_t PhysicsWorld::shapeUserData(BodyId id, int part) const {
    Body* b = impl_->find(id);
    // 0 stands for "no such shape", which colliderOf() in PhysicsSystem passes on as a null
    // collider.
    if (!b || part < 0 || part >= static_cast<int>(b->shapes.size())) return 0;
    return b->shapes[static_cast<std::size_t>(part)].user;
}
void PhysicsWorld::setShapeUserData(BodyId id, int part, std::uint64_t user) {
    Body* b = impl_->find(id);
    if (!b || part < 0 || part >= static_cast<int>(b->shapes.size())) return;
    b->shapes[static_cast<std::size_t>(part)].user = user;
}

void PhysicsWorld::setMass(BodyId id, float mass) {
    Body* b = impl_->find(id);
    if (!b) return;
    if (!finite(mass) || mass <= 0.0f) {
        Log::write("physics: mass must be > 0, got " + num(mass));
        return;
    }
    // Kept for static and kinematic bodies too, so the mass is ready if the body later turns
    // dynamic.
    b->mass = mass;
    if (b->type != BodyType::Dynamic) return;
    b->rb->setMassProps(mass, Impl::inertiaOf(*b, mass));
    // Recomputes the world-space inertia from the new local one right away, so a torque applied
    // before the next step already uses it.
    b->rb->updateInertiaTensor();
}
float PhysicsWorld::mass(BodyId id) const {
    Body* b = impl_->find(id);
    return b ? b->mass : 0.0f;
}

void PhysicsWorld::setDrag(BodyId id, float drag) {
    Body* b = impl_->find(id);
    // Bad values are ignored without a log entry, unlike in setMass().
    if (!b || !finite(drag) || drag < 0.0f) return;
    b->drag = drag;
    impl_->applyDamping(*b);
}
float PhysicsWorld::drag(BodyId id) const {
    Body* b = impl_->find(id);
    return b ? b->drag : 0.0f;
}
void PhysicsWorld::setAngularDrag(BodyId id, float drag) {
    Body* b = impl_->find(id);
    if (!b || !finite(drag) || drag < 0.0f) return;
    b->angularDrag = drag;
    impl_->applyDamping(*b);
}
float PhysicsWorld::angularDrag(BodyId id) const {
    Body* b = impl_->find(id);
    return b ? b->angularDrag : 0.0f;
}

void PhysicsWorld::setUseGravity(BodyId id, bool use) {
    Body* b = impl_->find(id);
    if (!b || b->useGravity == use) return;
    b->useGravity = use;
    if (b->type != BodyType::Dynamic) return;
    btRigidBody& rb = *b->rb;
    if (use) {
        // Bullet stores gravity per body. The flag governs what the world hands out later, while
        // setGravity() changes what acts now, so both are needed.
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(impl_->world.getGravity());
    } else {
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    }
    // A body asleep on the ground or in the air would otherwise not react to the change.
    rb.activate(true);
}
bool PhysicsWorld::useGravity(BodyId id) const {
    Body* b = impl_->find(id);
    return b && b->useGravity;
}

void PhysicsWorld::setFreezeRotation(BodyId id, bool x, bool y, bool z) {
    Body* b = impl_->find(id);
    if (!b) return;
    b->freezeRot[0] = x;
    b->freezeRot[1] = y;
    b->freezeRot[2] = z;
    // The settings are stored for all types but reach Bullet only on dynamic bodies;
    // buildRigidBody() applies them if the type changes later.
    if (b->type == BodyType::Dynamic) b->rb->setAngularFactor(btVector3(x ? 0.f : 1.f, y ? 0.f : 1.f, z ? 0.f : 1.f));
}
void PhysicsWorld::setFreezePosition(BodyId id, bool x, bool y, bool z) {
    Body* b = impl_->find(id);
    if (!b) return;
    b->freezePos[0] = x;
    b->freezePos[1] = y;
    b->freezePos[2] = z;
    if (b->type == BodyType::Dynamic) b->rb->setLinearFactor(btVector3(x ? 0.f : 1.f, y ? 0.f : 1.f, z ? 0.f : 1.f));
}

// Puts the body at the new pose at once, without passing through the space between and without
// giving it speed.
void PhysicsWorld::setTransform(BodyId id, Vec3 p, Quat q) {
    Body* b = impl_->find(id);
    if (!b) return;
    if (!finite(p) || !finite(q)) {
        Log::write("physics: transform must be finite");
        return;
    }
    btTransform t = b->toBullet(bt(p, q));
    btRigidBody& rb = *b->rb;
    // Whatever rests on this body may lose its support, so it is woken while the contacts are
    // still known.
    if (b->inWorld && b->type != BodyType::Dynamic) impl_->wakeTouching(*b);
    rb.setWorldTransform(t);
    // Both transforms change together, so Bullet does not take the jump for movement.
    rb.setInterpolationWorldTransform(t);
    // Without this the next step would read the old pose from the motion state and move the body
    // back.
    if (b->motion) b->motion->setWorldTransform(t);
    if (b->type == BodyType::Kinematic) {
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
    }
    if (b->type == BodyType::Dynamic) rb.activate(true);
    // Bullet was told not to refresh the bounds of inactive bodies at each step, so a moved static
    // body would still be looked for in its old place.
    if (b->inWorld) impl_->world.updateSingleAabb(&rb);
}

void PhysicsWorld::moveKinematic(BodyId id, Vec3 p, Quat q) {
    Body* b = impl_->find(id);
    if (!b) return;
    if (b->type != BodyType::Kinematic) {
        setTransform(id, p, q);
        return;
    }
    if (!finite(p) || !finite(q)) {
        Log::write("physics: transform must be finite");
        return;
    }
    // Only the target is written. The next step moves the body there and gives it the matching
    // velocity, so it pushes what it meets: 0.1 m in a step of 0.02 s counts as 5 m/s.
    b->motion->setWorldTransform(b->toBullet(bt(p, q)));
}

Vec3 PhysicsWorld::position(BodyId id) const {
    Body* b = impl_->find(id);
    return b ? ev(b->objectPose().getOrigin()) : Vec3{};
}
Quat PhysicsWorld::rotation(BodyId id) const {
    Body* b = impl_->find(id);
    return b ? eq(b->objectPose().getRotation()) : Quat{};
}
Vec3 PhysicsWorld::worldCenterOfMass(BodyId id) const {
    Body* b = impl_->find(id);
    return b ? ev(b->rb->getCenterOfMassPosition()) : Vec3{};
}

void PhysicsWorld::setVelocity(BodyId id, Vec3 v) {
    Body* b = impl_->find(id);
    if (!b || b->type != BodyType::Dynamic || !finite(v)) return;
    b->rb->setLinearVelocity(bt(v));
    // A zero velocity does not wake a sleeping body, so clearing the speed of something at rest
    // leaves it at rest.
    if (v.sqrLength() > 0.0f) b->rb->activate(true);
}
Vec3 PhysicsWorld::velocity(BodyId id) const {
    Body* b = impl_->find(id);
    return b ? ev(b->rb->getLinearVelocity()) : Vec3{};
}
void PhysicsWorld::setAngularVelocity(BodyId id, Vec3 w) {
    Body* b = impl_->find(id);
    if (!b || b->type != BodyType::Dynamic || !finite(w)) return;
    b->rb->setAngularVelocity(bt(w));
    if (w.sqrLength() > 0.0f) b->rb->activate(true);
}
Vec3 PhysicsWorld::angularVelocity(BodyId id) const {
    Body* b = impl_->find(id);
    return b ? ev(b->rb->getAngularVelocity()) : Vec3{};
}

void PhysicsWorld::addForce(BodyId id, Vec3 f, ForceMode mode) {
    Body* b = impl_->find(id);
    if (!b || b->type != BodyType::Dynamic || !finite(f) || f.sqrLength() == 0.0f) return;
    btRigidBody& rb = *b->rb;
    btVector3 v = bt(f);
    // Multiplying by the mass cancels Bullet's division by it. With f = 10, mass 2 and a step of
    // 0.02, the speed gained is 0.1 for Force, 0.2 for Acceleration, 5 for Impulse and 10 for
    // VelocityChange. The first two act during the next step, the last two at once.
    switch (mode) {
        case ForceMode::Force: rb.applyCentralForce(v); break;
        case ForceMode::Acceleration: rb.applyCentralForce(v * b->mass); break;
        case ForceMode::Impulse: rb.applyCentralImpulse(v); break;
        case ForceMode::VelocityChange: rb.applyCentralImpulse(v * b->mass); break;
    }
    rb.activate(true);
}

void PhysicsWorld::addForceAtPosition(BodyId id, Vec3 f, Vec3 point, ForceMode mode) {
    Body* b = impl_->find(id);
    if (!b || b->type != BodyType::Dynamic || !finite(f) || !finite(point) || f.sqrLength() == 0.0f) return;
    btRigidBody& rb = *b->rb;
    btVector3 v = bt(f);
    // Bullet wants the offset from the centre of mass, not from the object's origin; the further
    // off the line of force passes, the more the body spins.
    btVector3 rel = bt(point) - rb.getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force: rb.applyForce(v, rel); break;
        case ForceMode::Acceleration: rb.applyForce(v * b->mass, rel); break;
        case ForceMode::Impulse: rb.applyImpulse(v, rel); break;
        case ForceMode::VelocityChange: rb.applyImpulse(v * b->mass, rel); break;
    }
    rb.activate(true);
}

void PhysicsWorld::addTorque(BodyId id, Vec3 t, ForceMode mode) {
    Body* b = impl_->find(id);
    if (!b || b->type != BodyType::Dynamic || !finite(t) || t.sqrLength() == 0.0f) return;
    btRigidBody& rb = *b->rb;
    btVector3 v = bt(t);
    switch (mode) {
        case ForceMode::Force: rb.applyTorque(v); break;
        case ForceMode::Impulse: rb.applyTorqueImpulse(v); break;
        // The mass-free modes change angular velocity directly, whatever the inertia.
        case ForceMode::Acceleration:
            // The change is made right here and not during the step, so the acceleration is
            // multiplied by the length of the last step: 10 rad/s² at 0.02 s adds 0.2 rad/s. The
            // angular factor keeps frozen axes still.
            rb.setAngularVelocity(rb.getAngularVelocity() + v * rb.getAngularFactor() * impl_->lastStep);
            break;
        case ForceMode::VelocityChange:
            rb.setAngularVelocity(rb.getAngularVelocity() + v * rb.getAngularFactor());
            break;
    }
    rb.activate(true);
}

void PhysicsWorld::addExplosionForce(BodyId id, float force, Vec3 position, float radius, float upwardsModifier,
                                     ForceMode mode) {
    Body* b = impl_->find(id);
    if (!b || b->type != BodyType::Dynamic || !finite(force) || !finite(position) || !finite(radius) ||
        !finite(upwardsModifier))
        return;
    btRigidBody& rb = *b->rb;
    btVector3 lo, hi;
    rb.getAabb(lo, hi);
    btVector3 p = bt(position);
    // The point of the body's bounding box nearest to the blast. If the blast lies inside the box,
    // this is the blast point itself and the distance is 0.
    btVector3 nearest(std::clamp(p.x(), lo.x(), hi.x()), std::clamp(p.y(), lo.y(), hi.y()),
                      std::clamp(p.z(), lo.z(), hi.z()));
    float dist = (nearest - p).length();
    float scale = 1.0f;
    // The force falls off in a straight line: with radius 10 and the nearest point 4 away, 0.6 of
    // it remains. A radius of zero or less means full force at any distance.
    if (radius > 0.0f) {
        if (dist > radius) return;
        scale = 1.0f - dist / radius;
    }
    // The direction is taken from a point lowered by upwardsModifier, which tilts the push
    // upwards. The distance and the falloff still use the real position.
    btVector3 from = p - btVector3(0, upwardsModifier, 0);
    btVector3 dir = rb.getCenterOfMassPosition() - from;
    // A centre of mass right on that point gives no direction, so the body is pushed straight up.
    dir = dir.length2() > 1e-12f ? dir.normalized() : btVector3(0, 1, 0);
    addForce(id, ev(dir * (force * scale)), mode);
}

bool PhysicsWorld::isSleeping(BodyId id) const {
    Body* b = impl_->find(id);
    return b && b->type == BodyType::Dynamic && b->rb->getActivationState() == ISLAND_SLEEPING;
}
void PhysicsWorld::wakeUp(BodyId id) {
    Body* b = impl_->find(id);
    if (b && b->type == BodyType::Dynamic) b->rb->activate(true);
}
void PhysicsWorld::sleep(BodyId id) {
    Body* b = impl_->find(id);
    if (!b || b->type != BodyType::Dynamic) return;
    // Speeds are cleared so the body does not resume its old motion when something wakes it.
    b->rb->setLinearVelocity(btVector3(0, 0, 0));
    b->rb->setAngularVelocity(btVector3(0, 0, 0));
    b->rb->setActivationState(ISLAND_SLEEPING);
}

// ---- simulation ---------------------------------------------------------------
void PhysicsWorld::step(float dt) {
    Impl& w = *impl_;
    // Cleared before dt is checked, so a refused step leaves no events from an earlier one to be
    // read twice.
    events_.clear();
    eventContacts_.clear();
    if (!(dt > 0.0f) || !finite(dt)) return;
    // Must come before the simulation so that the step already follows the new layer rules.
    if (w.matrixDirty) w.rebuildPairs();
    // Damping values are fitted to one step length and would give a different drag with another.
    if (dt != w.dampingStep) {
        w.dampingStep = dt;
        for (auto& b : w.bodies) {
            if (b->type == BodyType::Dynamic) w.applyDamping(*b);
        }
    }
    w.lastStep = dt;
    for (auto& b : w.bodies) {
        b->stepStartVelocity = b->type == BodyType::Dynamic ? b->rb->getLinearVelocity() : btVector3(0, 0, 0);
    }
    // Zero substeps makes Bullet advance by exactly dt in a single step, with no time carried over
    // and no interpolation.
    w.world.stepSimulation(dt, 0, dt);

    // Touching pairs from the contact manifolds.
    w.raw.clear();
    std::uint32_t seq = 0;
    int n = w.dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = w.dispatcher.getManifoldByIndexInternal(i);
        int count = m->getNumContacts();
        if (count == 0) continue;
        const Body* b0 = bodyOf(m->getBody0());
        const Body* b1 = bodyOf(m->getBody1());
        if (!b0 || !b1 || !b0->inWorld || !b1->inWorld) continue;
        bool trigger = b0->trigger || b1->trigger;
        // Triggers need real overlap, while collisions count within a small gap: shapes 0.005
        // apart collide in the events but do not trigger.
        float limit = trigger ? 0.0f : kContactOffset;
        // The lower id becomes side a, so the key does not depend on how Bullet stores the pair.
        // Parts and normal are exchanged along with the ids.
        bool swap = b1->id < b0->id;
        for (int j = 0; j < count; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > limit) continue;
            int p0 = b0->clampPart(pt.m_index0), p1 = b1->clampPart(pt.m_index1);
            Impl::RawContact rc;
            rc.key = swap ? Impl::PairKey{b1->id, p1, b0->id, p0, trigger} : Impl::PairKey{b0->id, p0, b1->id, p1, trigger};
            rc.seq = seq++;
            // Bullet's normal points from its second body to its first. Negating it after a swap
            // keeps the rule that normals point from b to a.
            btVector3 normal = swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB;
            // The reported point lies midway between the two surfaces, and the separation is
            // negative when they penetrate.
            rc.cp = {ev((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f), ev(normal), pt.getDistance()};
            w.raw.push_back(rc);
            if (trigger) break;  // a trigger pair needs no points
        }
    }
    // Brings the points of one pair together and puts the pairs in the same order as the stored
    // list, which the merge below relies on.
    std::sort(w.raw.begin(), w.raw.end(), [](const Impl::RawContact& x, const Impl::RawContact& y) {
        if (!(x.key == y.key)) return x.key < y.key;
        return x.seq < y.seq;
    });

    auto velocityOf = [&](BodyId id) -> btVector3 {
        const Body* b = w.find(id);
        if (!b) return btVector3(0, 0, 0);
        // Dynamic bodies report the speed from before the step. A kinematic body's speed is the
        // one Bullet derived from its movement during the step.
        if (b->type == BodyType::Dynamic) return b->stepStartVelocity;
        if (b->type == BodyType::Kinematic) return b->rb->getLinearVelocity();
        return btVector3(0, 0, 0);
    };

    std::vector<Impl::PairKey> current = std::move(w.pairsNext);  // reused: no allocation once warm
    current.clear();
    roomFor(current, w.pairs.size() + 8);
    // Appends one event. Trigger and exit events carry neither velocity nor contacts. For others
    // the points are copied in one run, so the first index and the count describe them fully.
    auto emit = [&](const Impl::PairKey& k, ContactPhase phase, std::size_t rawBegin, std::size_t rawEnd) {
        ContactEvent e;
        e.phase = phase;
        e.trigger = k.trigger;
        e.a = k.a;
        e.partA = k.partA;
        e.b = k.b;
        e.partB = k.partB;
        if (!k.trigger && phase != ContactPhase::Exit) {
            e.relativeVelocity = ev(velocityOf(k.b) - velocityOf(k.a));
            e.firstContact = static_cast<std::uint32_t>(eventContacts_.size());
            for (std::size_t r = rawBegin; r < rawEnd; ++r) eventContacts_.push_back(w.raw[r].cp);
            e.contactCount = static_cast<std::uint32_t>(rawEnd - rawBegin);
        }
        events_.push_back(e);
    };

    std::size_t prev = 0;
    std::size_t r = 0;
    // Merges two sorted lists, the pairs touching now and those of the previous step. A pair found
    // only in the old list has ended, one only in the new list has begun, and one in both goes on.
    // Old {A, C} and new {B, C} give exit A, enter B, stay C.
    while (r < w.raw.size() || prev < w.pairs.size()) {
        if (r < w.raw.size()) {
            const Impl::PairKey& k = w.raw[r].key;
            while (prev < w.pairs.size() && w.pairs[prev] < k) {
                const Impl::PairKey& gone = w.pairs[prev++];
                // If either body has been removed there is nobody left to report on, so no exit is
                // made.
                if (w.find(gone.a) && w.find(gone.b)) emit(gone, ContactPhase::Exit, 0, 0);
            }
            // All points with the same key form one event, even if they come from different
            // manifolds.
            std::size_t end = r;
            while (end < w.raw.size() && w.raw[end].key == k) ++end;
            bool had = prev < w.pairs.size() && w.pairs[prev] == k;
            if (had) ++prev;
            emit(k, had ? ContactPhase::Stay : ContactPhase::Enter, r, end);
            current.push_back(k);
            r = end;
        } else {
            const Impl::PairKey& gone = w.pairs[prev++];
            if (w.find(gone.a) && w.find(gone.b)) emit(gone, ContactPhase::Exit, 0, 0);
        }
    }
    // The new list becomes the reference for the next step, and the old one's storage is kept for
    // building the list after it.
    w.pairs.swap(current);
    w.pairsNext = std::move(current);
}

// ---- queries ------------------------------------------------------------------
namespace {

QueryFilter makeFilter(std::uint32_t mask, QueryTriggerInteraction q, bool global) {
    bool triggers = q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && global);
    return {mask, triggers};
}

// Normalises the direction and clamps the length; false when nothing can be hit.
bool prepareCast(Vec3& dir, float& maxDistance) {
    if (!finite(dir)) return false;
    float len = dir.length();
    if (len < 1e-8f) return false;
    // With a direction of unit length, a hit fraction times the cast length is the distance in
    // world units.
    dir = dir / len;
    if (std::isnan(maxDistance) || maxDistance <= 0.0f) return false;
    // Also turns the infinite length callers may pass into a finite end point, which Bullet needs.
    maxDistance = std::min(maxDistance, kMaxQueryDistance);
    return true;
}

PhysicsHit toHit(const RawHit& h, float length, Vec3 dir) {
    const Body* b = bodyOf(h.obj);
    PhysicsHit out;
    out.body = b ? b->id : kNoBody;
    out.part = h.part;
    out.user = (b && !b->shapes.empty()) ? b->shapes[static_cast<std::size_t>(b->clampPart(h.part))].user : 0;
    // A sweep that began inside the shape has no entry point: the point stays zero and the normal
    // faces back along the cast.
    if (h.startOverlap) {
        out.point = {};
        out.normal = -dir;
        out.distance = 0.0f;
    } else {
        out.point = ev(h.point);
        out.normal = ev(h.normal.length2() > 0 ? h.normal.normalized() : h.normal);
        // The fraction is relative to the whole cast: 0.25 of a 20 m cast is 5 m.
        out.distance = h.fraction * length;
    }
    return out;
}

int sortHits(std::vector<RawHit>& raw, float length, Vec3 dir, std::vector<PhysicsHit>& out) {
    out.clear();
    out.reserve(raw.size());
    for (const RawHit& h : raw) out.push_back(toHit(h, length, dir));
    // Equal distances are ordered by body and then part, so the result does not depend on the
    // order in which Bullet found the hits.
    std::sort(out.begin(), out.end(), [](const PhysicsHit& a, const PhysicsHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        if (a.body != b.body) return a.body < b.body;
        return a.part < b.part;
    });
    return static_cast<int>(out.size());
}

// height receives the distance between the two end centres, which is the cylinder length
// btCapsuleShape expects, without the caps. If both points coincide there is no direction to turn
// to; the rotation is identity and the capsule is in effect a sphere.
btTransform capsulePose(Vec3 p1, Vec3 p2, float& height) {
    Vec3 axis = p2 - p1;
    height = axis.length();
    Quat rot = height > 1e-6f ? Quat::fromToRotation(Vec3::up(), axis / height) : Quat::identity();
    return bt((p1 + p2) * 0.5f, rot);
}

}  // namespace

bool PhysicsWorld::raycast(Vec3 origin, Vec3 dir, PhysicsHit* hit, float maxDistance, std::uint32_t mask,
                           QueryTriggerInteraction q) const {
    if (!finite(origin) || !prepareCast(dir, maxDistance)) return false;
    btVector3 from = bt(origin), to = bt(origin + dir * maxDistance);
    ClosestRay cb(makeFilter(mask, q, queriesHitTriggers_));
    impl_->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    // The caller may pass null when only the yes or no matters.
    if (hit) {
        *hit = toHit({cb.m_collisionObject, cb.part, cb.m_closestHitFraction, from.lerp(to, cb.m_closestHitFraction),
                      cb.normal, false},
                     maxDistance, dir);
    }
    return true;
}

int PhysicsWorld::raycastAll(Vec3 origin, Vec3 dir, std::vector<PhysicsHit>& out, float maxDistance,
                             std::uint32_t mask, QueryTriggerInteraction q) const {
    out.clear();
    if (!finite(origin) || !prepareCast(dir, maxDistance)) return 0;
    btVector3 from = bt(origin), to = bt(origin + dir * maxDistance);
    // Sight lines probe every frame: the raw list keeps its storage between calls.
    std::vector<RawHit> raw = std::move(impl_->rayHits);
    AllRay cb(makeFilter(mask, q, queriesHitTriggers_), from, to, raw);
    impl_->world.rayTest(from, to, cb);
    const int n = sortHits(raw, maxDistance, dir, out);
    impl_->rayHits = std::move(raw);
    return n;
}

namespace {
// Gathers the bodies whose bounds the ray enters, without testing their shapes. raycastFirst()
// sorts these by entry point and then tests as few shapes as it can.
struct CollectEntries final : btBroadphaseRayCallback {
    QueryFilter filter;
    btVector3 from, to;
    std::vector<RayEntry>& out;
    CollectEntries(QueryFilter f, btVector3 a, btVector3 b, std::vector<RayEntry>& o) : filter(f), from(a), to(b), out(o) {
        btVector3 d = (to - from).normalized();
        // The slab test multiplies by one over the direction. A zero component gets a huge number
        // in its place, which avoids a division by zero.
        m_rayDirectionInverse.setValue(d[0] == 0 ? BT_LARGE_FLOAT : 1 / d[0], d[1] == 0 ? BT_LARGE_FLOAT : 1 / d[1],
                                       d[2] == 0 ? BT_LARGE_FLOAT : 1 / d[2]);
        m_signs[0] = m_rayDirectionInverse[0] < 0.0;
        m_signs[1] = m_rayDirectionInverse[1] < 0.0;
        m_signs[2] = m_rayDirectionInverse[2] < 0.0;
        m_lambda_max = d.dot(to - from);
    }
    bool process(const btBroadphaseProxy* p) override {
        if (!filter.pass(p)) return true;
        const auto* obj = static_cast<const btCollisionObject*>(p->m_clientObject);
        btVector3 bounds[2] = {p->m_aabbMin, p->m_aabbMax};
        btScalar tmin = 0;
        // Tested against the body's own bounds, which also yields the distance at which the ray
        // enters them.
        if (!btRayAabb2(from, m_rayDirectionInverse, m_signs, bounds, tmin, 0, m_lambda_max)) return true;
        // Stored as a fraction: entering at 5 m on a 20 m ray gives 0.25. The lower limit keeps
        // the division defined for a ray of no length.
        out.push_back({static_cast<float>(tmin / std::max(m_lambda_max, btScalar(1e-12))), obj});
        return true;
    }
};
// The nearest hit on one shape that skip lets through.
struct FirstRay final : btCollisionWorld::RayResultCallback {
    PhysicsWorld::SkipFn skip;
    void* context;
    btVector3 normal{0, 0, 0};
    int part = 0;
    FirstRay(PhysicsWorld::SkipFn s, void* c) : skip(s), context(c) {
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const Body* b = bodyOf(r.m_collisionObject);
        const int pt = partOf(r.m_collisionObject, r.m_localShapeInfo);
        // A skipped hit returns the current fraction, so the ray is not shortened and can still
        // reach what lies behind.
        if (skip && skip(b ? b->id : kNoBody, pt, context)) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        part = pt;
        return r.m_hitFraction;
    }
};
}  // namespace

namespace {
// A single shape's hits are all part 0; a compound's of convex children name the child.
bool skipsWhole(const btCollisionObject* obj, PhysicsWorld::SkipFn skip, void* context) {
    // True only when skip refuses each part this body could report, so leaving out its shape test
    // cannot lose a hit. Where the parts cannot be listed in advance the answer is false, and
    // FirstRay asks skip hit by hit instead.
    const Body* b = bodyOf(obj);
    const BodyId id = b ? b->id : kNoBody;
    if ((obj->getUserIndex2() & kFlagCompound) == 0) return skip(id, 0, context);
    const auto* shape = obj->getCollisionShape();
    if (!b || !shape || !shape->isCompound()) return false;
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    const int n = compound->getNumChildShapes();
    for (int i = 0; i < n; ++i) {
        const btCollisionShape* child = compound->getChildShape(i);
        if (!child || !child->isConvex()) return false;  // a mesh child's hits name triangles
    }
    for (int i = 0; i < n; ++i)
        if (!skip(id, i, context)) return false;
    return true;
}
}  // namespace

namespace {
// Squared distance between segments p1-q1 and p2-q2 (closest points of both segments).
btScalar segmentDistance2(const btVector3& p1, const btVector3& q1, const btVector3& p2, const btVector3& q2) {
    // Each segment is a start plus a parameter from 0 to 1 times its direction; s belongs to the
    // first and t to the second. The code solves for the nearest points of the endless lines, then
    // clamps. a and e are squared lengths, and a value near zero means that segment is a single
    // point.
    const btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const btScalar a = d1.dot(d1), e = d2.dot(d2), f = d2.dot(r);
    btScalar s = 0, t = 0;
    const btScalar eps = btScalar(1e-12);
    if (a <= eps && e <= eps) return r.dot(r);
    if (a <= eps) {
        t = btClamped(f / e, btScalar(0), btScalar(1));
    } else {
        const btScalar c = d1.dot(r);
        if (e <= eps) {
            s = btClamped(-c / a, btScalar(0), btScalar(1));
        } else {
            const btScalar b = d1.dot(d2), denom = a * e - b * b;
            // A denominator near zero means the segments are parallel. Any s is then as good a
            // start, and 0 is taken; t is worked out from it.
            s = denom > eps ? btClamped((b * f - c * e) / denom, btScalar(0), btScalar(1)) : btScalar(0);
            t = (b * s + f) / e;
            // When t leaves its range it is set to the nearer end and s is solved again for that
            // end. Example: (0,0,0)-(10,0,0) against (4,3,0)-(4,5,0) gives s = 0.4 and t = -1.5; t
            // becomes 0, s stays 0.4, and the squared distance is 9.
            if (t < 0) {
                t = 0;
                s = btClamped(-c / a, btScalar(0), btScalar(1));
            } else if (t > 1) {
                t = 1;
                s = btClamped((b - c) / a, btScalar(0), btScalar(1));
            }
        }
    }
    const btVector3 gap = (p1 + d1 * s) - (p2 + d2 * t);
    return gap.dot(gap);
}

// A ray that passes a sphere or capsule by more than its radius (with room for rounding)
// cannot hit it: no need for the iterative narrow-phase cast. Other shapes are tested.
bool rayClearlyMisses(const btVector3& from, const btVector3& to, const btCollisionObject* obj) {
    // Gives true only for a certain miss. False means "run the real test", not "hit", and is the
    // answer for all shape kinds not handled here.
    const btCollisionShape* shape = obj->getCollisionShape();
    if (!shape) return false;
    const btTransform& pose = obj->getWorldTransform();
    btVector3 a, b;
    btScalar radius;
    if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        radius = static_cast<const btSphereShape*>(shape)->getRadius();
        // A sphere is treated as a segment of no length, so spheres and capsules share the
        // distance test at the end.
        a = b = pose.getOrigin();
    } else if (shape->getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
        const auto* capsule = static_cast<const btCapsuleShape*>(shape);
        radius = capsule->getRadius();
        btVector3 axis(0, 0, 0);
        // The segment joins the centres of the two end caps; every point of the capsule lies
        // within the radius of it.
        axis[capsule->getUpAxis()] = capsule->getHalfHeight();
        a = pose * axis;
        b = pose * -axis;
    } else if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        // Slabs of the box (grown a little) in its own frame.
        const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin() * btScalar(1.01) +
                               btVector3(0.01f, 0.01f, 0.01f);
        const btTransform inv = pose.inverse();
        // The ray in the box's own frame, so that the box is aligned with the axes. Position p + d
        // * t runs from the ray's start at t = 0 to its end at t = 1.
        const btVector3 p = inv * from, d = inv * to - p;
        btScalar t0 = 0, t1 = 1;
        for (int i = 0; i < 3; ++i) {
            // The ray runs along this pair of faces. Starting outside them it can never get
            // between them; starting inside, this axis sets no limit.
            if (std::fabs(d[i]) < btScalar(1e-9)) {
                if (p[i] < -half[i] || p[i] > half[i]) return true;
                continue;
            }
            // Where the ray crosses the two faces of this axis. With half size 1 and a ray from x
            // = -5 to 5, these are 0.4 and 0.6. The box is hit only if the intervals of all three
            // axes share some t, so the loop ends as soon as t0 passes t1.
            btScalar ta = (-half[i] - p[i]) / d[i], tb = (half[i] - p[i]) / d[i];
            if (ta > tb) std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
            if (t0 > t1) return true;
        }
        return false;
    } else {
        return false;
    }
    // One percent and one centimetre of slack: a radius of 1 becomes 1.02, so rounding cannot
    // discard a grazing hit. Comparing squares saves the root.
    const btScalar room = radius * btScalar(1.01) + btScalar(0.01);
    return segmentDistance2(from, to, a, b) > room * room;
}
}  // namespace

bool PhysicsWorld::raycastFirst(Vec3 origin, Vec3 dir, PhysicsHit* hit, float maxDistance, std::uint32_t mask,
                                QueryTriggerInteraction q, SkipFn skip, void* context) const {
    if (!finite(origin) || !prepareCast(dir, maxDistance)) return false;
    btVector3 from = bt(origin), to = bt(origin + dir * maxDistance);
    // Moved out while in use, so a skip function that casts a ray itself starts with an empty list
    // and does not disturb this one.
    std::vector<RayEntry> entries = std::move(impl_->rayEntries);  // kept between calls
    entries.clear();
    CollectEntries collect(makeFilter(mask, q, queriesHitTriggers_), from, to, entries);
    impl_->world.getBroadphase()->rayTest(from, to, collect);
    // Nearest bounds first, so a hit found early ends the loop soon. Equal entries go by id, which
    // keeps the choice between equally near bodies repeatable.
    std::sort(entries.begin(), entries.end(), [](const RayEntry& a, const RayEntry& b) {
        if (a.t != b.t) return a.t < b.t;
        return bodyOf(a.obj)->id < bodyOf(b.obj)->id;
    });
    FirstRay cb(skip, context);
    btTransform fromT, toT;
    fromT.setIdentity();
    toT.setIdentity();
    fromT.setOrigin(from);
    toT.setOrigin(to);
    for (const RayEntry& e : entries) {
        // A shape cannot be hit before the ray enters its bounds. With a hit at 0.3, bounds
        // entered at 0.35 and all later ones cannot hold a nearer hit.
        if (e.t > cb.m_closestHitFraction) break;  // everything further starts beyond the hit
        // When skip passes over every part the shape's hits could name, its narrow-phase test
        // cannot change the answer: a shooter's or watcher's own body, first on every ray.
        if (skip && skipsWhole(e.obj, skip, context)) continue;
        // A cheap test that spares most near misses the exact one.
        if (rayClearlyMisses(from, to, e.obj)) continue;
        // Tests this one object; cb carries the best fraction from shape to shape, so only a
        // nearer hit replaces the stored one.
        btCollisionWorld::rayTestSingle(fromT, toT, const_cast<btCollisionObject*>(e.obj), e.obj->getCollisionShape(),
                                        e.obj->getWorldTransform(), cb);
    }
    impl_->rayEntries = std::move(entries);
    if (!cb.hasHit()) return false;
    if (hit) {
        *hit = toHit({cb.m_collisionObject, cb.part, cb.m_closestHitFraction, from.lerp(to, cb.m_closestHitFraction),
                      cb.normal, false},
                     maxDistance, dir);
    }
    return true;
}

bool PhysicsWorld::linecast(Vec3 start, Vec3 end, PhysicsHit* hit, std::uint32_t mask,
                            QueryTriggerInteraction q) const {
    Vec3 d = end - start;
    float len = d.length();
    // Two points that coincide give no direction to cast in, so nothing is hit.
    if (len < 1e-8f) return false;
    // The length goes along as the limit because raycast() reduces d to unit length. A line longer
    // than kMaxQueryDistance is cut to that length.
    return raycast(start, d, hit, len, mask, q);
}

namespace {
bool sweepClosest(const btDiscreteDynamicsWorld& world, const btConvexShape& shape, const btTransform& pose,
                  Vec3 dir, float dist, QueryFilter f, PhysicsHit* hit) {
    btTransform to = pose;
    // The end pose keeps the starting rotation, so the shape slides without turning.
    to.setOrigin(pose.getOrigin() + bt(dir * dist));
    ClosestSweep cb(f);
    world.convexSweepTest(&shape, pose, to, cb);
    // The object stays null both when nothing was met and when the only shapes met already
    // overlapped the start.
    if (!cb.hit.obj) return false;
    if (hit) *hit = toHit(cb.hit, dist, dir);
    return true;
}
int sweepAll(const btDiscreteDynamicsWorld& world, const btConvexShape& shape, const btTransform& pose, Vec3 dir,
             float dist, QueryFilter f, std::vector<PhysicsHit>& out) {
    btTransform to = pose;
    to.setOrigin(pose.getOrigin() + bt(dir * dist));
    AllSweep cb(f);
    // Shapes overlapping the start are included here with distance 0, whereas sweepClosest()
    // ignores them.
    world.convexSweepTest(&shape, pose, to, cb);
    return sortHits(cb.hits, dist, dir, out);
}
}  // namespace

bool PhysicsWorld::sphereCast(Vec3 origin, float radius, Vec3 dir, PhysicsHit* hit, float maxDistance,
                              std::uint32_t mask, QueryTriggerInteraction q) const {
    if (!finite(origin) || !finite(radius) || radius < 0.0f || !prepareCast(dir, maxDistance)) return false;
    // A sphere this thin is cast as a ray. The direction is already of unit length and the
    // distance already cut, so preparing them again gives the same cast.
    if (radius < 1e-5f) return raycast(origin, dir, hit, maxDistance, mask, q);
    btSphereShape s(radius);
    return sweepClosest(impl_->world, s, bt(origin, Quat{}), dir, maxDistance, makeFilter(mask, q, queriesHitTriggers_),
                        hit);
}

int PhysicsWorld::sphereCastAll(Vec3 origin, float radius, Vec3 dir, std::vector<PhysicsHit>& out,
                                float maxDistance, std::uint32_t mask, QueryTriggerInteraction q) const {
    out.clear();
    if (!finite(origin) || !finite(radius) || radius < 0.0f || !prepareCast(dir, maxDistance)) return 0;
    if (radius < 1e-5f) return raycastAll(origin, dir, out, maxDistance, mask, q);
    btSphereShape s(radius);
    return sweepAll(impl_->world, s, bt(origin, Quat{}), dir, maxDistance, makeFilter(mask, q, queriesHitTriggers_),
                    out);
}

bool PhysicsWorld::capsuleCast(Vec3 p1, Vec3 p2, float radius, Vec3 dir, PhysicsHit* hit, float maxDistance,
                               std::uint32_t mask, QueryTriggerInteraction q) const {
    if (!finite(p1) || !finite(p2) || !finite(radius) || radius < 0.0f || !prepareCast(dir, maxDistance)) return false;
    float h = 0;
    btTransform pose = capsulePose(p1, p2, h);
    // A zero radius is allowed and raised to 0.0001, so Bullet gets a solid shape. h is the
    // distance between the two centres, as measured by capsulePose().
    btCapsuleShape s(std::max(radius, 1e-4f), h);
    return sweepClosest(impl_->world, s, pose, dir, maxDistance, makeFilter(mask, q, queriesHitTriggers_), hit);
}

int PhysicsWorld::capsuleCastAll(Vec3 p1, Vec3 p2, float radius, Vec3 dir, std::vector<PhysicsHit>& out,
                                 float maxDistance, std::uint32_t mask, QueryTriggerInteraction q) const {
    out.clear();
    if (!finite(p1) || !finite(p2) || !finite(radius) || radius < 0.0f || !prepareCast(dir, maxDistance)) return 0;
    float h = 0;
    btTransform pose = capsulePose(p1, p2, h);
    btCapsuleShape s(std::max(radius, 1e-4f), h);
    return sweepAll(impl_->world, s, pose, dir, maxDistance, makeFilter(mask, q, queriesHitTriggers_), out);
}

namespace {
int overlap(const btDiscreteDynamicsWorld& world, btCollisionShape& shape, const btTransform& pose, QueryFilter f,
            std::vector<ShapeRef>& out) {
    // A temporary object that is never added to the world; it has no Body, so it cannot show up in
    // the results.
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(pose);
    OverlapCollector cb(f, &probe);
    // contactTest() is not const in Bullet, hence the cast.
    const_cast<btDiscreteDynamicsWorld&>(world).contactTest(&probe, cb);
    out = std::move(cb.found);
    // Bullet reports touching shapes in the order of its own tree; sorting by body and part makes
    // the list repeatable.
    std::sort(out.begin(), out.end(), [](const ShapeRef& a, const ShapeRef& b) {
        return a.body != b.body ? a.body < b.body : a.part < b.part;
    });
    return static_cast<int>(out.size());
}
}  // namespace

int PhysicsWorld::overlapSphere(Vec3 c, float radius, std::vector<ShapeRef>& out, std::uint32_t mask,
                                QueryTriggerInteraction q) const {
    out.clear();
    if (!finite(c) || !finite(radius) || radius < 0.0f) return 0;
    // A radius of 0 is valid and tests what is practically a point.
    btSphereShape s(std::max(radius, 1e-4f));
    overlap(impl_->world, s, bt(c, Quat{}), makeFilter(mask, q, queriesHitTriggers_), out);
    // The collector knows only body and part, so each shape's user value is looked up afterwards.
    for (ShapeRef& r : out) r.user = shapeUserData(r.body, r.part);
    return static_cast<int>(out.size());
}

int PhysicsWorld::overlapCapsule(Vec3 p1, Vec3 p2, float radius, std::vector<ShapeRef>& out, std::uint32_t mask,
                                 QueryTriggerInteraction q) const {
    out.clear();
    if (!finite(p1) || !finite(p2) || !finite(radius) || radius < 0.0f) return 0;
    float h = 0;
    btTransform pose = capsulePose(p1, p2, h);
    btCapsuleShape s(std::max(radius, 1e-4f), h);
    overlap(impl_->world, s, pose, makeFilter(mask, q, queriesHitTriggers_), out);
    for (ShapeRef& r : out) r.user = shapeUserData(r.body, r.part);
    return static_cast<int>(out.size());
}

int PhysicsWorld::overlapBox(Vec3 c, Vec3 half, Quat orientation, std::vector<ShapeRef>& out, std::uint32_t mask,
                             QueryTriggerInteraction q) const {
    out.clear();
    // half holds half the box's size along each of its own axes; zero is accepted and raised to a
    // thin slab below, but a negative value finds nothing.
    if (!finite(c) || !finite(half) || !finite(orientation) || half.x < 0 || half.y < 0 || half.z < 0) return 0;
    btVector3 h(std::max(half.x, 1e-4f), std::max(half.y, 1e-4f), std::max(half.z, 1e-4f));
    btBoxShape s(h);
    overlap(impl_->world, s, bt(c, orientation), makeFilter(mask, q, queriesHitTriggers_), out);
    for (ShapeRef& r : out) r.user = shapeUserData(r.body, r.part);
    return static_cast<int>(out.size());
}

bool PhysicsWorld::checkSphere(Vec3 c, float radius, std::uint32_t mask, QueryTriggerInteraction q) const {
    // Runs the full overlap query and asks whether the list is empty, so it costs as much as
    // collecting the shapes. Invalid input yields an empty list and so false.
    std::vector<ShapeRef> tmp;
    return overlapSphere(c, radius, tmp, mask, q) > 0;
}
bool PhysicsWorld::checkCapsule(Vec3 p1, Vec3 p2, float radius, std::uint32_t mask, QueryTriggerInteraction q) const {
    std::vector<ShapeRef> tmp;
    return overlapCapsule(p1, p2, radius, tmp, mask, q) > 0;
}
bool PhysicsWorld::checkBox(Vec3 c, Vec3 half, Quat orientation, std::uint32_t mask, QueryTriggerInteraction q) const {
    std::vector<ShapeRef> tmp;
    return overlapBox(c, half, orientation, tmp, mask, q) > 0;
}

}  // namespace eng
