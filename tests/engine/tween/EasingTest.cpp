/*
 * Checks the easing curves against rules they share and against a few known values, and checks
 * that curve names convert both ways.
 */
#include <gtest/gtest.h>

#include "engine/tween/Easing.hpp"

using namespace eng;

namespace {
// A curve left out of this list is not covered by the shared checks.
const Ease kAll[] = {Ease::Linear,   Ease::InQuad,    Ease::OutQuad,    Ease::InOutQuad, Ease::InCubic,
                     Ease::OutCubic, Ease::InOutCubic, Ease::InSine,    Ease::OutSine,   Ease::InOutSine,
                     Ease::InBack,   Ease::OutBack,   Ease::InOutBack,  Ease::OutBounce, Ease::OutElastic};
}

TEST(Easing, EveryCurveStartsAtZeroEndsAtOneAndClampsProgress) {
    for (Ease e : kAll) {
        SCOPED_TRACE(std::string(Easing::name(e)));
        EXPECT_NEAR(Easing::apply(e, 0), 0, 1e-5);
        EXPECT_NEAR(Easing::apply(e, 1), 1, 1e-5);
        EXPECT_FLOAT_EQ(Easing::apply(e, -3), Easing::apply(e, 0));
        EXPECT_FLOAT_EQ(Easing::apply(e, 7), Easing::apply(e, 1));
        EXPECT_EQ(Easing::fromName(Easing::name(e)), e);
    }
}

TEST(Easing, OutBackOvershootsThenSettles) {
    float peak = 0;
    for (int i = 0; i <= 100; ++i) peak = std::max(peak, Easing::apply(Ease::OutBack, i / 100.0f));
    EXPECT_GT(peak, 1.09f);  // about 10 % past the target
    EXPECT_LT(peak, 1.11f);
    EXPECT_GT(Easing::apply(Ease::OutBack, 0.5f), Easing::apply(Ease::Linear, 0.5f));
    EXPECT_LT(Easing::apply(Ease::InBack, 0.2f), 0.0f);  // pulls back before leaving
}

TEST(Easing, KnownMidpoints) {
    // The values follow from the formulas: InOutQuad at 0.25 gives 2 * 0.25 * 0.25 = 0.125,
    // OutSine at 1/3 gives sin(30 degrees) = 0.5, and OutBounce first reaches the target at
    // 1/2.75.
    struct Case { Ease e; float t, v; } cases[] = {
        {Ease::Linear, 0.25f, 0.25f}, {Ease::InQuad, 0.5f, 0.25f},   {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InCubic, 0.5f, 0.125f}, {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutSine, 0.5f, 0.5f}, {Ease::OutSine, 1 / 3.0f, 0.5f}, {Ease::OutBounce, 1 / 2.75f, 1.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(Easing::apply(c.e, c.t), c.v, 1e-4) << Easing::name(c.e);
}

// The ease prefix may be left out and letter case does not matter; an unknown or empty name gives
// an empty optional and not a default curve.
TEST(Easing, NamesAcceptShortFormsAndRejectUnknown) {
    EXPECT_EQ(Easing::fromName("outBack"), Ease::OutBack);
    EXPECT_EQ(Easing::fromName("EASEOUTBACK"), Ease::OutBack);
    EXPECT_EQ(Easing::fromName("linear"), Ease::Linear);
    EXPECT_FALSE(Easing::fromName("wobble").has_value());
    EXPECT_FALSE(Easing::fromName("").has_value());
}
