/*
 * Checks the stick and look helpers as plain functions on values worked out by hand.
 */
#include <gtest/gtest.h>

#include "engine/input/StickMath.hpp"

using namespace eng;

TEST(StickMath, StickValueIsOffsetOverRadiusInsideUnitCircle) {
    struct Case {
        Vec2 point;
        float dead;
        StickAxes axes;
        Vec2 want;
    } cases[] = {
        {{150, 100}, 0, StickAxes::Both, {0.5f, 0}},
        {{100, 40}, 0, StickAxes::Both, {0, -0.6f}},
        {{400, 100}, 0, StickAxes::Both, {1, 0}},            // clamped to the rim
        {{200, 200}, 0, StickAxes::Both, {0.70711f, 0.70711f}},
        {{105, 100}, 0.1f, StickAxes::Both, {0, 0}},         // inside the dead zone
        {{120, 100}, 0.1f, StickAxes::Both, {0.2f, 0}},      // outside: not rescaled
        {{150, 180}, 0, StickAxes::Horizontal, {0.5f, 0}},
        {{150, 180}, 0, StickAxes::Vertical, {0, 0.8f}},
    };
    // Each case uses base (100, 100) and radius 100. For point (100, 40) the offset is (0, -60),
    // which gives (0, -0.6).
    for (const Case& c : cases) {
        Vec2 v = StickMath::stickValue({100, 100}, c.point, 100, c.dead, c.axes);
        EXPECT_NEAR(v.x, c.want.x, 1e-4);
        EXPECT_NEAR(v.y, c.want.y, 1e-4);
    }
    // A zero radius gives a zero vector instead of a division by zero.
    EXPECT_EQ(StickMath::stickValue({0, 0}, {5, 5}, 0), (Vec2{}));
}

TEST(StickMath, RadialDeadZoneRescalesTheRest) {
    EXPECT_EQ(StickMath::radialDeadZone({0.2f, 0}, 0.25f), (Vec2{}));
    Vec2 v = StickMath::radialDeadZone({0, 1}, 0.25f);
    EXPECT_NEAR(v.y, 1, 1e-6);
    // The range above the dead zone is stretched back to 0..1: (0.625 - 0.25) / (1 - 0.25) = 0.5.
    v = StickMath::radialDeadZone({0.625f, 0}, 0.25f);
    EXPECT_NEAR(v.x, 0.5f, 1e-6);
    v = StickMath::radialDeadZone({-0.6f, 0.8f}, 0.5f);  // length 1 keeps its direction
    EXPECT_NEAR(v.x, -0.6f, 1e-6);
    EXPECT_NEAR(v.y, 0.8f, 1e-6);
}

TEST(StickMath, LookValueIsCanvasDeltaTimesSensitivity) {
    // The delta is divided by the scale first: 20 / 2 * 0.5 = 5 and -10 / 2 * 1 = -5. A scale of 0
    // gives zero.
    Vec2 v = StickMath::lookValue({20, -10}, 2.0f, {0.5f, 1.0f});
    EXPECT_FLOAT_EQ(v.x, 5);
    EXPECT_FLOAT_EQ(v.y, -5);
    EXPECT_EQ(StickMath::lookValue({20, 10}, 0, {1, 1}), (Vec2{}));
}
