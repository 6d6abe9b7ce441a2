// The test arena scene, played through the headless runner with the real content:
// it loads, its loose crates come to rest on the floor, and its navigation bakes into
// one connected mesh that reaches the platforms up their ramps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/headless/Runner.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/nav/NavMesh.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/nav/NavigationSystem.hpp"
#include "engine/physics/Rigidbody.hpp"

using nlohmann::json;

namespace {

struct PathCheck {
    const char* what;
    eng::Vec3 from, to;
};
struct PathSeen {
    eng::NavPathStatus status = eng::NavPathStatus::Invalid;
    eng::Vec3 end;
};

// What the arena steps saw; the runner's world is gone once run() returns.
struct ArenaSeen {
    std::size_t objects = 0;
    int dynamicBodies = 0;
    std::string lowest;  // the dynamic body nearest the void
    float lowestY = 1e9f;
    float fastest = 0;   // m/s
    bool hasMesh = false;
    int polys = 0;
    std::vector<PathCheck> paths;
    std::vector<PathSeen> found;  // one per path
    eng::Vec3 walkerStart, walkerNow;
    bool walkerOnMesh = false, walkerGoalSet = false;
};
ArenaSeen seen;

constexpr const char* kWalker = "/Characters/Walker";
const eng::Vec3 kWalkerGoal{-4, 0, 13};  // north through the pillar hall

const bool registered = [] {
    sfapp::Runner::registerStep("arenaWalk", [](eng::World& w, const json&, std::string& err) {
        eng::GameObject* go = w.find(kWalker);
        auto* agent = go ? go->getComponent<eng::NavMeshAgent>() : nullptr;
        if (!agent) {
            err = "no agent at " + std::string(kWalker);
            return false;
        }
        seen.walkerStart = go->transform().position();
        seen.walkerGoalSet = agent->setDestination(kWalkerGoal);
        return true;
    });
    sfapp::Runner::registerStep("arenaInspect", [](eng::World& w, const json&, std::string&) {
        seen.objects = w.objectCount();
        for (eng::Rigidbody* rb : w.findObjectsOfType<eng::Rigidbody>()) {
            if (rb->isKinematic) continue;
            ++seen.dynamicBodies;
            const float y = rb->gameObject().transform().position().y;
            if (y < seen.lowestY) {
                seen.lowestY = y;
                seen.lowest = rb->gameObject().path();
            }
            seen.fastest = std::max(seen.fastest, rb->velocity().length());
        }
        auto& nav = w.system<eng::NavigationSystem>();
        seen.hasMesh = nav.hasMesh();
        seen.polys = nav.hasMesh() ? nav.mesh()->polyCount() : 0;
        for (const PathCheck& p : seen.paths) {
            eng::NavPath path = nav.calculatePath(p.from, p.to);
            seen.found.push_back({path.status, path.corners.empty() ? eng::Vec3{} : path.corners.back()});
        }
        if (eng::GameObject* go = w.find(kWalker)) {
            seen.walkerNow = go->transform().position();
            seen.walkerOnMesh = go->getComponent<eng::NavMeshAgent>()->isOnNavMesh();
        }
        return true;
    });
    return true;
}();

}  // namespace

TEST(ArenaTest, LoadsSettlesAndBakesOneConnectedNavMesh) {
    ASSERT_TRUE(registered);
    seen = {};
    // From the open floor to the tops of the platforms (up ramps of 14 to 27 degrees) and
    // through the doorways into the other zones.
    seen.paths = {
        {"floor to the low platform", {0, 0, -44}, {-36, 1.5f, -36}},
        {"floor to the high platform", {0, 0, -44}, {-36, 3, -20}},
        {"floor to the lookout", {0, 0, -44}, {-12, 2, -24}},
        {"range to the crate yard", {30, 0, -44}, {-30, 0, 44}},
        {"crate yard into the physics pit", {-30, 0, 44}, {44, 0, 44}},
    };
    sfapp::RunnerOptions o;
    o.contentDir = SF_SOURCE_DIR "/content";
    o.scene = "TestArena";
    o.script = json{{"steps", json::parse(R"([{"frames": 1}, {"arenaWalk": true}, {"seconds": 3},
                                              {"arenaInspect": true}])")}};
    sfapp::Runner runner(o);
    sfapp::RunnerResult r = runner.run();
    ASSERT_EQ(r.exitCode, 0) << r.reason;
    EXPECT_EQ(r.output["scene"], "TestArena");

    EXPECT_GE(seen.objects, 500u);
    EXPECT_GE(seen.dynamicBodies, 100);
    EXPECT_GT(seen.lowestY, -1.0f) << seen.lowest << " fell through the floor";
    EXPECT_LT(seen.fastest, 0.5f) << "loose crates still moving after 3 s";

    EXPECT_TRUE(seen.hasMesh);
    EXPECT_GT(seen.polys, 0);
    ASSERT_EQ(seen.found.size(), seen.paths.size());
    for (std::size_t i = 0; i < seen.paths.size(); ++i) {
        SCOPED_TRACE(seen.paths[i].what);
        EXPECT_EQ(seen.found[i].status, eng::NavPathStatus::Complete);
        EXPECT_LT(eng::Vec3::distance(seen.found[i].end, seen.paths[i].to), 0.6f);
    }

    EXPECT_TRUE(seen.walkerGoalSet);
    EXPECT_TRUE(seen.walkerOnMesh);
    // 3 s at 3 m/s, less starting up and turning between the pillars.
    EXPECT_GT(seen.walkerNow.z - seen.walkerStart.z, 5.0f);
    // The pivot rides at the capsule's centre; the mesh lies up to a voxel above the floor.
    EXPECT_NEAR(seen.walkerNow.y, 0.75f, 0.2f);
}
