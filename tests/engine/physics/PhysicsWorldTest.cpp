// The Bullet-backed physics world: queries, events, simulation and validation.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "engine/physics/PhysicsWorld.hpp"

using namespace eng;

namespace {

constexpr float kStep = 0.02f;

// Takes half extents, not full sizes. Many tests pass an empty size and then replace the shape
// list, using this only for type, position and layer.
BodyDesc staticBox(Vec3 pos, Vec3 half, int layer = 0) {
    BodyDesc d;
    d.type = BodyType::Static;
    d.position = pos;
    d.shapes = {ShapeDesc::box(half)};
    d.layer = layer;
    return d;
}

BodyDesc dynamicBox(Vec3 pos, Vec3 half, float mass = 1.0f) {
    BodyDesc d = staticBox(pos, half);
    d.type = BodyType::Dynamic;
    d.mass = mass;
    return d;
}

// Two triangles over the shared diagonal from v0 to v2. The height is baked into the vertices, so
// a body using the mesh stays at the origin.
std::shared_ptr<TriangleMesh> floorQuad(float y, float extent) {
    auto m = std::make_shared<TriangleMesh>();
    m->vertices = {{-extent, y, -extent}, {-extent, y, extent}, {extent, y, extent}, {extent, y, -extent}};
    // (v1 - v0) x (v2 - v0) points up for both triangles: the front face is the top.
    m->indices = {0, 1, 2, 0, 2, 3};
    return m;
}

// The tolerance applies to each axis separately, not to the distance between the points.
void expectNear(Vec3 a, Vec3 b, float tol, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// A small static level for the query tests. Names map to body ids.
struct QueryLevel {
    PhysicsWorld world;
    std::map<std::string, BodyId> ids;
    std::map<BodyId, std::string> names;

    // ASSERT macros return from the enclosing function, which works in this void helper but not in
    // a constructor. A failed body is left out of both maps.
    void add(const std::string& name, BodyDesc d) {
        BodyId id = world.addBody(d);
        ASSERT_NE(id, kNoBody) << name;
        ids[name] = id;
        names[id] = name;
    }
    std::string nameOf(BodyId id) const {
        auto it = names.find(id);
        return it == names.end() ? "<none>" : it->second;
    }

    // The bodies stand in separate lanes so that a test ray meets only the ones meant for it. The
    // order matters too: ids are handed out as bodies are added, and the overlap tests expect
    // scenery before trigger.
    QueryLevel() {
        add("near", staticBox({0, 0, 5}, {1, 1, 0.5f}));        // front face z = 4.5
        add("far", staticBox({0, 0, 10}, {1, 1, 0.5f}));        // front face z = 9.5
        add("scenery", staticBox({3, 0, 5}, {0.5f, 0.5f, 0.5f}, 10));
        BodyDesc trig = staticBox({3, 0, 3}, {0.5f, 0.5f, 0.5f});
        trig.isTrigger = true;
        add("trigger", trig);                                   // front face z = 2.5
        add("thinWall", staticBox({-3, 0, 5}, {1, 1, 0.01f}));  // front face z = 4.99
        add("shell", staticBox({10, 0, 0}, {1, 1, 1}));         // rays start inside it
        add("shellBack", staticBox({15, 0, 0}, {0.5f, 2, 2}));  // face x = 14.5
        BodyDesc ball = staticBox({0, 0, -5}, {});
        ball.shapes = {ShapeDesc::sphere(1.0f)};
        add("ball", ball);
        BodyDesc pill = staticBox({0, 0, -20}, {});
        pill.shapes = {ShapeDesc::capsule(0.5f, 3.0f)};
        add("pill", pill);
        add("ballBack", staticBox({0, 0, -10}, {2, 2, 0.5f}));  // face z = -9.5
        add("pillBack", staticBox({0, 5, -20}, {2, 0.5f, 2}));  // face y = 4.5
        add("ignoreRaycast", staticBox({-6, 0, 5}, {0.5f, 0.5f, 0.5f}, 2));
        BodyDesc ground = staticBox({}, {});
        ground.shapes = {ShapeDesc::triangles(floorQuad(-2.0f, 30.0f))};
        add("meshFloor", ground);
        // One body, two boxes: a ray along x = -10 hits the second part.
        BodyDesc pair = staticBox({-10, 0, 5}, {});
        // The parts are centred at x = -11 and -9 with half width 0.5, which leaves a gap from
        // -10.5 to -9.5. Only the second part is given a user value.
        ShapeDesc left = ShapeDesc::box({0.5f, 0.5f, 0.5f}, {-1, 0, 0});
        ShapeDesc right = ShapeDesc::box({0.5f, 0.5f, 0.5f}, {1, 0, 0});
        right.user = 77;
        pair.shapes = {left, right};
        add("pair", pair);
    }
};

// With a null expect the ray has to miss, and distance and normal are not looked at.
struct RayCase {
    const char* name;
    Vec3 origin, dir;
    float maxDistance;
    std::uint32_t mask;
    QueryTriggerInteraction q;
    const char* expect;  // nullptr: no hit
    float distance;
    Vec3 normal;
};

}  // namespace

TEST(PhysicsQueries, RaycastTable) {
    QueryLevel L;
    using Q = QueryTriggerInteraction;
    // A direction of length 7 still reports 4.5, as distances are in world units. Rays that start
    // inside a closed shape pass out of it: from x = 10 within the shell the first hit is
    // shellBack at 14.5. The mesh is hit only from above, where its front faces look.
    const RayCase cases[] = {
        {"nearer of two boxes", {0, 0, 0}, {0, 0, 1}, kInfinity, kDefaultRaycastLayers, Q::UseGlobal, "near", 4.5f, {0, 0, -1}},
        {"unnormalised direction", {0, 0, 0}, {0, 0, 7}, kInfinity, kDefaultRaycastLayers, Q::UseGlobal, "near", 4.5f, {0, 0, -1}},
        {"max distance stops short", {0, 0, 0}, {0, 0, 1}, 4.4f, kDefaultRaycastLayers, Q::UseGlobal, nullptr, 0, {}},
        {"mask without layer 0 passes the boxes", {0, 0, 0}, {0, 0, 1}, kInfinity, 1u << 10, Q::UseGlobal, nullptr, 0, {}},
        {"triggers hit when asked", {3, 0, 0}, {0, 0, 1}, kInfinity, kAllLayers, Q::Collide, "trigger", 2.5f, {0, 0, -1}},
        {"triggers skipped when asked", {3, 0, 0}, {0, 0, 1}, kInfinity, kAllLayers, Q::Ignore, "scenery", 4.5f, {0, 0, -1}},
        {"global default hits triggers", {3, 0, 0}, {0, 0, 1}, kInfinity, kAllLayers, Q::UseGlobal, "trigger", 2.5f, {0, 0, -1}},
        {"mask excludes the scenery layer", {3, 0, 0}, {0, 0, 1}, kInfinity, ~(1u << 10), Q::Ignore, nullptr, 0, {}},
        {"from inside a box", {10, 0, 0}, {1, 0, 0}, kInfinity, kAllLayers, Q::UseGlobal, "shellBack", 4.5f, {-1, 0, 0}},
        {"from inside a sphere", {0, 0, -5}, {0, 0, -1}, kInfinity, kAllLayers, Q::UseGlobal, "ballBack", 4.5f, {0, 0, 1}},
        {"from inside a capsule", {0, 0, -20}, {0, 1, 0}, kInfinity, kAllLayers, Q::UseGlobal, "pillBack", 4.5f, {0, -1, 0}},
        {"mesh front face", {20, 5, 20}, {0, -1, 0}, kInfinity, kAllLayers, Q::UseGlobal, "meshFloor", 7.0f, {0, 1, 0}},
        {"mesh back face is not hit", {20, -5, 20}, {0, 1, 0}, kInfinity, kAllLayers, Q::UseGlobal, nullptr, 0, {}},
        {"default mask skips layer 2", {-6, 0, 0}, {0, 0, 1}, kInfinity, kDefaultRaycastLayers, Q::UseGlobal, nullptr, 0, {}},
        {"all layers include layer 2", {-6, 0, 0}, {0, 0, 1}, kInfinity, kAllLayers, Q::UseGlobal, "ignoreRaycast", 4.5f, {0, 0, -1}},
        {"zero direction finds nothing", {0, 0, 0}, {0, 0, 0}, kInfinity, kAllLayers, Q::UseGlobal, nullptr, 0, {}},
        {"compound part", {-9, 0, 0}, {0, 0, 1}, kInfinity, kAllLayers, Q::UseGlobal, "pair", 4.5f, {0, 0, -1}},
    };
    for (const RayCase& c : cases) {
        PhysicsHit hit;
        bool got = L.world.raycast(c.origin, c.dir, &hit, c.maxDistance, c.mask, c.q);
        if (!c.expect) {
            EXPECT_FALSE(got) << c.name << ": hit " << L.nameOf(hit.body);
            continue;
        }
        ASSERT_TRUE(got) << c.name;
        EXPECT_EQ(L.nameOf(hit.body), c.expect) << c.name;
        EXPECT_NEAR(hit.distance, c.distance, 2e-3f) << c.name;
        expectNear(hit.normal, c.normal, 1e-3f, c.name);
        expectNear(hit.point, c.origin + c.dir.normalized() * c.distance, 2e-3f, c.name);
    }
}

TEST(PhysicsQueries, CompoundHitsReportTheirPart) {
    QueryLevel L;
    PhysicsHit hit;
    ASSERT_TRUE(L.world.raycast({-9, 0, 0}, {0, 0, 1}, &hit));
    // part is the index in the shape list: x = -9 lies over the right box, which comes second.
    EXPECT_EQ(hit.part, 1);
    EXPECT_EQ(hit.user, 77u);
    ASSERT_TRUE(L.world.raycast({-11, 0, 0}, {0, 0, 1}, &hit));
    EXPECT_EQ(hit.part, 0);
    std::vector<PhysicsHit> all;
    // Radius 0.7 around x = -10 reaches 0.2 into each box across the gap, so one cast hits both
    // parts.
    ASSERT_EQ(L.world.sphereCastAll({-10, 0, 0}, 0.7f, {0, 0, 1}, all, 6.0f), 2);
    // Both lie at the same distance, so their order is left open; 0 + 1 gives 1 either way.
    EXPECT_EQ(all[0].part + all[1].part, 1);  // both parts, once each
}

TEST(PhysicsQueries, LinecastBetweenPoints) {
    QueryLevel L;
    PhysicsHit hit;
    // The segment ends 0.1 short of the face at 4.5.
    EXPECT_FALSE(L.world.linecast({0, 0, 0}, {0, 0, 4.4f}, &hit));
    ASSERT_TRUE(L.world.linecast({0, 0, 0}, {0, 0, 6}, &hit));
    EXPECT_EQ(L.nameOf(hit.body), "near");
    EXPECT_NEAR(hit.distance, 4.5f, 2e-3f);
    // From behind the near box: its back face is 5.5, the far box's front 9.5.
    ASSERT_TRUE(L.world.linecast({0, 0, 7}, {0, 0, 12}, &hit));
    EXPECT_EQ(L.nameOf(hit.body), "far");
    EXPECT_FALSE(L.world.linecast({0, 0, 0}, {0, 0, 0}, &hit));
}

TEST(PhysicsQueries, RaycastAllSortedNearestFirst) {
    QueryLevel L;
    struct Case {
        const char* name;
        Vec3 origin;
        QueryTriggerInteraction q;
        std::vector<std::string> expect;
    } cases[] = {
        {"two boxes", {0, 0, 0}, QueryTriggerInteraction::UseGlobal, {"near", "far"}},
        {"trigger and scenery", {3, 0, 0}, QueryTriggerInteraction::Collide, {"trigger", "scenery"}},
        {"without triggers", {3, 0, 0}, QueryTriggerInteraction::Ignore, {"scenery"}},
    };
    for (const Case& c : cases) {
        std::vector<PhysicsHit> hits;
        int n = L.world.raycastAll(c.origin, {0, 0, 1}, hits, 50.0f, kAllLayers, c.q);
        ASSERT_EQ(n, static_cast<int>(c.expect.size())) << c.name;
        for (std::size_t i = 0; i < c.expect.size(); ++i) EXPECT_EQ(L.nameOf(hits[i].body), c.expect[i]) << c.name;
        for (std::size_t i = 1; i < hits.size(); ++i) EXPECT_LE(hits[i - 1].distance, hits[i].distance) << c.name;
    }
}

// raycastFirst must find what scanning raycastAll's list finds, however many shapes it
// leaves untested: a crowd of many-part bodies and lone spheres, capsules and boxes, turned
// every way, crossed by rays that graze, pass near and hit them, with a skip that passes over
// one whole body (the caster's own) and one part of every other body.
TEST(PhysicsQueries, RaycastFirstAgreesWithTheFullListThroughACrowd) {
    PhysicsWorld world;
    std::vector<BodyId> ids;
    // Forty bodies in an 8 by 5 grid with 1.3 between neighbours. Every fourth one, from index 3,
    // has three parts: capsule, head sphere and turned chest box.
    for (int i = 0; i < 40; ++i) {
        BodyDesc d;
        d.type = BodyType::Static;
        d.position = {static_cast<float>(i % 8) * 1.3f - 5.0f, 0.3f * static_cast<float>(i % 3),
                      static_cast<float>(i / 8) * 1.3f - 3.0f};
        d.rotation = Quat::euler(17.0f * static_cast<float>(i), 29.0f * static_cast<float>(i), 11.0f * static_cast<float>(i));
        switch (i % 4) {
        case 0: d.shapes = {ShapeDesc::sphere(0.35f)}; break;
        case 1: d.shapes = {ShapeDesc::capsule(0.3f, 1.6f, i % 3)}; break;
        case 2: d.shapes = {ShapeDesc::box({0.5f, 0.2f, 0.35f})}; break;
        default: {
            ShapeDesc head = ShapeDesc::sphere(0.2f, {0, 0.8f, 0});
            ShapeDesc chest = ShapeDesc::box({0.3f, 0.25f, 0.15f}, {0, 0.3f, 0.05f});
            chest.rotation = Quat::euler(0, 25, 10);
            d.shapes = {ShapeDesc::capsule(0.25f, 1.8f), head, chest};
        }
        }
        BodyId id = world.addBody(d);
        ASSERT_NE(id, kNoBody);
        ids.push_back(id);
    }
    struct Skip {
        BodyId own;
    } ctx{ids[3]};
    // It captures nothing and gets the own body through the void pointer. The same function
    // filters the full list below, so both sides of the comparison apply one rule. ids[3] is a
    // three-part body, and part 1 of a three-part body is its head.
    auto skip = [](BodyId body, int part, void* c) {
        return body == static_cast<Skip*>(c)->own || part == 1;
    };
    // A fixed seed repeats the same 3000 rays in each run, so a failing ray number can be looked
    // up again.
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        // Unsigned arithmetic wraps at 32 bits by definition. Dropping the low 8 bits leaves 24,
        // which a float holds exactly, so the result is at least 0 and stays below 1.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    int hits = 0;
    for (int r = 0; r < 3000; ++r) {
        // Braced initialisers are evaluated left to right, which fixes the order of the draws.
        // They are made even when from is replaced below, so the sequence stays the same.
        Vec3 from{next() * 14.0f - 7.0f, next() * 2.0f - 0.5f, next() * 10.0f - 5.0f};
        Vec3 to{next() * 14.0f - 7.0f, next() * 2.0f - 0.5f, next() * 10.0f - 5.0f};
        if (r % 3 == 0) from = world.position(ids[3]);  // from inside the caster's own body
        Vec3 dir = to - from;
        const float len = dir.length();
        if (len < 0.1f) continue;
        std::vector<PhysicsHit> all;
        // dir keeps its full length, and len limits the search to the segment between the two
        // points.
        world.raycastAll(from, dir, all, len);
        const PhysicsHit* expect = nullptr;
        // raycastAll sorts nearest first, so the first hit that is not skipped is the one
        // raycastFirst must return. The pointer is into all, which lives until the end of this
        // round.
        for (const PhysicsHit& h : all)
            if (!skip(h.body, h.part, &ctx)) {
                expect = &h;
                break;
            }
        PhysicsHit got;
        const bool found = world.raycastFirst(from, dir, &got, len, kAllLayers, QueryTriggerInteraction::UseGlobal,
                                              skip, &ctx);
        ASSERT_EQ(found, expect != nullptr) << "ray " << r;
        if (!found) continue;
        ++hits;
        EXPECT_EQ(got.body, expect->body) << "ray " << r;
        EXPECT_EQ(got.part, expect->part) << "ray " << r;
        EXPECT_NEAR(got.distance, expect->distance, 1e-4f) << "ray " << r;
    }
    // Guards against agreement on nothing: if every ray missed, the loop would pass as well.
    EXPECT_GT(hits, 500);  // the rays did go through the crowd
}

TEST(PhysicsQueries, SphereAndCapsuleCasts) {
    QueryLevel L;
    PhysicsHit hit;
    // A thin wall is not tunnelled through.
    ASSERT_TRUE(L.world.sphereCast({-3, 0, 0}, 0.3f, {0, 0, 1}, &hit));
    EXPECT_EQ(L.nameOf(hit.body), "thinWall");
    // The centre stops at 5 - 0.01 - 0.3 = 4.69, while the hit point lies on the wall's face at
    // 4.99.
    EXPECT_NEAR(hit.distance, 4.69f, 2e-3f);
    expectNear(hit.normal, {0, 0, -1}, 1e-3f, "thin wall normal");
    EXPECT_NEAR(hit.point.z, 4.99f, 2e-3f);

    // A ray grazing past the near box misses; a sphere catches its edge.
    EXPECT_FALSE(L.world.raycast({1.2f, 0, 0}, {0, 0, 1}, nullptr, 20.0f));
    ASSERT_TRUE(L.world.sphereCast({1.2f, 0, 0}, 0.3f, {0, 0, 1}, &hit, 20.0f));
    EXPECT_EQ(L.nameOf(hit.body), "near");
    // Sharp edge: 4.276; Bullet rounds box edges by its 4 cm margin: 4.299.
    EXPECT_GT(hit.distance, 4.5f - std::sqrt(0.3f * 0.3f - 0.2f * 0.2f) - 1e-3f);
    EXPECT_LT(hit.distance, 4.31f);

    // Starting inside the near box: the closest cast ignores it, the all-hits cast
    // reports it at distance 0 with the normal against the cast.
    ASSERT_TRUE(L.world.sphereCast({0, 0, 4.3f}, 0.5f, {0, 0, 1}, &hit));
    // The near box is left out because at z = 4.3 the sphere already reaches 4.8, past its face at
    // 4.5.
    EXPECT_EQ(L.nameOf(hit.body), "far");
    EXPECT_NEAR(hit.distance, 9.5f - 0.5f - 4.3f, 2e-3f);
    std::vector<PhysicsHit> all;
    ASSERT_EQ(L.world.sphereCastAll({0, 0, 4.3f}, 0.5f, {0, 0, 1}, all, 20.0f), 2);
    EXPECT_EQ(L.nameOf(all[0].body), "near");
    EXPECT_EQ(all[0].distance, 0.0f);
    expectNear(all[0].normal, {0, 0, -1}, 1e-6f, "overlap normal");
    EXPECT_EQ(L.nameOf(all[1].body), "far");

    // Capsule from its two end-sphere centres.
    ASSERT_TRUE(L.world.capsuleCast({0, -0.5f, 0}, {0, 0.5f, 0}, 0.25f, {0, 0, 1}, &hit));
    EXPECT_EQ(L.nameOf(hit.body), "near");
    EXPECT_NEAR(hit.distance, 4.25f, 2e-3f);
    // A capsule lying along x reaches the scenery box beside the trigger's lane only
    // when triggers are ignored.
    ASSERT_TRUE(L.world.capsuleCast({2.5f, 0, 0}, {3.5f, 0, 0}, 0.2f, {0, 0, 1}, &hit, 20.0f, kAllLayers,
                                    QueryTriggerInteraction::Ignore));
    EXPECT_EQ(L.nameOf(hit.body), "scenery");
    // The capsule covers x from 2.3 to 3.7, wide enough for both boxes: the trigger stops it after
    // 2.3 and the scenery after 4.3, so the trigger is listed first.
    EXPECT_EQ(L.world.capsuleCastAll({2.5f, 0, 0}, {3.5f, 0, 0}, 0.2f, {0, 0, 1}, all, 20.0f, kAllLayers,
                                     QueryTriggerInteraction::Collide),
              2);
    EXPECT_EQ(L.nameOf(all[0].body), "trigger");
    // Downward ground probe from above the mesh floor.
    ASSERT_TRUE(L.world.sphereCast({20, 0, 20}, 0.5f, {0, -1, 0}, &hit, 5.0f));
    EXPECT_EQ(L.nameOf(hit.body), "meshFloor");
    EXPECT_NEAR(hit.distance, 1.5f, 2e-3f);
}

TEST(PhysicsQueries, OverlapAndCheck) {
    QueryLevel L;
    using Q = QueryTriggerInteraction;
    // Both boxes in the first rows are 0.5 from the centre, so 1.2 reaches them and 0.45 does not.
    // A sphere wholly inside a box counts as an overlap, unlike the closest cast, which passes
    // over a shape it starts in.
    struct Case {
        const char* name;
        Vec3 center;
        float radius;
        std::uint32_t mask;
        Q q;
        std::vector<std::string> expect;  // in id order
    } cases[] = {
        {"trigger and scenery", {3, 0, 4}, 1.2f, kAllLayers, Q::Collide, {"scenery", "trigger"}},
        {"triggers ignored", {3, 0, 4}, 1.2f, kAllLayers, Q::Ignore, {"scenery"}},
        {"layer 0 only", {3, 0, 4}, 1.2f, 1u << 0, Q::Collide, {"trigger"}},
        {"just out of reach", {3, 0, 4}, 0.45f, kAllLayers, Q::Collide, {}},
        {"fully inside a box", {0, 0, 5}, 0.1f, kAllLayers, Q::Collide, {"near"}},
        {"touching the mesh", {20, -1.9f, 20}, 0.2f, kAllLayers, Q::Collide, {"meshFloor"}},
    };
    for (const Case& c : cases) {
        std::vector<ShapeRef> found;
        L.world.overlapSphere(c.center, c.radius, found, c.mask, c.q);
        std::vector<std::string> names;
        for (const ShapeRef& r : found) names.push_back(L.nameOf(r.body));
        EXPECT_EQ(names, c.expect) << c.name;
        // checkSphere must agree with the list for the same arguments: true exactly when something
        // was found.
        EXPECT_EQ(L.world.checkSphere(c.center, c.radius, c.mask, c.q), !c.expect.empty()) << c.name;
    }
    // The points are the centres of the end spheres, so the capsule reaches 4.2 + 0.35 = 4.55,
    // past the face at 4.5; the second ends at 4.35. The boxes end at 4.55 and 4.45 in the same
    // way.
    EXPECT_TRUE(L.world.checkCapsule({0, 0, 3.5f}, {0, 0, 4.2f}, 0.35f));
    EXPECT_FALSE(L.world.checkCapsule({0, 0, 3.0f}, {0, 0, 4.0f}, 0.35f));
    EXPECT_TRUE(L.world.checkBox({0, 0, 3.9f}, {0.5f, 0.5f, 0.65f}));
    EXPECT_FALSE(L.world.checkBox({0, 0, 3.9f}, {0.5f, 0.5f, 0.55f}));
}

TEST(PhysicsQueries, DisabledAndRemovedBodiesAreNotHit) {
    QueryLevel L;
    BodyId nearId = L.ids["near"];
    L.world.setEnabled(nearId, false);
    PhysicsHit hit;
    ASSERT_TRUE(L.world.raycast({0, 0, 0}, {0, 0, 1}, &hit));
    EXPECT_EQ(L.nameOf(hit.body), "far");
    // The id stays valid while a body is disabled, so it can be switched back on; after removeBody
    // it no longer exists.
    L.world.setEnabled(nearId, true);
    ASSERT_TRUE(L.world.raycast({0, 0, 0}, {0, 0, 1}, &hit));
    EXPECT_EQ(L.nameOf(hit.body), "near");
    L.world.removeBody(nearId);
    EXPECT_FALSE(L.world.exists(nearId));
    ASSERT_TRUE(L.world.raycast({0, 0, 0}, {0, 0, 1}, &hit));
    EXPECT_EQ(L.nameOf(hit.body), "far");
    // Moved statics are found at their new place without a step.
    L.world.setTransform(L.ids["far"], {0, 0, 20}, Quat{});
    ASSERT_TRUE(L.world.raycast({0, 0, 0}, {0, 0, 1}, &hit, 50.0f));
    EXPECT_NEAR(hit.distance, 19.5f, 2e-3f);
}

// ---- events -------------------------------------------------------------------
namespace {

// Events of one step involving body `x`, as "enter"/"stay"/"exit" (or "" for none).
std::string phaseFor(const PhysicsWorld& w, BodyId x, bool trigger) {
    std::string out;
    for (const ContactEvent& e : w.events()) {
        if (e.trigger != trigger || (e.a != x && e.b != x)) continue;
        if (!out.empty()) out += ",";
        out += e.phase == ContactPhase::Enter ? "enter" : e.phase == ContactPhase::Stay ? "stay" : "exit";
    }
    return out;
}

}  // namespace

// The trigger spans -1 to 1 and the sphere has radius 0.5, so at x = -1.2 it already reaches -0.7,
// inside, and at 3 it is clear.
TEST(PhysicsEvents, TriggerEnterStayExitWithDisableAndEnable) {
    PhysicsWorld w;
    BodyDesc trig = staticBox({0, 0, 0}, {1, 1, 1});
    trig.isTrigger = true;
    BodyId t = w.addBody(trig);
    BodyDesc mover = staticBox({-5, 0, 0}, {});
    mover.type = BodyType::Kinematic;
    mover.shapes = {ShapeDesc::sphere(0.5f)};
    BodyId k = w.addBody(mover);

    // Each row: what happens before the step, and the event the step must report.
    enum Action { MoveTo, Disable, Enable };
    struct Row {
        Action action;
        // Read only by MoveTo; the switching rows leave the body where it was, which is what turns
        // Enable into an enter.
        float x;
        const char* expect;
    } rows[] = {
        {MoveTo, -3.0f, ""},       {MoveTo, -1.2f, "enter"}, {MoveTo, 0.0f, "stay"},
        {MoveTo, 1.0f, "stay"},    {MoveTo, 3.0f, "exit"},   {MoveTo, 3.0f, ""},
        {MoveTo, 0.0f, "enter"},   {Disable, 0, ""},         {Disable, 0, ""},  // no exit when switched off
        {Enable, 0, "enter"},      {MoveTo, 0.2f, "stay"},  // switched on while inside: enter
        {MoveTo, 5.0f, "exit"},
    };
    int i = 0;
    for (const Row& r : rows) {
        if (r.action == MoveTo) w.moveKinematic(k, {r.x, 0, 0}, Quat{});
        if (r.action == Disable) w.setEnabled(t, false);
        if (r.action == Enable) w.setEnabled(t, true);
        w.step(kStep);
        EXPECT_EQ(phaseFor(w, k, true), r.expect) << "row " << i;
        ++i;
    }
}

TEST(PhysicsEvents, TriggerNeedsARigidBodyOnOneSide) {
    PhysicsWorld w;
    BodyDesc trig = staticBox({0, 0, 0}, {1, 1, 1});
    trig.isTrigger = true;
    BodyId t = w.addBody(trig);
    w.addBody(staticBox({0, 0, 0}, {0.5f, 0.5f, 0.5f}));  // a static collider inside it
    w.step(kStep);
    EXPECT_EQ(phaseFor(w, t, true), "");
    // A dynamic body falling through the trigger is not pushed by it.
    BodyDesc d = dynamicBox({0.7f, 3, 0.7f}, {0.1f, 0.1f, 0.1f});
    BodyId b = w.addBody(d);
    std::string seen;
    for (int i = 0; i < 60; ++i) {
        w.step(kStep);
        std::string p = phaseFor(w, b, true);
        // Appends a phase only when it differs from the last word collected, so a long run of
        // stays shrinks to one. The final string keeps its leading space.
        if (!p.empty() && (seen.empty() || seen.substr(seen.rfind(' ') + 1) != p)) seen += " " + p;
    }
    EXPECT_EQ(seen, " enter stay exit");
    // A body held up by the trigger would stay above y = 1; an unhindered one falls about 7 in 60
    // steps.
    EXPECT_LT(w.position(b).y, -1.5f);
}

TEST(PhysicsEvents, CollisionEventsCarryContactsAndImpactSpeed) {
    PhysicsWorld w;
    BodyId floor = w.addBody(staticBox({0, -0.5f, 0}, {10, 0.5f, 10}));
    BodyId box = w.addBody(dynamicBox({0, 2.5f, 0}, {0.5f, 0.5f, 0.5f}));
    int enters = 0, exits = 0, stays = 0;
    for (int i = 0; i < 100; ++i) {
        w.step(kStep);
        for (const ContactEvent& e : w.events()) {
            ASSERT_FALSE(e.trigger);
            // The pair is ordered by id and the floor was added first. The normal points from b to
            // a, and the relative velocity is that of b against a, hence both are downwards here.
            ASSERT_EQ(e.a, floor);
            ASSERT_EQ(e.b, box);
            if (e.phase == ContactPhase::Enter) {
                ++enters;
                // About sqrt(2 g h) = 6.3 m/s downwards at impact.
                EXPECT_LT(e.relativeVelocity.y, -5.0f);
                ASSERT_GT(e.contactCount, 0u);
                for (const PhysicsContact& c : w.contacts(e)) {
                    expectNear(c.normal, {0, -1, 0}, 1e-3f, "normal from box towards floor");
                    EXPECT_NEAR(c.point.y, 0.0f, 0.05f);
                }
            }
            if (e.phase == ContactPhase::Stay) ++stays;
            if (e.phase == ContactPhase::Exit) ++exits;
        }
    }
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 0);
    // The 2 unit fall takes about 0.64 s, 32 steps, which leaves over 60 steps of resting contact.
    EXPECT_GT(stays, 50);
}

TEST(PhysicsEvents, OrderIsSortedByPair) {
    PhysicsWorld w;
    w.addBody(staticBox({0, -0.5f, 0}, {20, 0.5f, 20}));
    // At y = 0.49 each box starts 0.01 inside the floor, so contact exists in the first step.
    // Boxes of width 1 placed 2 apart do not touch one another, leaving five floor pairs.
    for (int i = 0; i < 5; ++i) w.addBody(dynamicBox({i * 2.0f - 4.0f, 0.49f, 0}, {0.5f, 0.5f, 0.5f}));
    w.step(kStep);
    ASSERT_EQ(w.events().size(), 5u);
    for (std::size_t i = 1; i < w.events().size(); ++i) {
        const ContactEvent& p = w.events()[i - 1];
        const ContactEvent& e = w.events()[i];
        EXPECT_TRUE(p.a < e.a || (p.a == e.a && p.b < e.b));
    }
}

// ---- simulation -------------------------------------------------------------------
TEST(PhysicsSimulation, DroppedBoxComesToRest) {
    PhysicsWorld w;
    w.addBody(staticBox({0, -0.5f, 0}, {10, 0.5f, 10}));
    BodyId box = w.addBody(dynamicBox({0, 3, 0}, {0.5f, 0.5f, 0.5f}));
    for (int i = 0; i < 250; ++i) w.step(kStep);
    expectNear(w.position(box), {0, 0.5f, 0}, 0.02f, "resting box");
    EXPECT_LT(w.velocity(box).length(), 0.05f);
    EXPECT_LT(Quat::angle(w.rotation(box), Quat{}), 1.0f);
}

TEST(PhysicsSimulation, RestsOnATriangleMeshFloor) {
    PhysicsWorld w;
    BodyDesc ground = staticBox({}, {});
    ground.shapes = {ShapeDesc::triangles(floorQuad(0.0f, 10.0f))};
    w.addBody(ground);
    BodyDesc ball = dynamicBox({0, 2, 0}, {});
    ball.shapes = {ShapeDesc::sphere(0.5f)};
    BodyId b = w.addBody(ball);
    for (int i = 0; i < 200; ++i) w.step(kStep);
    EXPECT_NEAR(w.position(b).y, 0.5f, 0.02f);
}

TEST(PhysicsSimulation, IgnoredLayerPairFallsThrough) {
    struct Case {
        const char* name;
        bool ignoreBeforeStart;
        bool ignoreAfterLanding;
        bool fallsThrough;
    } cases[] = {
        {"layers collide", false, false, false},
        {"ignored from the start", true, false, true},
        {"ignored once resting", false, true, true},
    };
    for (const Case& c : cases) {
        PhysicsWorld w;
        w.addBody(staticBox({0, -0.5f, 0}, {10, 0.5f, 10}, 10));
        BodyDesc d = dynamicBox({0, 1, 0}, {0.5f, 0.5f, 0.5f});
        d.layer = 8;
        BodyId box = w.addBody(d);
        if (c.ignoreBeforeStart) w.ignoreLayerCollision(8, 10);
        for (int i = 0; i < 150; ++i) w.step(kStep);  // long enough to fall asleep
        if (c.ignoreAfterLanding) {
            // The box is at rest by now and its layer pair is given in reverse. The change has to
            // wake it, since a sleeping body would stay where it is.
            w.ignoreLayerCollision(10, 8);
            EXPECT_TRUE(w.getIgnoreLayerCollision(8, 10)) << c.name;
        }
        for (int i = 0; i < 100; ++i) w.step(kStep);
        EXPECT_EQ(w.position(box).y < -2.0f, c.fallsThrough) << c.name << " y=" << w.position(box).y;
    }
}

TEST(PhysicsSimulation, ForceModes) {
    // Force is divided by mass and spread over the step, 10 / 2 * 0.02 = 0.1; Acceleration leaves
    // mass out, 0.2; Impulse leaves time out, 5; VelocityChange leaves out both, 10.
    struct Case {
        ForceMode mode;
        float expectedSpeed;  // after one 0.02 s step, mass 2, push 10
    } cases[] = {
        {ForceMode::Force, 10.0f / 2.0f * kStep},
        {ForceMode::Acceleration, 10.0f * kStep},
        {ForceMode::Impulse, 10.0f / 2.0f},
        {ForceMode::VelocityChange, 10.0f},
    };
    for (const Case& c : cases) {
        PhysicsWorld w;
        BodyDesc d = dynamicBox({0, 0, 0}, {0.5f, 0.5f, 0.5f}, 2.0f);
        d.useGravity = false;
        d.angularDrag = 0;
        BodyId b = w.addBody(d);
        w.addForce(b, {10, 0, 0}, c.mode);
        w.step(kStep);
        EXPECT_NEAR(w.velocity(b).x, c.expectedSpeed, 1e-4f) << static_cast<int>(c.mode);
        EXPECT_NEAR(w.velocity(b).y, 0.0f, 1e-6f);
        // Forces last one step only.
        w.step(kStep);
        // The second step must add nothing: a force still in the accumulator would make it 0.2 in
        // the first case.
        EXPECT_NEAR(w.velocity(b).x, c.expectedSpeed, 1e-4f) << static_cast<int>(c.mode);
    }
}

TEST(PhysicsSimulation, DragGravityFreezeAndOffCentrePush) {
    PhysicsWorld w;
    BodyDesc d = dynamicBox({0, 0, 0}, {0.5f, 0.5f, 0.5f});
    d.useGravity = false;
    d.drag = 1.0f;
    d.velocity = {10, 0, 0};
    BodyId b = w.addBody(d);
    w.step(kStep);
    // One step of drag takes off drag * dt: 10 * (1 - 0.02) = 9.8.
    EXPECT_NEAR(w.velocity(b).x, 10.0f * (1.0f - 1.0f * kStep), 1e-3f);
    EXPECT_NEAR(w.position(b).y, 0.0f, 1e-6f);

    w.setUseGravity(b, true);
    // Drag goes off as gravity comes on, so the new y speed is gravity alone: -9.81 * 0.02 =
    // -0.196.
    w.setDrag(b, 0);
    w.step(kStep);
    EXPECT_NEAR(w.velocity(b).y, -9.81f * kStep, 1e-4f);

    // Pushing the top edge sideways spins the body, unless rotation is frozen.
    BodyDesc s = dynamicBox({5, 0, 0}, {0.5f, 0.5f, 0.5f});
    s.useGravity = false;
    BodyId spin = w.addBody(s);
    w.addForceAtPosition(spin, {1, 0, 0}, {5, 0.5f, 0}, ForceMode::Impulse);
    // The lever arm (0, 0.5, 0) and the impulse along x give a torque of -0.5 about z. The sign is
    // dropped because only the presence of spin matters, and it can be read without a step.
    EXPECT_GT(std::fabs(w.angularVelocity(spin).z), 0.5f);
    // Clears the spin from the first push, so that the exact zero checked below depends only on
    // how the frozen body takes the next push and torque.
    w.setAngularVelocity(spin, {});
    w.setFreezeRotation(spin, true, true, true);
    w.addForceAtPosition(spin, {1, 0, 0}, {5, 0.5f, 0}, ForceMode::Impulse);
    w.addTorque(spin, {0, 3, 0}, ForceMode::VelocityChange);
    EXPECT_EQ(w.angularVelocity(spin).length(), 0.0f);

    // Forces do not move static or kinematic bodies.
    BodyId st = w.addBody(staticBox({-5, 0, 0}, {0.5f, 0.5f, 0.5f}));
    w.addForce(st, {0, 100, 0}, ForceMode::VelocityChange);
    w.step(kStep);
    expectNear(w.position(st), {-5, 0, 0}, 0, "static stays");
}

TEST(PhysicsSimulation, ExplosionForce) {
    struct Case {
        const char* name;
        Vec3 bodyPos;
        float radius;
        float upwards;
        bool moves;
    } cases[] = {
        {"inside the radius", {0, 0, 2}, 5.0f, 0.0f, true},
        {"outside the radius", {0, 0, 8}, 5.0f, 0.0f, false},
        {"radius 0 reaches everywhere", {0, 0, 50}, 0.0f, 0.0f, true},
        {"upwards modifier lifts", {0, 0, 2}, 5.0f, 3.0f, true},
    };
    for (const Case& c : cases) {
        PhysicsWorld w;
        BodyDesc d = dynamicBox(c.bodyPos, {0.5f, 0.5f, 0.5f});
        d.useGravity = false;
        BodyId b = w.addBody(d);
        w.addExplosionForce(b, 10.0f, {0, 0, 0}, c.radius, c.upwards, ForceMode::Impulse);
        Vec3 v = w.velocity(b);
        if (!c.moves) {
            EXPECT_EQ(v.length(), 0.0f) << c.name;
            continue;
        }
        EXPECT_GT(v.z, 0.0f) << c.name;
        // With no upward modifier the blast is level with the body and gives no lift; with 3 the
        // upward part must exceed half the forward part.
        if (c.upwards > 0) EXPECT_GT(v.y, 0.5f * v.z) << c.name;
        else EXPECT_NEAR(v.y, 0.0f, 1e-5f) << c.name;
    }
    // Falloff: a nearer body is pushed harder.
    PhysicsWorld w;
    BodyDesc nearD = dynamicBox({0, 0, 1.5f}, {0.5f, 0.5f, 0.5f});
    BodyDesc farD = dynamicBox({0, 0, 3.5f}, {0.5f, 0.5f, 0.5f});
    BodyId n = w.addBody(nearD), f = w.addBody(farD);
    w.addExplosionForce(n, 10.0f, {}, 5.0f, 0, ForceMode::Impulse);
    w.addExplosionForce(f, 10.0f, {}, 5.0f, 0, ForceMode::Impulse);
    // Distance is measured to the nearest surface. The centres are at 1.5 and 3.5 and half the box
    // is 0.5, so the distances are 1 and 3, and the speeds 8 and 4.
    EXPECT_NEAR(w.velocity(n).z, 10.0f * (1.0f - 1.0f / 5.0f), 1e-3f);
    EXPECT_NEAR(w.velocity(f).z, 10.0f * (1.0f - 3.0f / 5.0f), 1e-3f);
}

TEST(PhysicsSimulation, MaterialsCombinePerPair) {
    struct Case {
        const char* name;
        float boxFriction;
        CombineMode boxMode;
        float floorFriction;
        CombineMode floorMode;
        bool slides;
    } cases[] = {
        {"average of 0 and 0", 0.0f, CombineMode::Average, 0.0f, CombineMode::Average, true},
        {"average of 1 and 1", 1.0f, CombineMode::Average, 1.0f, CombineMode::Average, false},
        {"minimum wins over average", 0.0f, CombineMode::Minimum, 1.0f, CombineMode::Average, true},
        {"maximum wins over minimum", 0.0f, CombineMode::Minimum, 1.0f, CombineMode::Maximum, false},
        {"multiply by zero", 1.0f, CombineMode::Multiply, 0.0f, CombineMode::Average, true},
    };
    // When the two modes differ one of them wins. The 0 and 1 frictions would average 0.5 and stop
    // the box, so sliding shows that Minimum and Multiply beat Average; stopping in the fourth
    // case shows that Maximum beats Minimum, which would give 0.
    for (const Case& c : cases) {
        PhysicsWorld w;
        BodyDesc fl = staticBox({0, -0.5f, 0}, {50, 0.5f, 50});
        fl.shapes[0].material = {c.floorFriction, 0.0f, c.floorMode, CombineMode::Average};
        w.addBody(fl);
        BodyDesc bx = dynamicBox({0, 0.5f, 0}, {0.5f, 0.5f, 0.5f});
        bx.shapes[0].material = {c.boxFriction, 0.0f, c.boxMode, CombineMode::Average};
        bx.velocity = {4, 0, 0};
        BodyId b = w.addBody(bx);
        for (int i = 0; i < 50; ++i) w.step(kStep);
        // Starting at 4, a frictionless box keeps its speed for the whole second, while friction 1
        // stops it in about 0.4 s, so 3 tells them apart.
        EXPECT_EQ(w.velocity(b).x > 3.0f, c.slides) << c.name << " vx=" << w.velocity(b).x;
    }
    // Bounciness: a maximum-combined bouncy ball comes back up, a dead one does not.
    for (float bounce : {0.0f, 0.9f}) {
        PhysicsWorld w;
        w.addBody(staticBox({0, -0.5f, 0}, {10, 0.5f, 10}));
        BodyDesc ball = dynamicBox({0, 3, 0}, {});
        ball.shapes = {ShapeDesc::sphere(0.5f)};
        // Maximum lets the ball's bounciness decide even where the floor's is lower.
        ball.shapes[0].material = {0.6f, bounce, CombineMode::Average, CombineMode::Maximum};
        BodyId b = w.addBody(ball);
        float maxUp = 0;
        for (int i = 0; i < 80; ++i) {
            w.step(kStep);
            // The ball falls 2.5 and lands at about 7, so bounciness 0.9 returns about 6.3 and 0
            // returns next to nothing. The peak is kept because the speed drops again while the
            // ball rises.
            maxUp = std::max(maxUp, w.velocity(b).y);
        }
        EXPECT_EQ(maxUp > 3.0f, bounce > 0.5f) << "bounciness " << bounce << " up " << maxUp;
    }
}

TEST(PhysicsSimulation, KinematicBodyPushesAndTeleportDoesNot) {
    PhysicsWorld w;
    w.addBody(staticBox({0, -0.5f, 0}, {20, 0.5f, 20}));
    BodyDesc pusherD = staticBox({-2, 0.5f, 0}, {0.5f, 0.5f, 0.5f});
    pusherD.type = BodyType::Kinematic;
    BodyId pusher = w.addBody(pusherD);
    BodyId box = w.addBody(dynamicBox({0, 0.5f, 0}, {0.4f, 0.4f, 0.4f}));
    for (int i = 0; i < 100; ++i) {
        w.moveKinematic(pusher, {-2 + 0.05f * (i + 1), 0.5f, 0}, Quat{});
        w.step(kStep);
    }
    EXPECT_NEAR(w.position(pusher).x, 3.0f, 1e-4f);
    EXPECT_GT(w.position(box).x, 3.3f);
    // A kinematic body takes its velocity from its motion, 0.05 / 0.02 = 2.5. A teleport must not
    // count as such motion, so setTransform leaves the velocity at zero.
    EXPECT_NEAR(w.velocity(pusher).x, 0.05f / kStep, 1e-2f);
    w.setTransform(pusher, {-10, 0.5f, 0}, Quat{});
    EXPECT_EQ(w.velocity(pusher).length(), 0.0f);
}

TEST(PhysicsSimulation, OffsetShapeMovesCentreOfMassNotPivot) {
    PhysicsWorld w;
    BodyDesc d = dynamicBox({1, 2, 3}, {});
    d.shapes = {ShapeDesc::box({0.5f, 0.5f, 0.5f}, {0, 1, 0})};
    d.useGravity = false;
    BodyId b = w.addBody(d);
    expectNear(w.position(b), {1, 2, 3}, 1e-6f, "pivot");
    // Positions refer to the body's origin, while the mass centre follows the shape offset of 1 in
    // y. After a 90 degree turn about z that offset points along -x.
    expectNear(w.worldCenterOfMass(b), {1, 3, 3}, 1e-6f, "centre of mass");
    w.setTransform(b, {0, 0, 0}, Quat::euler(0, 0, 90));
    expectNear(w.position(b), {0, 0, 0}, 1e-5f, "pivot after teleport");
    expectNear(w.worldCenterOfMass(b), Quat::euler(0, 0, 90) * Vec3{0, 1, 0}, 1e-5f, "rotated centre of mass");
}

TEST(PhysicsSimulation, IdenticalRunsAreBitwiseEqual) {
    // Each call builds its own world, so nothing carries over and both runs see the same order of
    // calls.
    auto run = [] {
        PhysicsWorld w;
        w.addBody(staticBox({0, -0.5f, 0}, {20, 0.5f, 20}));
        std::vector<BodyId> ids;
        for (int i = 0; i < 30; ++i) {
            BodyDesc d = dynamicBox({(i % 5) * 0.9f - 2, 0.6f + (i / 5) * 1.05f, (i % 3) * 0.3f}, {0.4f, 0.4f, 0.4f});
            d.rotation = Quat::euler(i * 7.0f, i * 13.0f, 0);
            if (i % 4 == 0) d.shapes = {ShapeDesc::sphere(0.45f)};
            // Runs after the sphere test, so a body that meets both, such as 0 or 28, becomes a
            // capsule.
            if (i % 7 == 0) d.shapes = {ShapeDesc::capsule(0.3f, 1.2f, i % 3)};
            ids.push_back(w.addBody(d));
        }
        std::vector<float> out;
        for (int s = 0; s < 300; ++s) {
            if (s == 50) w.addExplosionForce(ids[7], 30, {0, 0, 0}, 10, 1, ForceMode::Impulse);
            w.step(kStep);
        }
        for (BodyId id : ids) {
            Vec3 p = w.position(id);
            Quat q = w.rotation(id);
            out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
        return out;
    };
    std::vector<float> a = run(), b = run();
    ASSERT_EQ(a.size(), b.size());
    // Compares raw bits, so even a difference in the last digit fails. Tolerances would hide drift
    // between runs.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

TEST(PhysicsValidation, BadDescriptionsAreRejectedWithAReason) {
    auto mesh = std::make_shared<TriangleMesh>();
    mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    mesh->indices = {0, 1, 5};
    struct Case {
        const char* name;
        BodyDesc desc;
        // A word the error text has to contain, which shows that the right rule refused the body
        // and not another one.
        const char* mentions;
    };
    std::vector<Case> cases;
    {
        BodyDesc d = staticBox({}, {});
        d.shapes = {ShapeDesc::sphere(-1)};
        cases.push_back({"negative radius", d, "radius"});
    }
    {
        BodyDesc d = staticBox({}, {-1, 1, 1});
        cases.push_back({"negative size", d, "size"});
    }
    {
        BodyDesc d = dynamicBox({}, {1, 1, 1}, 0.0f);
        cases.push_back({"zero mass", d, "mass"});
    }
    {
        BodyDesc d = staticBox({}, {1, 1, 1});
        // Layers are bits of a 32-bit mask, so 31 is the highest.
        d.layer = 32;
        cases.push_back({"layer out of range", d, "layer"});
    }
    {
        BodyDesc d = staticBox({}, {});
        d.shapes = {ShapeDesc::triangles(mesh)};
        cases.push_back({"mesh index out of range", d, "index"});
    }
    {
        BodyDesc d = dynamicBox({}, {});
        d.shapes = {ShapeDesc::triangles(floorQuad(0, 1))};
        cases.push_back({"dynamic mesh", d, "dynamic"});
    }
    {
        BodyDesc d = staticBox({}, {1, 1, 1});
        d.shapes[0].material.bounciness = 2;
        cases.push_back({"bounciness above 1", d, "bounciness"});
    }
    for (const Case& c : cases) {
        PhysicsWorld w;
        std::string err;
        EXPECT_EQ(w.addBody(c.desc, &err), kNoBody) << c.name;
        EXPECT_NE(err.find(c.mentions), std::string::npos) << c.name << ": " << err;
        EXPECT_EQ(w.bodyCount(), 0u);
    }
    PhysicsWorld w;
    BodyId ok = w.addBody(staticBox({}, {1, 1, 1}));
    std::string err;
    EXPECT_TRUE(w.setType(ok, BodyType::Dynamic, &err));
    BodyDesc meshD = staticBox({}, {});
    meshD.shapes = {ShapeDesc::triangles(floorQuad(0, 1))};
    BodyId meshBody = w.addBody(meshD);
    EXPECT_FALSE(w.setType(meshBody, BodyType::Dynamic, &err));
    // setType applies the same rule as addBody to a triangle mesh, and a refused change keeps the
    // old type.
    EXPECT_EQ(w.type(meshBody), BodyType::Static);
    EXPECT_FALSE(w.setShapes(ok, {ShapeDesc::capsule(0.5f, 2, 4)}, &err));
    EXPECT_NE(err.find("direction"), std::string::npos);
    w.setMass(ok, -1);  // ignored
    EXPECT_EQ(w.mass(ok), 1.0f);
}

TEST(PhysicsSimulation, GroupsEmptyBodiesAndHulls) {
    PhysicsWorld w;
    w.addBody(staticBox({0, -0.5f, 0}, {20, 0.5f, 20}));
    // Two overlapping dynamic boxes of one group do not push each other apart.
    BodyDesc a = dynamicBox({0, 0.5f, 0}, {0.5f, 0.5f, 0.5f});
    a.group = 7;
    BodyDesc b = a;
    b.position = {0.5f, 0.5f, 0};
    BodyId ia = w.addBody(a), ib = w.addBody(b);
    // A shapeless body falls through everything.
    BodyDesc ghost = dynamicBox({5, 1, 0}, {});
    // staticBox always adds one box, so the list has to be emptied to get a body with no shape.
    ghost.shapes.clear();
    BodyId ig = w.addBody(ghost);
    ASSERT_NE(ig, kNoBody);
    // A convex hull (a pyramid on its square base) rests on its base.
    auto pyramid = std::make_shared<TriangleMesh>();
    // A hull needs points only, so no indices are given. The origin lies on the base, and the body
    // rests at about y = 0.
    pyramid->vertices = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}, {0, 1.5f, 0}};
    BodyDesc hd = dynamicBox({-5, 2, 0}, {});
    hd.shapes = {ShapeDesc::hull(pyramid)};
    BodyId ih = w.addBody(hd);
    ASSERT_NE(ih, kNoBody);
    for (int i = 0; i < 100; ++i) w.step(kStep);
    EXPECT_NEAR(w.position(ia).x, 0.0f, 1e-3f);
    // The boxes overlap by half their width; had they collided, x would have moved.
    EXPECT_NEAR(w.position(ib).x, 0.5f, 1e-3f);
    EXPECT_LT(w.position(ig).y, -5.0f);
    EXPECT_NEAR(w.position(ih).y, 0.0f, 0.06f);  // Bullet pads hulls by its margin
    EXPECT_LT(Quat::angle(w.rotation(ih), Quat{}), 2.0f);
    for (const ContactEvent& e : w.events()) EXPECT_FALSE((e.a == ia && e.b == ib)) << "same group touched";
    // Putting b in another group separates the pair.
    w.setGroup(ib, 8);
    for (int i = 0; i < 30; ++i) w.step(kStep);
    // The pair is already overlapping when its group changes. Touching side by side means centres
    // 1.0 apart, so 0.95 allows for what is left after 30 steps.
    EXPECT_GT(w.position(ib).x - w.position(ia).x, 0.95f);
}

TEST(PhysicsEvents, SleepingBodiesKeepTheirContactAndRenumberedShapesReenter) {
    PhysicsWorld w;
    BodyDesc zone = staticBox({0, 0, 0}, {3, 3, 3});
    zone.isTrigger = true;
    BodyId z = w.addBody(zone);
    BodyId floor = w.addBody(staticBox({0, -0.5f, 0}, {10, 0.5f, 10}));
    BodyId box = w.addBody(dynamicBox({0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}));
    // Four seconds, long enough for the box to fall asleep; contacts and trigger overlaps must
    // still be reported as stay.
    for (int i = 0; i < 200; ++i) w.step(kStep);
    EXPECT_TRUE(w.isSleeping(box));
    EXPECT_EQ(phaseFor(w, floor, false), "stay");
    // The floor lies in the zone too, but both are static, so the single stay belongs to the box.
    EXPECT_EQ(phaseFor(w, z, true), "stay");
    // Same shape count: the pair goes on.
    w.setShapes(box, {ShapeDesc::box({0.5f, 0.5f, 0.5f})});
    w.step(kStep);
    EXPECT_EQ(phaseFor(w, z, true), "stay");
    // A second shape renumbers the parts: the pairs start again with no exit.
    w.setShapes(box, {ShapeDesc::box({0.5f, 0.5f, 0.5f}), ShapeDesc::sphere(0.3f, {0, 0.8f, 0})});
    w.step(kStep);
    // Trigger events are counted per part: box and sphere each enter the zone. The floor reports
    // one enter because the sphere, centred 0.8 above the box's origin, does not reach it.
    EXPECT_EQ(phaseFor(w, z, true), "enter,enter");
    EXPECT_EQ(phaseFor(w, floor, false), "enter");
}
