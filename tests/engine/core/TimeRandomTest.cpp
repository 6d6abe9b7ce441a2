#include <gtest/gtest.h>

#include "engine/core/Random.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"

using namespace eng;

TEST(RandomTest, RangesAndDeterminism) {
    Random a(42), b(42);
    bool sawLo = false;
    for (int i = 0; i < 20000; ++i) {
        float f = a.range(2.0f, 3.0f);
        ASSERT_GE(f, 2.0f);
        ASSERT_LE(f, 3.0f);
        int k = b.range(6, 15);
        ASSERT_GE(k, 6);
        ASSERT_LT(k, 15);
        sawLo |= k == 6;
    }
    EXPECT_TRUE(sawLo);
    EXPECT_EQ(a.range(5, 5), 5);
    EXPECT_EQ(a.range(5, 2), 5);
    Random c(7), d(7);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(c.next(), d.next());
}

TEST(TimeTest, ScaledUnscaledAndLevelTime) {
    World w;
    w.step(0.3f);
    w.time().timeScale = 0.5f;
    w.step(0.2f);
    EXPECT_NEAR(w.time().time(), 0.4, 1e-6);
    EXPECT_NEAR(w.time().unscaledTime(), 0.5, 1e-6);
    w.time().timeScale = 1.0f;
    w.step(1.0f);  // a stall is cut to the maximum step
    EXPECT_NEAR(w.time().deltaTime(), 1.0f / 3, 1e-6);
    w.time().timeScale = 0.5f;
    w.step(0.2f);
    EXPECT_NEAR(w.time().deltaTime(), 0.1f, 1e-6);
    EXPECT_EQ(w.time().frameCount(), 4);
    w.beginLoad();
    w.endLoad();
    w.step(0.2f);
    EXPECT_NEAR(w.time().timeSinceLevelLoad(), 0.1f, 1e-6);
}

class LevelTimeProbe : public Component {
    ENG_COMPONENT(LevelTimeProbe, Component)
public:
    float atAwake = -1.0f;
    void Awake() override { atAwake = world().time().timeSinceLevelLoad(); }
};
ENG_REGISTER_COMPONENT(LevelTimeProbe) {}

// A scene's own creation callbacks see its level time start at zero, so timed rules
// that look at "time since the level began" treat the new scene as new.
TEST(TimeTest, NewSceneAwakeSeesLevelTimeFromItsOwnLoad) {
    World w;
    for (int i = 0; i < 30; ++i) w.step(0.1f);
    w.beginLoad();
    auto& probe = w.createObject("Probe").addComponent<LevelTimeProbe>();
    w.endLoad(true);
    EXPECT_FLOAT_EQ(probe.atAwake, 0.0f);
}
