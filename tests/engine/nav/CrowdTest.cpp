/*
 * Drives the Crowd class directly on small baked meshes, without a world or components. A typical
 * test adds an agent, sets a destination, calls update with a fixed 0.02 s step and compares
 * position, velocity and remaining distance with figures worked out from the level or from the
 * crowd's own path query. Loops that wait for arrival also have a frame limit, so an agent that
 * gets stuck fails the test instead of hanging it. The later tests cover capacity, fifty agents
 * crossing, and avoidance quality by distance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "NavTestLevels.hpp"
#include "engine/nav/Crowd.hpp"

using namespace eng;

namespace {

constexpr float kDt = 1.0f / 50.0f;

// Height is left out, so a small offset between the baked surface and y = 0 does not count towards
// the distance.
float flatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

struct CrowdTest : ::testing::Test {
    // The crowd is constructed from the mesh, and members are initialised in declaration order, so
    // the mesh must stay above it.
    NavMesh mesh = navtest::bake(navtest::wallLevel());
    Crowd crowd{mesh};
};

}  // namespace

TEST_F(CrowdTest, AgentWalksAroundTheWallToItsTarget) {
    const int a = crowd.addAgent({0, 0, -5});
    ASSERT_GE(a, 0);
    ASSERT_TRUE(crowd.isOnMesh(a));
    ASSERT_TRUE(crowd.setDestination(a, {0, 0, 5}));
    EXPECT_EQ(crowd.pathStatus(a), NavPathStatus::Complete);
    float maxSpeed = 0, maxDv = 0;
    Vec3 prevVel;
    int frames = 0;
    // At most 1000 frames, or 20 s of simulated time.
    for (; frames < 50 * 20 && crowd.hasPath(a); ++frames) {
        crowd.update(kDt);
        const Vec3 p = crowd.position(a);
        // The wall is grown by 0.3 m on each side, so the agent's centre must keep its distance
        // and not merely stay outside the box.
        ASSERT_FALSE(navtest::insideWall(p, 0.3f)) << "frame " << frames << " at " << p.x << "," << p.z;
        ASSERT_NEAR(p.y, 0.0f, 0.2f);
        ASSERT_TRUE(crowd.query().isOnMesh(p, 0.05f)) << "frame " << frames;
        maxSpeed = std::max(maxSpeed, crowd.velocity(a).length());
        // Measures the change of the whole velocity vector, so a sharp turn counts as acceleration
        // just as speeding up does.
        maxDv = std::max(maxDv, (crowd.velocity(a) - prevVel).length());
        prevVel = crowd.velocity(a);
    }
    EXPECT_FALSE(crowd.hasPath(a)) << "still walking after " << frames << " frames";
    EXPECT_LT(flatDistance(crowd.position(a), {0, 0, 5}), Crowd::kArrivalDistance + 0.01f);
    EXPECT_EQ(crowd.remainingDistance(a), 0.0f);
    EXPECT_LE(maxSpeed, NavAgentParams{}.speed + 1e-3f);
    // One frame may change the velocity by the acceleration times 0.02 s at most, plus a little
    // for rounding.
    EXPECT_LE(maxDv, NavAgentParams{}.acceleration * kDt + 1e-3f);
    // 2 * hypot(6.5, 5) is about 16.4 m at 3.5 m/s: well under 10 s with braking.
    EXPECT_LT(frames, 50 * 10);
}

TEST_F(CrowdTest, RemainingDistanceIsRightOnTheFirstFrameAndShrinks) {
    const int a = crowd.addAgent({-2, 0, -5});
    ASSERT_TRUE(crowd.setDestination(a, {1, 0, 6}));
    // The path is queried from the agent's actual position, not the one passed to addAgent, so
    // both lengths start at the same point.
    const NavPath expected = crowd.query().findPath(crowd.position(a), {1, 0, 6});
    EXPECT_NEAR(crowd.remainingDistance(a), expected.length(), 1e-3f);
    // The straight line from (-2, -5) to (1, 6) is hypot(3, 11), about 11.4 m, so anything above
    // 12 has to include a detour.
    EXPECT_GT(crowd.remainingDistance(a), 12.0f);  // round the wall, not through it
    float prev = crowd.remainingDistance(a);
    int frames = 0;
    while (crowd.hasPath(a) && frames++ < 1000) {
        crowd.update(kDt);
        const float d = crowd.remainingDistance(a);
        // The 2 cm of slack lets the distance rise slightly from one frame to the next without
        // failing.
        ASSERT_LE(d, prev + 0.02f) << "frame " << frames;
        // Never shorter than the straight-line distance left.
        if (crowd.hasPath(a)) {
            ASSERT_GE(d + 1e-3f, Vec3::distance(crowd.position(a), crowd.destination(a)));
        }
        prev = d;
    }
    EXPECT_FALSE(crowd.hasPath(a));
}

TEST_F(CrowdTest, DestinationIsSnappedButTheRequestIsKept) {
    const int a = crowd.addAgent({-5, 0, -5});
    ASSERT_TRUE(crowd.setDestination(a, {3, 1.2f, -4}));
    EXPECT_EQ(crowd.requestedDestination(a), (Vec3{3, 1.2f, -4}));
    EXPECT_NEAR(crowd.destination(a).y, 0.0f, 0.15f);
    EXPECT_NEAR(crowd.destination(a).x, 3.0f, 1e-3f);
    // The agent and the snapped target are both on the near side of the wall, so the path is one
    // straight piece of hypot(8, 1), about 8.06 m.
    EXPECT_NEAR(crowd.remainingDistance(a), flatDistance({-5, 0, -5}, {3, 0, -4}), 0.05f);
}

TEST_F(CrowdTest, UnreachableTargetGivesPartialPathAndStopsAtItsEnd) {
    const int a = crowd.addAgent({0, 0, -5});
    ASSERT_TRUE(crowd.setDestination(a, {30, 0, 0}));
    EXPECT_EQ(crowd.pathStatus(a), NavPathStatus::Partial);
    EXPECT_TRUE(crowd.hasPath(a));
    // Queried before the agent moves; its last corner is the point where the walk should end.
    const NavPath partial = crowd.query().findPath(crowd.position(a), {30, 0, 0});
    ASSERT_EQ(partial.status, NavPathStatus::Partial);
    EXPECT_NEAR(crowd.remainingDistance(a), partial.length(), 1e-3f);
    // The island itself is on the mesh: the destination snaps there, the path cannot.
    EXPECT_NEAR(crowd.destination(a).x, 30.0f, 1e-3f);
    for (int i = 0; i < 50 * 10 && crowd.hasPath(a); ++i) crowd.update(kDt);
    EXPECT_NEAR(crowd.position(a).x, partial.corners.back().x, 0.1f);
    // The main floor ends at x = 10, so the agent has not crossed the gap to the island.
    EXPECT_LT(crowd.position(a).x, 10.0f);
}

TEST_F(CrowdTest, StopKeepsThePathAndResumeFinishesIt) {
    const int a = crowd.addAgent({-8, 0, -5});
    ASSERT_TRUE(crowd.setDestination(a, {8, 0, -5}));
    for (int i = 0; i < 50; ++i) crowd.update(kDt);
    crowd.setStopped(a, true);
    // Two seconds of braking come before the rest position is recorded; the next second then has
    // to leave it unchanged.
    for (int i = 0; i < 100; ++i) crowd.update(kDt);  // brakes within about 0.5 s
    const Vec3 restAt = crowd.position(a);
    const float restLeft = crowd.remainingDistance(a);
    for (int i = 0; i < 50; ++i) crowd.update(kDt);
    EXPECT_TRUE(crowd.isStopped(a));
    EXPECT_TRUE(crowd.hasPath(a));
    EXPECT_LT(crowd.velocity(a).length(), 1e-3f);
    EXPECT_EQ(crowd.desiredVelocity(a), Vec3{});
    EXPECT_LT(Vec3::distance(crowd.position(a), restAt), 1e-3f);
    EXPECT_NEAR(crowd.remainingDistance(a), restLeft, 1e-3f);
    // The path is 16 m long and the agent walked for only about a second, so more than half must
    // be left.
    EXPECT_GT(restLeft, 8.0f);
    EXPECT_EQ(crowd.pathStatus(a), NavPathStatus::Complete);
    crowd.setStopped(a, false);
    for (int i = 0; i < 50 * 8 && crowd.hasPath(a); ++i) crowd.update(kDt);
    EXPECT_FALSE(crowd.hasPath(a));
    EXPECT_LT(flatDistance(crowd.position(a), {8, 0, -5}), 0.1f);
}

TEST_F(CrowdTest, StoppingDistanceHaltsShortAndKeepsThePath) {
    NavAgentParams p;
    p.stoppingDistance = 2.0f;
    const int a = crowd.addAgent({-8, 0, -5}, p);
    ASSERT_TRUE(crowd.setDestination(a, {8, 0, -5}));
    // The loop runs for a fixed 10 s, because the path is kept when the agent halts and hasPath
    // would not end it.
    for (int i = 0; i < 50 * 10; ++i) crowd.update(kDt);
    EXPECT_TRUE(crowd.hasPath(a));
    EXPECT_LT(crowd.velocity(a).length(), 0.05f);
    // The agent should rest about 2 m before the target: it may overshoot to 1.6 m but not halt
    // earlier than 2.05 m.
    EXPECT_GT(crowd.remainingDistance(a), 1.6f);
    EXPECT_LE(crowd.remainingDistance(a), 2.05f);
}

TEST_F(CrowdTest, OffMeshAgentCannotPathUntilWarped) {
    const int a = crowd.addAgent({100, 0, 100});
    ASSERT_GE(a, 0);
    EXPECT_FALSE(crowd.isOnMesh(a));
    EXPECT_FALSE(crowd.setDestination(a, {0, 0, 5}));
    EXPECT_FALSE(crowd.hasPath(a));
    EXPECT_EQ(crowd.pathStatus(a), NavPathStatus::Invalid);
    EXPECT_EQ(crowd.remainingDistance(a), 0.0f);
    crowd.update(kDt);
    EXPECT_EQ(crowd.position(a), (Vec3{100, 0, 100}));
    // A warp to a point off the mesh is refused; the next one starts 0.5 m above the floor and is
    // snapped down to it.
    EXPECT_FALSE(crowd.warp(a, {100, 0, 100}));
    EXPECT_TRUE(crowd.warp(a, {-3, 0.5f, -6}));
    EXPECT_TRUE(crowd.isOnMesh(a));
    EXPECT_NEAR(crowd.position(a).y, 0.0f, 0.15f);
    EXPECT_TRUE(crowd.setDestination(a, {0, 0, 5}));
}

TEST_F(CrowdTest, WarpReplansAnExistingPathFromTheNewSpot) {
    const int a = crowd.addAgent({-8, 0, -5});
    ASSERT_TRUE(crowd.setDestination(a, {8, 0, -5}));
    ASSERT_TRUE(crowd.warp(a, {6, 0, -5}));
    EXPECT_TRUE(crowd.hasPath(a));
    // From x = 6 to x = 8 is 2 m; the old path from x = -8 would still give 16 m.
    EXPECT_NEAR(crowd.remainingDistance(a), 2.0f, 0.05f);
}

TEST_F(CrowdTest, UnknownIdsAreHarmless) {
    // No agent has been added, so every id here is unknown. The calls without a result only have
    // to return.
    for (int id : {-1, 5, 9999}) {
        EXPECT_FALSE(crowd.exists(id));
        EXPECT_FALSE(crowd.setDestination(id, {0, 0, 0}));
        EXPECT_FALSE(crowd.hasPath(id));
        EXPECT_EQ(crowd.remainingDistance(id), 0.0f);
        crowd.removeAgent(id);
        crowd.setStopped(id, true);
        crowd.move(id, {1, 0, 0});
    }
}

TEST(CrowdCapacity, HoldsItsConfiguredAgentCount) {
    NavMesh mesh = navtest::bake(navtest::wallLevel());
    for (int cap : {4, Crowd::kDefaultMaxAgents}) {
        Crowd c(mesh, cap);
        // Agents fill rows of 18, one metre apart in x and 0.6 m in z. Number 20, for example, is
        // column 2 of row 1, at (-7, -8.4).
        for (int i = 0; i < cap; ++i) ASSERT_GE(c.addAgent({-9.0f + (i % 18), 0, -9.0f + (i / 18) * 0.6f}), 0) << i;
        EXPECT_EQ(c.addAgent({0, 0, -5}), -1);
        EXPECT_EQ(c.agentCount(), cap);
        c.removeAgent(1);
        // A freed id is handed out again, so an id kept after removeAgent may later refer to a
        // different agent.
        EXPECT_EQ(c.addAgent({0, 0, -5}), 1);
    }
}

TEST(CrowdSwap, FiftyAgentsCrossingNeverOverlap) {
    navtest::Level l;
    l.floor({0, 0, 0}, 30, 30);
    NavMesh mesh = navtest::bake(l);
    Crowd crowd(mesh);
    constexpr int kAgents = 50;
    NavAgentParams p;
    p.radius = 0.4f;
    std::vector<int> ids;
    std::vector<Vec3> goals;
    for (int i = 0; i < kAgents; ++i) {
        // Agents start evenly spaced on a circle of radius 10, about 1.26 m apart, and each one
        // heads for the opposite point. Agent 0 goes from (10, 0, 0) to (-10, 0, 0), so the
        // straight routes all meet in the middle.
        const float ang = 2.0f * kPi * static_cast<float>(i) / kAgents;
        const Vec3 at{10 * std::cos(ang), 0, 10 * std::sin(ang)};
        ids.push_back(crowd.addAgent(at, p));
        goals.push_back(at * -1.0f);
    }
    for (int i = 0; i < kAgents; ++i) ASSERT_TRUE(crowd.setDestination(ids[i], goals[i]));
    float worst = 1e9f;
    int worstFrame = -1;
    // All 2000 frames are run without an early exit, so the closest pair is also tracked while
    // agents settle at their goals.
    for (int f = 0; f < 50 * 40; ++f) {
        crowd.update(kDt);
        for (int id : ids) ASSERT_TRUE(crowd.query().isOnMesh(crowd.position(id), 0.05f)) << "frame " << f;
        for (int i = 0; i < kAgents; ++i)
            for (int j = i + 1; j < kAgents; ++j) {
                const float d = flatDistance(crowd.position(ids[i]), crowd.position(ids[j]));
                if (d < worst) {
                    worst = d;
                    worstFrame = f;
                }
            }
    }
    // Two radii make 0.8 m; a tenth of that is tolerated, so centres may come as close as 0.72 m.
    EXPECT_GE(worst, 2 * p.radius * 0.9f) << "closest pair at frame " << worstFrame;
    int arrived = 0;
    for (int i = 0; i < kAgents; ++i) arrived += flatDistance(crowd.position(ids[i]), goals[i]) < 1.0f ? 1 : 0;
    // Arrival means within 1 m of the goal, and up to two of the fifty may miss it.
    EXPECT_GE(arrived, kAgents - 2);
}

// Far from the player a crowd steers at low quality; near it every agent keeps its own,
// and without a focus nobody is cut back.
TEST(CrowdAvoidance, AgentsBeyondTheFocusDistanceUseLowQuality) {
    navtest::Level l;
    l.floor({0, 0, 0}, 30, 30);
    NavMesh mesh = navtest::bake(l);
    Crowd crowd(mesh);
    NavAgentParams p;
    p.avoidanceQuality = 4;
    const int near = crowd.addAgent({2, 0, 0}, p);
    const int far = crowd.addAgent({9, 0, 0}, p);
    NavAgentParams none = p;
    none.avoidanceQuality = 0;
    const int off = crowd.addAgent({-9, 0, 0}, none);
    for (int id : {near, far, off}) ASSERT_TRUE(crowd.setDestination(id, {0, 0, 10}));
    struct Case {
        const char* what;
        float beyond;
        int nearQuality, farQuality;
    } cases[] = {{"no focus distance", 0.0f, 4, 4}, {"focus at the origin, 5 m", 5.0f, 4, 1}, {"both within 12 m", 12.0f, 4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The near agent is 2 m from the focus and the far one 9 m, so a limit of 5 cuts back only
        // the far one and 12 cuts back neither. A limit of zero switches the cut-back off. The
        // agents walk for just three frames in all, too little to change these cases.
        crowd.setAvoidanceFocus({0, 0, 0}, c.beyond);
        // The quality in use is read after an update that has run with the new focus.
        crowd.update(kDt);
        EXPECT_EQ(crowd.avoidanceQualityUsed(near), c.nearQuality);
        EXPECT_EQ(crowd.avoidanceQualityUsed(far), c.farQuality);
        EXPECT_EQ(crowd.avoidanceQualityUsed(off), 0);  // an agent without avoidance stays without
    }
}
