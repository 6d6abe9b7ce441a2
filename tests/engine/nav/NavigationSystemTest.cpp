/*
 * Tests navigation as a game uses it: scene objects supply geometry, the navigation system bakes
 * or loads a mesh, and agent components walk their transforms over it as the world steps.
 * SceneFixture builds the wall level from components between beginLoad and endLoad, and keeps
 * pointers to the agents for the tests to steer. The free-standing tests feed the system triangle
 * lists, a baked file or the same scene twice. Simulated time moves only through world.step, so
 * frame counts convert directly to seconds at 50 per second.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "NavTestLevels.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/nav/NavMeshSource.hpp"
#include "engine/nav/NavigationSystem.hpp"

using namespace eng;

namespace {

constexpr float kDt = 1.0f / 50.0f;

float flatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Adds a component the way a scene file does: by type name, fields from JSON.
Component& declare(GameObject& go, const std::string& type, const json& fields = json::object()) {
    // Failures here are thrown, because the ASSERT macros of GoogleTest can only be used in
    // functions that return void.
    const TypeInfo* t = TypeRegistry::find(type);
    if (!t) throw std::runtime_error("unregistered " + type);
    Component* c = go.addComponent(*t);
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        // The whole list is scanned without stopping, so if two fields share a name, the last one
        // listed is set.
        const FieldInfo* f = nullptr;
        for (const FieldInfo* fi : t->allFields())
            if (fi->name == it.key()) f = fi;
        if (!f) throw std::runtime_error("no field " + it.key());
        std::string err;
        if (!f->set(*c, it.value(), nullptr, err)) throw std::runtime_error(it.key() + ": " + err);
    }
    return *c;
}

// A script that uses its object's agent from its own OnEnable, before the agent's turn.
class SpawnProbe : public Component {
    ENG_COMPONENT(SpawnProbe, Component)
public:
    bool onMesh = false, planned = false;
    // Stays at -1 if OnEnable never ran or found no agent, which cannot be mistaken for the 0 of
    // an agent without a path.
    float remaining = -1;
    void OnEnable() override {
        // The answers are stored rather than asserted here, since this runs inside endLoad; the
        // test reads them once loading is over.
        auto* a = getComponent<NavMeshAgent>();
        onMesh = a && a->isOnNavMesh();
        planned = a && a->setDestination({0, 0, 5});
        remaining = a ? a->remainingDistance() : -1;
    }
};
ENG_REGISTER_COMPONENT(SpawnProbe) {}

// The wall level as scene objects: a floor scaled to 20 x 0.2 x 20, an obstacle declared by a
// box list, a separate island floor, and agents placed in it.
struct SceneFixture : ::testing::Test {
    World world;
    // Refers to the system inside world, so world has to be declared first.
    NavigationSystem& nav = world.system<NavigationSystem>();

    void SetUp() override { Log::clear(); }

    // With probeFirst the agents come first in scene order, each with a SpawnProbe ahead of
    // its NavMeshAgent, so they ask for the mesh before any geometry has woken.
    void loadLevel(const std::vector<Vec3>& agentsAt = {}, bool probeFirst = false) {
        // Objects and their fields are set up completely before endLoad, so the bake sees the
        // final positions, scales and box lists.
        world.beginLoad();
        if (probeFirst) addAgents(agentsAt, true);
        GameObject& floor = world.createObject("Floor");
        // The floor is 0.2 thick and centred at -0.1, which puts its top at y = 0.
        floor.transform().setPosition({0, -0.1f, 0});
        floor.transform().setLocalScale({20, 0.2f, 20});
        declare(floor, "NavMeshSource");
        GameObject& wall = world.createObject("Wall");
        wall.transform().setPosition({0, 1, 0});
        // The object's own size is zeroed, so the box list alone describes the wall. The box is
        // centred on the object at y = 1 and is 2 high, so it stands from y = 0 to 2.
        declare(wall, "NavMeshSource",
                {{"size", {0, 0, 0}}, {"walkable", false}, {"boxes", {{{"center", {0, 0, 0}}, {"size", {12, 2, 1}}}}}});
        GameObject& island = world.createObject("Island");
        island.transform().setPosition({30, -0.1f, 0});
        // The island gets its extent from the size field, where the floor gets it from the
        // object's scale, so both ways are baked.
        declare(island, "NavMeshSource", {{"size", {6, 0.2, 6}}});
        if (!probeFirst) addAgents(agentsAt, false);
        world.endLoad();
    }
    void addAgents(const std::vector<Vec3>& at, bool withProbe) {
        for (Vec3 p : at) {
            GameObject& g = world.createObject("Agent");
            g.transform().setPosition(p);
            // The probe must be added before the agent, as component order is what makes its
            // OnEnable come first.
            if (withProbe) probes.push_back(&g.addComponent<SpawnProbe>());
            agents.push_back(static_cast<NavMeshAgent*>(&declare(g, "NavMeshAgent")));
        }
    }
    // Borrowed pointers: the world owns the components, so an entry must not be used once its
    // object has been destroyed and the world stepped.
    std::vector<NavMeshAgent*> agents;
    std::vector<SpawnProbe*> probes;
};

}  // namespace

TEST_F(SceneFixture, SceneSourcesBakeAtLoadAndAgentsReachTargetsAroundTheWall) {
    loadLevel({{0, 0, -5}, {-3, 0, 6}});
    ASSERT_TRUE(nav.hasMesh()) << nav.lastError();
    NavMeshAgent& a = *agents[0];
    NavMeshAgent& b = *agents[1];
    ASSERT_TRUE(a.isOnNavMesh());
    ASSERT_TRUE(a.setDestination({0, 0, 5}));
    ASSERT_TRUE(b.setDestination({3, 0, -6}));
    // The component and a direct query from the same start must agree before the first step is
    // taken.
    EXPECT_NEAR(a.remainingDistance(), nav.calculatePath({0, 0, -5}, {0, 0, 5}).length(), 1e-3f);
    bool facedTheWay = false;
    // Runs until both agents have arrived, for 15 s at most.
    for (int f = 0; f < 50 * 15 && (a.hasPath() || b.hasPath()); ++f) {
        world.step(kDt);
        for (NavMeshAgent* g : agents) {
            const Vec3 p = g->transform().position();
            ASSERT_FALSE(navtest::insideWall(p, 0.3f)) << g->name() << " frame " << f;
            // Exact equality is intended: the transform holds the very position the agent reports,
            // with no lag or rounding between them.
            ASSERT_EQ(p, g->nextPosition());
        }
        const Vec3 v = a.velocity();
        // Facing is judged only near full speed, where the direction of travel is clear. A dot
        // product above 0.95 means within about 18 degrees, and one such frame is enough.
        if (v.length() > 3.0f && Vec3::dot(a.transform().forward(), v.normalized()) > 0.95f) facedTheWay = true;
    }
    EXPECT_LT(flatDistance(a.transform().position(), {0, 0, 5}), 0.1f);
    EXPECT_LT(flatDistance(b.transform().position(), {3, 0, -6}), 0.1f);
    EXPECT_TRUE(facedTheWay) << "agent turned to face where it walks";
    EXPECT_EQ(a.remainingDistance(), 0.0f);
}

TEST_F(SceneFixture, ScriptsCanUseTheAgentWhileTheSceneWakes) {
    loadLevel({{0, 0, -5}}, true);
    ASSERT_EQ(probes.size(), 1u);
    EXPECT_TRUE(probes[0]->onMesh);
    EXPECT_TRUE(probes[0]->planned);
    // The straight line is 10 m, so more than 12 shows that the wall was already in the mesh when
    // the probe asked.
    EXPECT_GT(probes[0]->remaining, 12.0f);
    EXPECT_EQ(nav.crowd()->agentCount(), 1);
    for (int f = 0; f < 50 * 8 && agents[0]->hasPath(); ++f) world.step(kDt);
    EXPECT_LT(flatDistance(agents[0]->transform().position(), {0, 0, 5}), 0.1f);
    agents[0]->gameObject().setActive(false);
    // Checked without a step in between: deactivating the object takes its agent out of the crowd
    // at once.
    EXPECT_EQ(nav.crowd()->agentCount(), 0);
}

TEST_F(SceneFixture, IslandTargetIsPartial) {
    loadLevel({{0, 0, -5}});
    NavMeshAgent& a = *agents[0];
    ASSERT_TRUE(a.setDestination({30, 0, 0}));
    EXPECT_EQ(a.pathStatus(), NavPathStatus::Partial);
    EXPECT_NEAR(a.remainingDistance(), nav.calculatePath({0, 0, -5}, {30, 0, 0}).length(), 1e-3f);
}

TEST_F(SceneFixture, TurnsAtItsAngularSpeedAndOnlyWhenAutoRotating) {
    loadLevel({{-5, 0, -5}, {-5, 0, 5}});
    NavMeshAgent& turner = *agents[0];
    NavMeshAgent& fixed = *agents[1];
    // Both agents start facing the same way and walk the same direction, so this flag is what
    // separates them.
    fixed.updateRotation = false;
    // At 90 degrees per second, one step of 0.02 s may turn the agent by 1.8 degrees.
    turner.angularSpeed = 90;
    turner.acceleration = 100;  // up to speed at once, so the turn starts on the first step
    turner.transform().setEulerAngles({0, 180, 0});  // facing -z, about to walk +x
    fixed.transform().setEulerAngles({0, 180, 0});
    ASSERT_TRUE(turner.setDestination({8, 0, -5}));
    ASSERT_TRUE(fixed.setDestination({8, 0, 5}));
    float prevYaw = 180;
    for (int f = 0; f < 25; ++f) {
        world.step(kDt);
        const float yaw = turner.transform().eulerAngles().y;
        // deltaAngle gives the shortest difference, so a yaw that wraps past 360 would not look
        // like a huge turn.
        EXPECT_LE(std::fabs(mathf::deltaAngle(prevYaw, yaw)), 90 * kDt + 0.01f) << f;
        prevYaw = yaw;
    }
    // 25 steps are 0.5 s, or 45 degrees of turning, so the yaw should be about 135.
    EXPECT_NEAR(turner.transform().eulerAngles().y, 180 - 90 * 25 * kDt, 2.0f);
    // Another second allows up to 90 degrees, twice what is left, so the agent must settle at 90
    // and not turn past it.
    for (int f = 0; f < 50; ++f) world.step(kDt);
    EXPECT_NEAR(turner.transform().eulerAngles().y, 90, 1.0f);
    EXPECT_NEAR(fixed.transform().eulerAngles().y, 180, 1e-3f);
    EXPECT_GT(fixed.transform().position().x, -3.0f);  // it still walked
}

TEST_F(SceneFixture, StopResumeAndTimeScaleZeroHoldTheAgent) {
    loadLevel({{-8, 0, -5}});
    NavMeshAgent& a = *agents[0];
    ASSERT_TRUE(a.setDestination({8, 0, -5}));
    for (int f = 0; f < 25; ++f) world.step(kDt);
    a.stop();
    // One second to brake; only then is the position recorded that the agent has to hold.
    for (int f = 0; f < 50; ++f) world.step(kDt);
    const Vec3 held = a.transform().position();
    const float left = a.remainingDistance();
    for (int f = 0; f < 25; ++f) world.step(kDt);
    EXPECT_TRUE(a.isStopped());
    EXPECT_TRUE(a.hasPath());
    EXPECT_LT(Vec3::distance(a.transform().position(), held), 1e-3f);
    EXPECT_NEAR(a.remainingDistance(), left, 1e-3f);
    EXPECT_EQ(a.desiredVelocity(), Vec3{});
    a.resume();
    // The agent has been resumed, so from here only the zero time scale can hold it still while
    // the world goes on stepping.
    world.time().timeScale = 0;
    for (int f = 0; f < 25; ++f) world.step(kDt);
    EXPECT_LT(Vec3::distance(a.transform().position(), held), 1e-3f);
    world.time().timeScale = 1;
    for (int f = 0; f < 50 * 8 && a.hasPath(); ++f) world.step(kDt);
    EXPECT_LT(flatDistance(a.transform().position(), {8, 0, -5}), 0.1f);
}

TEST_F(SceneFixture, DisabledAgentLeavesTheCrowdAndCannotPath) {
    loadLevel({{-8, 0, -5}, {-8, 0, 5}});
    NavMeshAgent& a = *agents[0];
    ASSERT_EQ(nav.crowd()->agentCount(), 2);
    ASSERT_TRUE(a.setDestination({8, 0, -5}));
    a.setEnabled(false);
    // Disabling removes the agent from the crowd immediately, and its path is lost with it.
    EXPECT_EQ(nav.crowd()->agentCount(), 1);
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_FALSE(a.hasPath());
    EXPECT_EQ(a.remainingDistance(), 0.0f);
    EXPECT_FALSE(a.setDestination({0, 0, -5}));
    EXPECT_TRUE(Log::contains("NavMeshAgent 'Agent': setDestination needs an enabled agent"));
    const Vec3 at = a.transform().position();
    for (int f = 0; f < 25; ++f) world.step(kDt);
    EXPECT_EQ(a.transform().position(), at);
    a.setEnabled(true);
    EXPECT_TRUE(a.isOnNavMesh());
    // Enabling the component again puts the agent back on the mesh but does not restore the old
    // path; a caller must set the destination anew.
    EXPECT_FALSE(a.hasPath());
    EXPECT_TRUE(a.setDestination({0, 0, -5}));

    world.destroy(&agents[1]->gameObject());
    // The destroyed object is gone from both the crowd and the system's list after this step.
    world.step(kDt);
    EXPECT_EQ(nav.crowd()->agentCount(), 1);
    EXPECT_EQ(nav.agents().size(), 1u);
}

TEST_F(SceneFixture, FollowsItsObjectWhenSomethingElseMovesIt) {
    loadLevel({{-8, 0, -5}});
    NavMeshAgent& a = *agents[0];
    ASSERT_TRUE(a.setDestination({8, 0, -5}));
    world.step(kDt);
    // A teleport by a script, then a fresh path from there on the same frame.
    a.transform().setPosition({5, 0, -8});
    // No step runs between the teleport and this call, so setDestination itself has to notice the
    // new transform.
    ASSERT_TRUE(a.setDestination({8, 0, -5}));
    // From (5, -8) to (8, -5) is 3 m on each axis, about 4.24 m; a plan from the old spot would be
    // nearly 16 m.
    EXPECT_NEAR(a.remainingDistance(), std::hypot(3.0f, 3.0f), 0.05f);
    for (int f = 0; f < 50 * 4 && a.hasPath(); ++f) world.step(kDt);
    EXPECT_LT(flatDistance(a.transform().position(), {8, 0, -5}), 0.1f);
}

TEST_F(SceneFixture, BaseOffsetLiftsTheObjectAboveTheAgentsFeet) {
    loadLevel({{-8, 3, -5}});
    NavMeshAgent& a = *agents[0];
    a.baseOffset = 1.0f;
    ASSERT_TRUE(a.warp({-8, 1, -5}));
    // The floor at 0 plus the offset of 1 puts the object at y = 1, and walking has to keep it
    // there.
    EXPECT_NEAR(a.transform().position().y, 1.0f, 0.15f);
    ASSERT_TRUE(a.setDestination({-4, 0, -5}));
    for (int f = 0; f < 50; ++f) world.step(kDt);
    EXPECT_NEAR(a.transform().position().y, 1.0f, 0.15f);
}

TEST_F(SceneFixture, ReflectionDrivesAgentsByName) {
    loadLevel({{-8, 0, -5}});
    NavMeshAgent& a = *agents[0];
    // The destination is passed as a Value and the method is looked up by name; the messages below
    // need no argument.
    EXPECT_TRUE(a.call("SetDestination", Value(Vec3{8, 0, -5})));
    EXPECT_TRUE(a.hasPath());
    a.gameObject().sendMessage("Stop");
    EXPECT_TRUE(a.isStopped());
    a.gameObject().sendMessage("Resume");
    EXPECT_FALSE(a.isStopped());
    a.gameObject().sendMessage("ResetPath");
    EXPECT_FALSE(a.hasPath());

    const TypeInfo* t = TypeRegistry::find("NavMeshAgent");
    ASSERT_NE(t, nullptr);
    for (const char* f : {"speed", "angularSpeed", "acceleration", "stoppingDistance", "autoBraking", "radius",
                          "height", "baseOffset", "updatePosition", "updateRotation"})
        EXPECT_NE(t->findField(f), nullptr) << f;
    a.radius = -1;
    a.speed = -2;
    const std::vector<std::string> errs = t->validate(a);
    // The negative radius and the negative speed each give one error, so the other fields must
    // pass with their defaults.
    EXPECT_EQ(errs.size(), 2u);
}

TEST_F(SceneFixture, AgentSpeedChangesApplyNextFrame) {
    loadLevel({{-8, 0, -5}});
    NavMeshAgent& a = *agents[0];
    a.speed = 1.0f;
    ASSERT_TRUE(a.setDestination({8, 0, -5}));
    // Two seconds at 1 m/s use up about 2 m of the 16 m path, and the faster second below at most
    // 6 m more. At least 8 m remain, so arrival does not affect the measured speeds.
    for (int f = 0; f < 100; ++f) world.step(kDt);
    EXPECT_NEAR(a.velocity().length(), 1.0f, 0.05f);
    a.speed = 6.0f;
    for (int f = 0; f < 50; ++f) world.step(kDt);
    EXPECT_NEAR(a.velocity().length(), 6.0f, 0.1f);
}

TEST(NavigationSystem, BuildsFromATriangleListAndReportsBadInput) {
    World world;
    Log::clear();
    NavigationSystem& nav = world.system<NavigationSystem>();
    const navtest::Level l = navtest::wallLevel();
    // Two indices cannot form a triangle, so the build is refused and no mesh comes into being.
    EXPECT_FALSE(nav.build(l.verts, {0, 1}, {}).ok());
    EXPECT_FALSE(nav.hasMesh());
    EXPECT_TRUE(Log::contains("not a multiple of 3"));
    // A single upright rectangle: the triangles are valid, but none of them is ground to walk on.
    std::vector<Vec3> wallOnly = {{0, 0, 0}, {5, 0, 0}, {5, 3, 0}, {0, 3, 0}};
    EXPECT_FALSE(nav.build(wallOnly, {0, 1, 2, 0, 2, 3}, {}).ok());
    EXPECT_NE(nav.lastError().find("no walkable polygons"), std::string::npos);

    ASSERT_TRUE(nav.build(l.verts, l.tris, {}));
    EXPECT_TRUE(nav.hasMesh());
    Vec3 snapped;
    // The point floats 0.7 m above the floor, within the 1 m search distance, and is brought down
    // to the surface.
    EXPECT_TRUE(nav.samplePosition({2, 0.7f, 2}, 1.0f, snapped));
    EXPECT_NEAR(snapped.y, 0.0f, 0.15f);
    // Agents created after the bake join at once.
    GameObject& g = world.createObject("Walker");
    g.transform().setPosition({-5, 0, -5});
    auto& a = g.addComponent<NavMeshAgent>();
    EXPECT_TRUE(a.isOnNavMesh());
    EXPECT_TRUE(a.setDestination({5, 0, 5}));
}

TEST(NavigationSystem, SurfaceLoadsABakedFileAndRebuildsKeepAgentsWalking) {
    // The process id in the name keeps test runs going on at the same time from writing to the
    // same file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("sf_navsys_" + std::to_string(::getpid()) + ".nav")).string();
    {
        // This world exists only to bake and save. The second world below has no geometry sources,
        // so its mesh has to come from the file.
        World w;
        const navtest::Level l = navtest::wallLevel();
        ASSERT_TRUE(w.system<NavigationSystem>().build(l.verts, l.tris, {}, l.kinds));
        ASSERT_TRUE(w.system<NavigationSystem>().saveBaked(path));
    }
    World world;
    Log::clear();
    world.beginLoad();
    GameObject& s = world.createObject("Nav");
    // The path is set before endLoad, which is when the surface needs it to load the mesh.
    s.addComponent<NavMeshSurface>().bakedFile = path;
    GameObject& g = world.createObject("Walker");
    g.transform().setPosition({-5, 0, -5});
    auto& a = g.addComponent<NavMeshAgent>();
    world.endLoad();
    NavigationSystem& nav = world.system<NavigationSystem>();
    ASSERT_TRUE(nav.hasMesh()) << nav.lastError();
    ASSERT_TRUE(a.setDestination({0, 0, 5}));
    const float before = a.remainingDistance();
    // The direct distance is hypot(5, 10), about 11.2 m, so a longer path has to go round the
    // wall.
    EXPECT_GT(before, 12.0f);  // the loaded mesh has the wall
    world.step(kDt);
    // Re-baking under a walking agent keeps it heading to the same place.
    const navtest::Level l = navtest::wallLevel();
    ASSERT_TRUE(nav.build(l.verts, l.tris, {}, l.kinds));
    EXPECT_TRUE(a.hasPath());
    EXPECT_EQ(a.requestedDestination(), (Vec3{0, 0, 5}));
    // The new plan starts from where the agent stands after one step, so it is a little shorter
    // than the first.
    EXPECT_LT(a.remainingDistance(), before);

    // A bad file leaves a clear error naming it.
    std::filesystem::resize_file(path, 30);
    NavMeshSurface* surf = s.getComponent<NavMeshSurface>();
    EXPECT_FALSE(surf->BuildNavMesh());
    EXPECT_TRUE(Log::contains(path));
    std::filesystem::remove(path);
}

// A scene loaded again in the same place gets the mesh the first load baked (the process
// remembers its last bakes): the agents walk frame for frame as they did on the fresh
// bake, and different geometry is baked anew.
TEST(NavigationSystem, TheSameGeometryAgainWalksAsTheFreshBakeDid) {
    // Loads the scene into a new world with the wall shifted by wallX, walks the agent for 6 s and
    // returns its position after each frame. If baked is given, it receives the serialized mesh.
    auto walk = [](float wallX, std::vector<std::uint8_t>* baked) {
        World w;
        w.beginLoad();
        GameObject& floor = w.createObject("Floor");
        floor.transform().setPosition({0, -0.1f, 0});
        floor.transform().setLocalScale({20, 0.2f, 20});
        declare(floor, "NavMeshSource");
        GameObject& wall = w.createObject("Wall");
        wall.transform().setPosition({wallX, 1, 0});
        declare(wall, "NavMeshSource",
                {{"size", {0, 0, 0}}, {"walkable", false}, {"boxes", {{{"center", {0, 0, 0}}, {"size", {12, 2, 1}}}}}});
        GameObject& g = w.createObject("Agent");
        g.transform().setPosition({0, 0, -5});
        auto& a = static_cast<NavMeshAgent&>(declare(g, "NavMeshAgent"));
        w.endLoad();
        auto& nav = w.system<NavigationSystem>();
        EXPECT_TRUE(nav.hasMesh()) << nav.lastError();
        if (baked && nav.mesh()) *baked = nav.mesh()->serialize();
        EXPECT_TRUE(a.setDestination({0, 0, 5}));
        std::vector<Vec3> path;
        // The frame count is fixed and does not stop on arrival, so the recorded walks have equal
        // length and can be compared element by element.
        for (int f = 0; f < 50 * 6; ++f) {
            w.step(kDt);
            path.push_back(a.transform().position());
        }
        return path;
    };
    // Earlier tests in the same process may have left bakes behind; clearing them makes the first
    // walk use a fresh one.
    NavigationSystem::forgetBakes();
    std::vector<std::uint8_t> fresh, again, moved;
    const auto first = walk(0, &fresh);
    const auto second = walk(0, &again);
    // Both comparisons are exact: the same mesh bytes and the same positions in every frame, with
    // no tolerance.
    EXPECT_EQ(again, fresh);
    EXPECT_EQ(second, first);
    EXPECT_LT(flatDistance(second.back(), {0, 0, 5}), 0.1f);
    // The wall now spans x from -3 to 9. Only the mesh matters here, so the returned walk is
    // ignored.
    walk(3, &moved);
    EXPECT_NE(moved, fresh) << "moved geometry is baked again";
    // Without this the last walk could reuse the remembered mesh and would say nothing about
    // whether a second bake gives the same result.
    NavigationSystem::forgetBakes();
    EXPECT_EQ(walk(0, nullptr), first) << "a bake after forgetting matches too";
}
