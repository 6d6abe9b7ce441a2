/*
 * Checks the frame timing statistics by feeding in durations in seconds and reading back
 * milliseconds and frames per second. The constructor argument is the window length in frames:
 * once it is full, a new sample pushes out the oldest.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/platform/FrameStats.hpp"

using app::FrameStats;

TEST(FrameStats, EmptyReportsZero) {
    FrameStats s(8);
    EXPECT_EQ(s.count(), 0u);
    EXPECT_EQ(s.fps(), 0.0);
    EXPECT_EQ(s.percentileMs(50), 0.0);
    EXPECT_EQ(s.maxMs(), 0.0);
}

TEST(FrameStats, NearestRankPercentiles) {
    FrameStats s(100);
    // 1..100 ms in a scrambled order: percentiles must not depend on arrival order.
    for (int i = 0; i < 100; ++i) s.add(((i * 37) % 100 + 1) / 1000.0);
    // Nearest rank rounds up: 99.5 percent of 100 samples is rank 100, giving 100 ms.
    struct Case {
        double p, ms;
    } cases[] = {{0, 1}, {1, 1}, {50, 50}, {90, 90}, {99, 99}, {99.5, 100}, {100, 100}};
    for (const auto& c : cases) EXPECT_NEAR(s.percentileMs(c.p), c.ms, 1e-9) << "p" << c.p;
    EXPECT_NEAR(s.meanMs(), 50.5, 1e-9);
    // The durations sum to 5050 ms, hence 100 frames over 5.050 s.
    EXPECT_NEAR(s.fps(), 100.0 / 5.050, 1e-9);
    EXPECT_NEAR(s.maxMs(), 100, 1e-9);
}

TEST(FrameStats, WindowForgetsOldestFrames) {
    FrameStats s(4);
    for (double d : {0.100, 0.100, 0.010, 0.010, 0.010, 0.010}) s.add(d);
    EXPECT_EQ(s.count(), 4u);
    EXPECT_NEAR(s.fps(), 100.0, 1e-6);  // the two slow frames have left the window
    EXPECT_NEAR(s.maxMs(), 10, 1e-9);
    s.reset();
    EXPECT_EQ(s.count(), 0u);
    EXPECT_EQ(s.fps(), 0.0);
}

TEST(FrameStats, IgnoresNegativeAndNonFiniteSamples) {
    FrameStats s(4);
    s.add(-1);
    s.add(std::numeric_limits<double>::quiet_NaN());
    s.add(std::numeric_limits<double>::infinity());
    EXPECT_EQ(s.count(), 0u);
    s.add(0.02);
    EXPECT_EQ(s.count(), 1u);
    EXPECT_NE(s.summary().find("fps 50.0"), std::string::npos) << s.summary();
}
