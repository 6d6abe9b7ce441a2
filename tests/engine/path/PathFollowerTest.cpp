/*
 * Steps a World at a fixed 0.02 s to check how a PathFollower carries its object along a
 * SplinePath: distance, end events, laps, pausing and setup by name. The fixture supplies one path
 * and one rider; follower() attaches a configured follower and run() turns seconds into whole
 * steps. Fields are set before stepping, since movement and end callbacks happen inside
 * World::step. EndCounter answers the end message by name, which works through its registered op.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/path/PathFollower.hpp"

using namespace eng;

namespace {

constexpr float kDt = 0.02f;

// Answers the follower's end message.
class EndCounter : public Component {
    ENG_COMPONENT(EndCounter, Component)
public:
    int ends = 0;
    void OnPathEnd() { ++ends; }
};
ENG_REGISTER_COMPONENT(EndCounter) { t.op("OnPathEnd", &EndCounter::OnPathEnd); }

struct PathFollowerTest : ::testing::Test {
    World world;
    // Members initialise in declaration order, so world has to stay first: the objects and the
    // path component are created from it, and the references point into it.
    GameObject& pathObj = world.createObject("Rope");
    SplinePath& path = pathObj.addComponent<SplinePath>();
    GameObject& rider = world.createObject("Rider");

    void SetUp() override {
        // The log is static and outlives each test's world, so old lines would otherwise satisfy a
        // later Log::contains.
        Log::clear();
        // Local points; the object sits at x = 100, so the path runs from (100,0,0) to (120,0,0).
        pathObj.transform().setPosition({100, 0, 0});
        path.points = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}};
    }
    PathFollower& follower(float speed) {
        auto& f = rider.addComponent<PathFollower>();
        f.path = &path;
        f.speed = speed;
        return f;
    }
    void run(float seconds) {
        // Adding 0.5 before the cast rounds to the nearest step count: 3.9 s gives 195 steps even
        // if the float quotient lands just under it.
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) world.step(kDt);
    }
};

}  // namespace

TEST_F(PathFollowerTest, MovesAtItsSpeedAndReportsTheDistance) {
    PathFollower& f = follower(5);
    EXPECT_NEAR(path.length(), 20.0f, 1e-3f);
    run(1.0f);
    EXPECT_TRUE(f.isPlaying());
    EXPECT_NEAR(f.distanceTravelled, 5.0f, 1e-3f);
    EXPECT_LT(Vec3::distance(rider.transform().position(), {105, 0, 0}), 2e-3f);
    EXPECT_LT(Vec3::distance(rider.transform().forward(), {1, 0, 0}), 1e-3f);
    // Moving the path object moves the path.
    pathObj.transform().setPosition({100, 0, 50});
    run(1.0f);
    EXPECT_LT(Vec3::distance(rider.transform().position(), {110, 0, 50}), 2e-3f);
}

TEST_F(PathFollowerTest, EndStopsOnceWithCallbackAndMessage) {
    PathFollower& f = follower(5);
    auto& counter = rider.addComponent<EndCounter>();
    f.onEndMessage = "OnPathEnd";
    int calls = 0;
    f.onEnd = [&](PathFollower& who) {
        ++calls;
        EXPECT_EQ(&who, &f);
    };
    // At speed 5 this covers 19.5 of the 20 units. The next 0.2 s would reach 20.5, so the
    // follower has to stop at exactly the path's end.
    run(3.9f);
    EXPECT_EQ(calls, 0);
    run(0.2f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(counter.ends, 1);
    EXPECT_TRUE(f.finished());
    EXPECT_FALSE(f.isPlaying());
    EXPECT_NEAR(f.distanceTravelled, 20.0f, 1e-4f);
    EXPECT_LT(Vec3::distance(rider.transform().position(), {120, 0, 0}), 1e-3f);
    run(1.0f);
    EXPECT_EQ(calls, 1);
    f.resume();  // a finished run does not restart by resuming
    run(0.5f);
    EXPECT_EQ(calls, 1);
    // Unlike resume(), play() starts again from distance 0; 4.1 s is then enough to pass the end
    // once more.
    f.play();
    EXPECT_NEAR(f.distanceTravelled, 0.0f, 1e-6f);
    run(4.1f);
    EXPECT_EQ(calls, 2);
}

TEST_F(PathFollowerTest, EndMessageCanGoToAnotherObject) {
    GameObject& listener = world.createObject("Listener");
    auto& counter = listener.addComponent<EndCounter>();
    PathFollower& f = follower(40);
    f.onEndMessage = "OnPathEnd";
    f.onEndTarget = &listener;
    run(1.0f);
    EXPECT_EQ(counter.ends, 1);
    // A message nobody answers is reported, not fatal.
    PathFollower& g = rider.addComponent<PathFollower>();
    g.path = &path;
    g.speed = 40;
    g.onEndMessage = "NoSuchOp";
    run(1.0f);
    EXPECT_TRUE(Log::contains("nothing on 'Rider' answers \"NoSuchOp\""));
}

TEST_F(PathFollowerTest, LoopsOnClosedPathsRaisingTheEndEachLap) {
    path.points = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
    path.closed = true;
    PathFollower& f = follower(10);
    f.loop = true;
    int laps = 0;
    f.onEnd = [&](PathFollower&) { ++laps; };
    const float lap = path.length();
    run(2.5f * lap / 10.0f);
    EXPECT_EQ(laps, 2);
    EXPECT_TRUE(f.isPlaying());
    // The travelled distance adds up over laps while distanceAlongPath() wraps: 2.5 laps read as
    // half a lap. The tolerance of 0.2 is one step's travel, 10 * 0.02.
    EXPECT_NEAR(f.distanceTravelled, 2.5f * lap, 0.2f);
    EXPECT_NEAR(f.distanceAlongPath(), 0.5f * lap, 0.2f);
}

TEST_F(PathFollowerTest, StopResumeAndTimeScaleHoldIt) {
    PathFollower& f = follower(5);
    run(1.0f);
    f.stop();
    run(1.0f);
    EXPECT_NEAR(f.distanceTravelled, 5.0f, 1e-3f);
    f.resume();
    world.time().timeScale = 0;
    run(1.0f);
    EXPECT_NEAR(f.distanceTravelled, 5.0f, 1e-3f);
    world.time().timeScale = 2;
    run(1.0f);
    // 5 units from before the stop, none at scale 0, then 5 * 2 * 1 s = 10 more.
    EXPECT_NEAR(f.distanceTravelled, 15.0f, 1e-2f);
}

TEST_F(PathFollowerTest, DeclaredFromSceneDataByName) {
    const TypeInfo* t = TypeRegistry::find("PathFollower");
    ASSERT_NE(t, nullptr);
    auto* f = static_cast<PathFollower*>(rider.addComponent(*t));
    // Has to be off before the first step, or the follower would start by itself and the later
    // Play call would prove nothing.
    f->playOnStart = false;
    std::string err;
    ASSERT_TRUE(t->findField("path")->set(*f, json{{"path", "/Rope"}}, nullptr, err)) << err;
    ASSERT_TRUE(t->findField("speed")->set(*f, 10, nullptr, err)) << err;
    ASSERT_TRUE(t->findField("onEndMessage")->set(*f, "OnPathEnd", nullptr, err)) << err;
    EXPECT_EQ(f->path.get(), &path);
    world.step(kDt);
    EXPECT_FALSE(f->isPlaying());
    EXPECT_TRUE(f->call("Play"));
    run(0.5f);
    EXPECT_NEAR(f->distanceTravelled, 5.0f, 1e-3f);
    EXPECT_TRUE(f->call("Stop"));
    EXPECT_FALSE(f->isPlaying());

    const TypeInfo* sp = TypeRegistry::find("SplinePath");
    ASSERT_NE(sp, nullptr);
    SplinePath bad;
    bad.points = {{0, 0, 0}};
    EXPECT_EQ(sp->validate(bad).size(), 1u);
    PathFollower neg;
    neg.speed = -1;
    EXPECT_EQ(t->validate(neg).size(), 1u);
}

TEST_F(PathFollowerTest, WithoutAPathItLogsAndStays) {
    auto& f = rider.addComponent<PathFollower>();
    world.step(kDt);
    EXPECT_FALSE(f.isPlaying());
    EXPECT_TRUE(Log::contains("PathFollower 'Rider': no path to follow"));
}
