// Colliders, rigid bodies, the physics system and the Physics queries, driven
// through World::step with the fixed 0.02 s step.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/physics/Rigidbody.hpp"

using namespace eng;

namespace {

constexpr float kFrame = 0.02f;

// Writes every physics callback it receives as "<own object>:<kind>:<other object>".
class EventLog : public Component {
public:
    // While this is null put() writes nothing, but collisions are still collected. It points at
    // Scene::log, so the scene has to outlive the component's callbacks.
    std::vector<std::string>* out = nullptr;
    // Copies of the enter collisions only, kept so that a test can inspect contacts and velocities
    // after the steps have run.
    std::vector<Collision> collisions;
    bool destroySelfOnEnter = false;
    void put(const char* kind, const GameObject& other) {
        if (out) out->push_back(gameObject().name() + ":" + kind + ":" + other.name());
    }
    void OnTriggerEnter(Collider& c) override {
        put("tenter", c.gameObject());
        // Runs after put(), so the entry is logged before the object asks for its own removal
        // while events are still being delivered.
        if (destroySelfOnEnter) world().destroy(&gameObject());
    }
    void OnTriggerStay(Collider& c) override { put("tstay", c.gameObject()); }
    void OnTriggerExit(Collider& c) override { put("texit", c.gameObject()); }
    void OnCollisionEnter(const Collision& c) override {
        put("center", *c.gameObject);
        collisions.push_back(c);
    }
    void OnCollisionStay(const Collision& c) override { put("cstay", *c.gameObject); }
    void OnCollisionExit(const Collision& c) override { put("cexit", *c.gameObject); }
};

// One world plus the shared log that listeners write to. Lines from all objects land in one vector
// in callback order, which makes the order between two receivers testable.
struct Scene {
    World world;
    std::vector<std::string> log;

    // The position is in world space even under a parent: a lid placed at y = 2.6 and parented to
    // a crate at y = 2 ends up 0.6 above its parent's origin.
    GameObject& object(const std::string& name, Vec3 pos, int layer = 0, GameObject* parent = nullptr) {
        GameObject& go = world.createObject(name, parent);
        go.transform().setPosition(pos);
        go.setLayer(layer);
        return go;
    }
    // Size is the full edge length, so a wall of depth 1 centred at z = 5 has its front face at
    // 4.5.
    BoxCollider& box(GameObject& go, Vec3 size, bool trigger = false) {
        auto& b = go.addComponent<BoxCollider>();
        b.size = size;
        b.isTrigger = trigger;
        return b;
    }
    EventLog& listen(GameObject& go) {
        auto& l = go.addComponent<EventLog>();
        l.out = &log;
        return l;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(kFrame);
    }
    // Log lines of one frame, then cleared.
    std::vector<std::string> frame() {
        // Emptied before the step, so the returned copy holds this step's callbacks and nothing
        // from earlier frames() calls.
        log.clear();
        world.step(kFrame);
        return log;
    }
};

using Lines = std::vector<std::string>;

}  // namespace

TEST(PhysicsComponents, QueriesReportColliderObjectAndRigidbody) {
    Scene s;
    s.world.beginLoad();
    GameObject& wall = s.object("Wall", {0, 0, 5});
    s.box(wall, {2, 2, 1});
    GameObject& far = s.object("Far", {0, 0, 10});
    s.box(far, {2, 2, 1});
    GameObject& crate = s.object("Crate", {3, 0, 5}, 10);
    s.box(crate, {1, 1, 1});
    auto& crateBody = crate.addComponent<Rigidbody>();
    crateBody.useGravity = false;
    GameObject& zone = s.object("Zone", {3, 0, 3});
    s.box(zone, {1, 1, 1}, true);
    // A collider on a child of a rigid body reports the parent's body.
    GameObject& carrier = s.object("Carrier", {-3, 0, 5});
    auto& carrierBody = carrier.addComponent<Rigidbody>();
    carrierBody.isKinematic = true;
    GameObject& handle = s.object("Handle", {-3, 0, 5}, 0, &carrier);
    s.box(handle, {1, 1, 1});
    s.world.endLoad(false);

    // No step runs between endLoad and these queries, so the colliders have to be in the physics
    // world once loading ends.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(s.world, {0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject, &wall);
    EXPECT_EQ(hit.collider, wall.getComponent<Collider>());
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.transform, &wall.transform());
    EXPECT_NEAR(hit.distance, 4.5f, 2e-3f);

    ASSERT_TRUE(Physics::Raycast(s.world, {3, 0, 0}, {0, 0, 1}, hit));
    // This lane holds the trigger zone (front face 2.5) before the crate (4.5). Triggers count by
    // default, so the crate is reached only with Ignore.
    EXPECT_EQ(hit.gameObject, &zone);
    ASSERT_TRUE(Physics::Raycast(s.world, {3, 0, 0}, {0, 0, 1}, hit, 100, Physics::AllLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.gameObject, &crate);
    EXPECT_EQ(hit.rigidbody, &crateBody);
    // Ignore removes the zone and the mask drops layer 10, the crate's, which leaves the lane
    // empty.
    EXPECT_FALSE(Physics::Raycast(s.world, {3, 0, 0}, {0, 0, 1}, 100, ~(1u << 10), QueryTriggerInteraction::Ignore));

    ASSERT_TRUE(Physics::Raycast(s.world, {-3, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject, &handle);
    EXPECT_EQ(hit.rigidbody, &carrierBody);

    std::vector<RaycastHit> all = Physics::RaycastAll(s.world, {0, 0, 0}, {0, 0, 1});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].gameObject, &wall);
    EXPECT_EQ(all[1].gameObject, &far);

    // The sphere centre is 0.5 from the zone's back face and 0.5 from the crate's front face, so
    // radius 1.2 takes in both; the wall's side at x = 1 is 2 away.
    std::vector<Collider*> near = Physics::OverlapSphere(s.world, {3, 0, 4}, 1.2f);
    ASSERT_EQ(near.size(), 2u);
    EXPECT_TRUE(Physics::CheckSphere(s.world, {3, 0, 4}, 1.2f));
    EXPECT_FALSE(Physics::Linecast(s.world, {0, 0, 0}, {0, 0, 4}));
    ASSERT_TRUE(Physics::SphereCast(s.world, {0, 0, 0}, 0.5f, {0, 0, 1}, hit));
    // The distance is how far the centre travels: face at 4.5 minus radius 0.5.
    EXPECT_NEAR(hit.distance, 4.0f, 2e-3f);
}

TEST(PhysicsComponents, DroppedBoxRestsOnTheFloorThroughWorldStep) {
    Scene s;
    GameObject& floor = s.object("Floor", {0, -0.5f, 0});
    s.box(floor, {20, 1, 20});
    GameObject& crate = s.object("Crate", {0, 3, 0});
    // The 30 degree yaw has to survive the trip from transform to physics and back through 150
    // steps.
    crate.transform().setRotation(Quat::euler(0, 30, 0));
    s.box(crate, {1, 1, 1});
    crate.addComponent<Rigidbody>();
    // Three simulated seconds. The fall of 2.5 takes about 0.7 s, and the rest is time to settle
    // with the centre half a size above the floor top at y = 0.
    s.frames(150);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(crate.transform().position().x, 0.0f, 0.02f);
    EXPECT_NEAR(crate.transform().eulerAngles().y, 30.0f, 0.5f);
}

TEST(PhysicsComponents, RigidbodyAndColliderInEitherOrderMakeOneDynamicBody) {
    for (bool bodyFirst : {true, false}) {
        Scene s;
        GameObject& floor = s.object("Floor", {0, -0.5f, 0});
        s.box(floor, {20, 1, 20});
        GameObject& ball = s.object("Ball", {0, 2, 0});
        if (bodyFirst) ball.addComponent<Rigidbody>();
        ball.addComponent<SphereCollider>().radius = 0.25f;
        if (!bodyFirst) ball.addComponent<Rigidbody>();
        s.frames(100);
        EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.02f) << bodyFirst;
        // One entry shows that the collider was bound exactly once, whichever of the two
        // components came first.
        EXPECT_EQ(ball.getComponent<Rigidbody>()->colliders().size(), 1u);
    }
}

// The sensor spans x from -1 to 1, and a trigger reports only if one side has a rigid body, so the
// player carries a kinematic one. The row at -1.2 relies on the capsule's default radius being
// more than 0.2, and the row at -3 on it being below 2.
TEST(PhysicsComponents, TriggerEventsFollowMovementAndSwitching) {
    Scene s;
    GameObject& door = s.object("Door", {0, 0, 0});
    BoxCollider& sensor = s.box(door, {2, 2, 2}, true);
    s.listen(door);
    GameObject& player = s.object("Player", {-5, 0, 0}, 11);
    player.addComponent<CapsuleCollider>();
    auto& body = player.addComponent<Rigidbody>();
    body.isKinematic = true;
    s.listen(player);

    struct Row {
        const char* what;
        std::function<void()> act;
        Lines expect;
    };
    // x is captured by value because the returned action runs later, in the row loop, when this
    // argument is gone.
    auto moveTo = [&](float x) { return [&player, x] { player.transform().setPosition({x, 0, 0}); }; };
    // The rows form one story and cannot be reordered: each starts from the state the last one
    // left. Switching the sensor on gives an enter only because the player still stands at x = 0
    // from the third row.
    std::vector<Row> rows = {
        {"outside", moveTo(-3), {}},
        {"steps in", moveTo(-1.2f), {"Door:tenter:Player", "Player:tenter:Door"}},
        {"stays", moveTo(0), {"Door:tstay:Player", "Player:tstay:Door"}},
        {"trigger switched off: no exit", [&] { sensor.setEnabled(false); }, {}},
        {"still off", [] {}, {}},
        {"switched on while inside: enter", [&] { sensor.setEnabled(true); }, {"Door:tenter:Player", "Player:tenter:Door"}},
        {"leaves", moveTo(4), {"Door:texit:Player", "Player:texit:Door"}},
        {"back in", moveTo(0.5f), {"Door:tenter:Player", "Player:tenter:Door"}},
        {"player object deactivated: no exit", [&] { player.setActive(false); }, {}},
        {"reactivated inside", [&] { player.setActive(true); }, {"Door:tenter:Player", "Player:tenter:Door"}},
    };
    for (Row& r : rows) {
        r.act();
        // Within a frame the order follows body creation, which switching changes.
        Lines got = s.frame();
        std::sort(got.begin(), got.end());
        std::sort(r.expect.begin(), r.expect.end());
        EXPECT_EQ(got, r.expect) << r.what;
    }
}

// Two bodies through one trigger volume: each one's exit and entry is reported whatever the
// other did in the volume before, for kinematic bodies moved by their transform and for
// dynamic ones without gravity, both teleported about.
TEST(PhysicsComponents, TwoBodiesThroughOneTriggerEachGetTheirOwnEvents) {
    enum Kind { Kinematic, Dynamic };
    for (Kind kind : {Kinematic, Dynamic}) {
        SCOPED_TRACE(kind == Kinematic ? "kinematic" : "dynamic");
        Scene s;
        GameObject& zone = s.object("Zone", {0, 0, 0});
        s.box(zone, {2, 2, 2}, true);
        s.listen(zone);
        GameObject* movers[2];
        const char* names[2] = {"A", "B"};
        for (int i = 0; i < 2; ++i) {
            GameObject& go = s.object(names[i], {i == 0 ? -5.0f : 5.0f, 0, 0}, 11);
            go.addComponent<SphereCollider>().radius = 0.3f;
            auto& rb = go.addComponent<Rigidbody>();
            // Both kinds run the same rows. With gravity off a dynamic body stays at y = 0, so
            // only the positions in the table decide what overlaps.
            rb.isKinematic = kind == Kinematic;
            rb.useGravity = false;
            movers[i] = &go;
        }
        // ax and bx are the x positions of A and B for the step. The zone covers -1 to 1 and the
        // spheres have radius 0.3, so 0 and 0.5 are inside and 5 is well outside.
        struct Row {
            float ax, bx;
            Lines expect;
        } rows[] = {
            {0, 5, {"Zone:tenter:A"}},
            {0, 0.5f, {"Zone:tstay:A", "Zone:tenter:B"}},
            {0, 5, {"Zone:tstay:A", "Zone:texit:B"}},
            {-5, 5, {"Zone:texit:A"}},  // A leaves after B came and went
            {0, 5, {"Zone:tenter:A"}},  // and comes back
            {-5, 5, {"Zone:texit:A"}},
            {-5, 0, {"Zone:tenter:B"}},  // B alone
            {-5, 5, {"Zone:texit:B"}},
            {0, 5, {"Zone:tenter:A"}},  // A again after B's visit alone
            {0, 5, {"Zone:tstay:A"}},
            {-5, 5, {"Zone:texit:A"}},
            {0.5f, 0, {"Zone:tenter:A", "Zone:tenter:B"}},
            {5, -5, {"Zone:texit:A", "Zone:texit:B"}},
            {5, 0, {"Zone:tenter:B"}},
            {0, 0, {"Zone:tenter:A", "Zone:tstay:B"}},
            {0, 5, {"Zone:tstay:A", "Zone:texit:B"}},
            {-5, 5, {"Zone:texit:A"}},
        };
        int i = 0;
        for (Row& r : rows) {
            // Both are written in every row, even when unchanged, so a dynamic body begins each
            // step where the table says, wherever the previous step left it.
            movers[0]->transform().setPosition({r.ax, 0, 0});
            movers[1]->transform().setPosition({r.bx, 0, 0});
            Lines got = s.frame();
            got.erase(std::remove_if(got.begin(), got.end(), [](const std::string& l) { return l.rfind("Zone:", 0) != 0; }),
                      got.end());
            std::sort(got.begin(), got.end());
            std::sort(r.expect.begin(), r.expect.end());
            EXPECT_EQ(got, r.expect) << "row " << i;
            ++i;
        }
    }
}

TEST(PhysicsComponents, StaticTriggerIgnoresStaticColliders) {
    Scene s;
    GameObject& zone = s.object("Zone", {0, 0, 0});
    s.box(zone, {4, 4, 4}, true);
    s.listen(zone);
    GameObject& rock = s.object("Rock", {0, 0, 0});
    s.box(rock, {1, 1, 1});
    s.listen(rock);
    // The rock lies wholly inside the zone, yet neither object has a rigid body, so no pair is
    // reported in any of the three steps.
    s.frames(3);
    EXPECT_TRUE(s.log.empty());
}

TEST(PhysicsComponents, CollisionCallbacksSeeTheOtherSide) {
    Scene s;
    GameObject& floor = s.object("Floor", {0, -0.5f, 0});
    s.box(floor, {20, 1, 20});
    EventLog& floorLog = s.listen(floor);
    GameObject& crate = s.object("Crate", {0, 2.5f, 0});
    s.box(crate, {1, 1, 1});
    auto& body = crate.addComponent<Rigidbody>();
    EventLog& crateLog = s.listen(crate);
    s.frames(60);
    ASSERT_EQ(crateLog.collisions.size(), 1u);
    ASSERT_EQ(floorLog.collisions.size(), 1u);
    const Collision& onCrate = crateLog.collisions[0];
    EXPECT_EQ(onCrate.gameObject, &floor);
    EXPECT_EQ(onCrate.rigidbody, nullptr);
    // Relative velocity is the other side's minus the receiver's. The crate drops 2 and lands at
    // about sqrt(2 * 9.81 * 2) = 6.3, so the crate sees +6.3 and the floor sees -6.3.
    EXPECT_GT(onCrate.relativeVelocity.y, 5.0f);  // the floor rushes up at the crate
    ASSERT_GT(onCrate.contactCount(), 0);
    // The normal points towards the receiver: up for the crate, down for the floor.
    EXPECT_NEAR(onCrate.GetContact(0).normal.y, 1.0f, 1e-3f);
    EXPECT_EQ(onCrate.GetContact(0).thisCollider, crate.getComponent<Collider>());
    const Collision& onFloor = floorLog.collisions[0];
    EXPECT_EQ(onFloor.gameObject, &crate);
    EXPECT_EQ(onFloor.rigidbody, &body);
    EXPECT_LT(onFloor.relativeVelocity.y, -5.0f);
    EXPECT_NEAR(onFloor.GetContact(0).normal.y, -1.0f, 1e-3f);
    // Resting: stays, no exit.
    EXPECT_EQ(s.frame(), (Lines{"Floor:cstay:Crate", "Crate:cstay:Floor"}));
}

TEST(PhysicsComponents, IgnoredLayersFallThrough) {
    Scene s;
    Physics::IgnoreLayerCollision(s.world, 8, 10);
    // The pair has no order: it was set as (8, 10) and is read as (10, 8).
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(s.world, 10, 8));
    GameObject& floor = s.object("Floor", {0, -0.5f, 0}, 10);
    s.box(floor, {20, 1, 20});
    GameObject& ghost = s.object("Ghost", {0, 1, 0}, 8);
    s.box(ghost, {1, 1, 1});
    ghost.addComponent<Rigidbody>();
    GameObject& crate = s.object("Crate", {3, 1, 0}, 0);
    s.box(crate, {1, 1, 1});
    crate.addComponent<Rigidbody>();
    s.frames(60);
    // 60 steps are 1.2 s, a free fall of about 7, so an unhindered ghost ends near y = -6.
    EXPECT_LT(ghost.transform().position().y, -3.0f);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
    // Moving the crate to layer 8 at run time lets it drop too.
    crate.setLayer(8);
    // The crate is already resting on the floor here, so the layer change has to end an existing
    // contact, not just prevent a new one.
    s.frames(60);
    EXPECT_LT(crate.transform().position().y, -3.0f);
}

TEST(PhysicsComponents, DestroyAndDeactivationRemoveBodies) {
    Scene s;
    GameObject& wall = s.object("Wall", {0, 0, 5});
    s.box(wall, {2, 2, 1});
    GameObject& crate = s.object("Crate", {0, 0, 8});
    s.box(crate, {2, 2, 1});
    crate.addComponent<Rigidbody>().useGravity = false;
    PhysicsSystem& ps = PhysicsSystem::of(s.world);
    EXPECT_EQ(ps.colliderCount(), 2u);
    RaycastHit hit;

    // Switching an object off or on shows in the very next query, without a step. Destruction is
    // checked only after one frame.
    wall.setActive(false);
    ASSERT_TRUE(Physics::Raycast(s.world, {0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject, &crate);
    wall.setActive(true);
    ASSERT_TRUE(Physics::Raycast(s.world, {0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject, &wall);

    s.world.destroy(&wall);
    s.frames(1);
    EXPECT_EQ(ps.colliderCount(), 1u);
    ASSERT_TRUE(Physics::Raycast(s.world, {0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject, &crate);
    s.world.destroy(&crate);
    s.frames(1);
    EXPECT_EQ(ps.colliderCount(), 0u);
    // The wrapper's collider count and the underlying world's body count both have to reach zero,
    // or a body would outlive its object.
    EXPECT_EQ(ps.physics().bodyCount(), 0u);
    EXPECT_FALSE(Physics::Raycast(s.world, {0, 0, 0}, {0, 0, 1}));
}

TEST(PhysicsComponents, DestroyingInsideACallbackIsSafe) {
    Scene s;
    GameObject& mine = s.object("Mine", {0, 0, 0});
    s.box(mine, {2, 2, 2}, true);
    s.listen(mine).destroySelfOnEnter = true;
    GameObject& walker = s.object("Walker", {0, 3, 0});
    walker.addComponent<SphereCollider>();
    walker.addComponent<Rigidbody>();
    s.listen(walker);
    std::vector<std::string> seen;
    // In 1.2 s the walker falls about 7, far past the mine, so an exit would turn up in the list
    // if the mine's removal caused one.
    for (int i = 0; i < 60; ++i) {
        for (auto& l : s.frame()) seen.push_back(l);
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "Mine:tenter:Walker"), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "Walker:tenter:Mine"), 1);
    EXPECT_EQ(s.world.find("Mine"), nullptr);
    for (auto& l : seen) EXPECT_EQ(l.find("texit"), std::string::npos) << l;
}

TEST(PhysicsComponents, FieldEditsAreTakenUpAtTheNextStep) {
    Scene s;
    GameObject& wall = s.object("Wall", {0, 0, 5});
    BoxCollider& b = s.box(wall, {2, 2, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(s.world, {0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 2e-3f);
    // Edits add up from row to row. Size 3 puts the face at 5 - 1.5 = 3.5, the centre offset moves
    // it to 4.5, scale 2 doubles offset and depth for 5 + 2 - 3 = 4, and z = 7 gives 6. A trigger
    // is skipped by Ignore and layer 2 by the default mask.
    struct Case {
        const char* what;
        std::function<void()> edit;
        bool hits;
        float distance;
    } cases[] = {
        {"thicker", [&] { b.size = {2, 2, 3}; }, true, 3.5f},
        {"moved centre", [&] { b.center = {0, 0, 1}; }, true, 4.5f},
        {"scaled object", [&] { wall.transform().setLocalScale({1, 1, 2}); }, true, 4.0f},
        {"moved object", [&] { wall.transform().setPosition({0, 0, 7}); }, true, 6.0f},
        {"made a trigger", [&] { b.isTrigger = true; }, false, 0},
        {"solid again, new layer", [&] { b.isTrigger = false; wall.setLayer(2); }, false, 0},
        {"layer 0", [&] { wall.setLayer(0); }, true, 6.0f},
    };
    for (const Case& c : cases) {
        c.edit();
        s.frames(1);
        bool got = Physics::Raycast(s.world, {0, 0, 0}, {0, 0, 1}, hit, 50, Physics::DefaultRaycastLayers,
                                    QueryTriggerInteraction::Ignore);
        EXPECT_EQ(got, c.hits) << c.what;
        if (got && c.hits) {
            EXPECT_NEAR(hit.distance, c.distance, 2e-3f) << c.what;
        }
    }
    // Pushed at once on request.
    wall.transform().setPosition({0, 0, 20});
    // Hands the new transform over without a step: 20 + 2 - 3 = 19.
    Physics::SyncTransforms(s.world);
    ASSERT_TRUE(Physics::Raycast(s.world, {0, 0, 0}, {0, 0, 1}, hit, 50));
    EXPECT_NEAR(hit.distance, 19.0f, 2e-3f);
}

TEST(PhysicsComponents, RigidbodyControls) {
    Scene s;
    Physics::setGravity(s.world, {0, 0, 0});
    GameObject& ball = s.object("Ball", {0, 0, 0});
    ball.addComponent<SphereCollider>();
    auto& rb = ball.addComponent<Rigidbody>();
    rb.mass = 2;
    rb.angularDrag = 0;
    rb.AddForce({10, 0, 0}, ForceMode::Impulse);
    // An impulse is divided by mass, 10 / 2 = 5, and shows in velocity() before any step.
    EXPECT_NEAR(rb.velocity().x, 5.0f, 1e-4f);
    s.frames(10);
    EXPECT_NEAR(ball.transform().position().x, 5.0f * 10 * kFrame, 1e-3f);

    // Ragdoll pattern: a kinematic body switched to dynamic and pushed in the same frame.
    GameObject& limb = s.object("Limb", {0, 5, 0});
    s.box(limb, {0.2f, 0.6f, 0.2f});
    auto& lrb = limb.addComponent<Rigidbody>();
    lrb.isKinematic = true;
    lrb.AddForce({0, 0, 4}, ForceMode::VelocityChange);
    EXPECT_EQ(lrb.velocity().z, 0.0f);  // kinematic bodies ignore forces
    lrb.isKinematic = false;
    lrb.AddForce({0, 0, 4}, ForceMode::VelocityChange);
    EXPECT_NEAR(lrb.velocity().z, 4.0f, 1e-4f);

    // Frozen rotation, explosion.
    GameObject& crate = s.object("Crate", {0, 0, 10});
    s.box(crate, {1, 1, 1});
    auto& crb = crate.addComponent<Rigidbody>();
    crb.setFreezeRotation(true);
    // The push is off the centre, so without frozen rotation it would spin the crate.
    crb.AddForceAtPosition({0, 0, 5}, {0.5f, 0.5f, 10}, ForceMode::Impulse);
    EXPECT_EQ(crb.angularVelocity().length(), 0.0f);
    float before = crb.velocity().z;
    crb.AddExplosionForce(10, {0, 0, 8}, 5, 0, ForceMode::VelocityChange);
    // The blast weakens with distance to the surface, not the centre: the near face at 9.5 is 1.5
    // from z = 8, so the change is about 10 * (1 - 1.5 / 5) = 7. The difference is taken because
    // the earlier impulse already moves the crate.
    EXPECT_GT(crb.velocity().z - before, 5.0f);
    EXPECT_NEAR(crb.velocity().x, 0.0f, 1e-5f);
}

TEST(PhysicsComponents, KinematicMovePositionPushesAndUpdatesTheTransform) {
    Scene s;
    GameObject& floor = s.object("Floor", {0, -0.5f, 0});
    s.box(floor, {40, 1, 40});
    GameObject& pusher = s.object("Pusher", {-2, 0.5f, 0});
    s.box(pusher, {1, 1, 1});
    auto& prb = pusher.addComponent<Rigidbody>();
    prb.isKinematic = true;
    GameObject& crate = s.object("Crate", {0, 0.4f, 0});
    s.box(crate, {0.8f, 0.8f, 0.8f});
    crate.addComponent<Rigidbody>();
    for (int i = 0; i < 100; ++i) {
        // The target is computed from i instead of added up, so rounding does not build up; 100
        // moves of 0.05 end at x = 3.
        prb.MovePosition({-2 + 0.05f * (i + 1), 0.5f, 0});
        s.frames(1);
    }
    EXPECT_NEAR(pusher.transform().position().x, 3.0f, 1e-4f);
    // With half sizes 0.5 and 0.4 a crate that touches the pusher is centred at 3.9 or beyond; 3.3
    // leaves slack.
    EXPECT_GT(crate.transform().position().x, 3.3f);
}

TEST(PhysicsComponents, AddingAndRemovingARigidbodyRebindsColliders) {
    Scene s;
    GameObject& floor = s.object("Floor", {0, -0.5f, 0});
    s.box(floor, {20, 1, 20});
    GameObject& crate = s.object("Crate", {0, 2, 0});
    BoxCollider& box = s.box(crate, {1, 1, 1});
    GameObject& lid = s.object("Lid", {0, 2.6f, 0}, 0, &crate);
    s.box(lid, {1, 0.2f, 1});
    s.frames(5);
    EXPECT_EQ(box.attachedRigidbody(), nullptr);
    EXPECT_NEAR(crate.transform().position().y, 2.0f, 1e-6f);  // static: stays

    auto& rb = crate.addComponent<Rigidbody>();
    // Both the box and the child's collider are attached at once, before any step.
    EXPECT_EQ(box.attachedRigidbody(), &rb);
    EXPECT_EQ(lid.getComponent<Collider>()->attachedRigidbody(), &rb);
    s.frames(100);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
    // The lid follows its parent and does not push the crate it belongs to.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(s.world, {0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject, &lid);
    // Crate centre 0.5, lid offset 0.6, half the lid's thickness 0.1: its top is at 1.2.
    EXPECT_NEAR(hit.point.y, 0.5f + 0.6f + 0.1f, 0.03f);

    s.world.destroy(&rb);
    s.frames(1);
    EXPECT_EQ(box.attachedRigidbody(), nullptr);
    Vec3 rest = crate.transform().position();
    crate.transform().setPosition(rest + Vec3{0, 3, 0});
    // A body that was still dynamic would drop about 0.8 in these 20 steps.
    s.frames(20);
    EXPECT_NEAR(crate.transform().position().y, rest.y + 3, 1e-6f);  // static again
}

TEST(PhysicsComponents, ReflectionAndValidation) {
    struct Case {
        const char* type;
        const char* field;
        nlohmann::json value;
        const char* error;  // nullptr: valid
    } cases[] = {
        {"SphereCollider", "radius", -1.0, "radius"},
        {"SphereCollider", "radius", 2.0, nullptr},
        {"BoxCollider", "size", {1, -2, 1}, "size"},
        {"CapsuleCollider", "direction", 3, "direction"},
        {"CapsuleCollider", "height", -0.5, "height"},
        {"Rigidbody", "mass", 0.0, "mass"},
        {"Rigidbody", "drag", -1.0, "drag"},
        {"BoxCollider", "bounciness", 1.5, "bounciness"},
        {"BoxCollider", "frictionCombine", "Maximum", nullptr},
        {"MeshCollider", "indices", {0, 1, 7}, "indices"},
    };
    for (const Case& c : cases) {
        const TypeInfo* t = TypeRegistry::find(c.type);
        ASSERT_NE(t, nullptr) << c.type;
        std::unique_ptr<Component> comp = t->create();
        const FieldInfo* f = nullptr;
        for (const FieldInfo* fi : t->allFields())
            if (fi->name == c.field) f = fi;
        ASSERT_NE(f, nullptr) << c.type << "." << c.field;
        std::string err;
        // set() takes out-of-range values as well; finding them is the job of validate() below.
        ASSERT_TRUE(f->set(*comp, c.value, nullptr, err)) << err;
        if (std::string(c.type) == "MeshCollider") {
            auto* m = static_cast<MeshCollider*>(comp.get());
            // Three vertices make index 7 the one fault; without them every index would be out of
            // range.
            m->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
        }
        std::vector<std::string> errs = t->validate(*comp);
        if (!c.error) {
            EXPECT_TRUE(errs.empty()) << c.type << "." << c.field << ": " << (errs.empty() ? "" : errs[0]);
        } else {
            ASSERT_EQ(errs.size(), 1u) << c.type << "." << c.field;
            EXPECT_NE(errs[0].find(c.error), std::string::npos) << errs[0];
        }
    }
    EXPECT_FALSE(FieldCodec<CombineMode>::write(CombineMode::Minimum).get<std::string>().empty());
}

TEST(PhysicsComponents, BadShapeAtRunTimeIsLoggedNotFatal) {
    Scene s;
    Log::clear();
    GameObject& go = s.object("Broken", {0, 0, 0});
    auto& sphere = go.addComponent<SphereCollider>();
    // Set after the component was added with its default radius, so there is a good shape to fall
    // back on.
    sphere.radius = -2;
    s.frames(1);
    EXPECT_TRUE(Log::contains("Broken"));
    EXPECT_TRUE(Log::contains("radius"));
    // The last good shape stays in place.
    EXPECT_TRUE(Physics::CheckSphere(s.world, {0, 0, 0}, 0.1f));
}

TEST(PhysicsComponents, MeshColliderBoxGeometryAndConvexHull) {
    Scene s;
    GameObject& room = s.object("Room", {0, 0, 0});
    auto& mesh = room.addComponent<MeshCollider>();
    mesh.boxGeometry = true;
    mesh.size = {10, 10, 10};
    // Hands the fields set above to the physics world, so that rays can meet the mesh before any
    // step.
    Physics::SyncTransforms(s.world);
    RaycastHit hit;
    // From outside the faces are hit; from inside the room the walls are back faces.
    ASSERT_TRUE(Physics::Raycast(s.world, {0, 0, -20}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 15.0f, 2e-3f);
    EXPECT_FALSE(Physics::Raycast(s.world, {0, 0, 0}, {0, 0, 1}));

    GameObject& rock = s.object("Rock", {20, 3, 0});
    auto& hull = rock.addComponent<MeshCollider>();
    // A moving body needs the convex form, as triangle meshes are refused for dynamic bodies. The
    // base vertices lie at y = -1, so the rock rests with its origin 1 above the ground.
    hull.convex = true;
    hull.vertices = {{-1, -1, -1}, {1, -1, -1}, {0, 1, 0}, {0, -1, 1}};
    rock.addComponent<Rigidbody>();
    GameObject& ground = s.object("Ground", {20, -0.5f, 0});
    s.box(ground, {10, 1, 10});
    s.frames(100);
    EXPECT_NEAR(rock.transform().position().y, 1.0f, 0.05f);
}
