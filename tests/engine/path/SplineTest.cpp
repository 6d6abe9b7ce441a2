/*
 * Checks the curve's geometry without a World: length, position and direction by distance, and the
 * behaviour at the ends. Two ways of addressing the curve appear: pointAt takes a parameter whose
 * whole numbers are control points, while the AtDistance methods take metres measured along the
 * curve.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/path/Spline.hpp"

using namespace eng;

namespace {
void expectNear(Vec3 a, Vec3 b, float tol, const char* what) {
    EXPECT_LT(Vec3::distance(a, b), tol) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}
}  // namespace

TEST(CatmullRomSpline, StraightPointsMakeAStraightEvenlyMeasuredLine) {
    CatmullRomSpline s({{0, 0, 0}, {4, 0, 0}, {20, 0, 0}}, false);  // uneven spacing on purpose
    EXPECT_NEAR(s.length(), 20.0f, 1e-3f);
    for (float d : {0.0f, 2.5f, 4.0f, 11.0f, 19.9f}) {
        expectNear(s.pointAtDistance(d), {d, 0, 0}, 2e-3f, "along");
        expectNear(s.directionAtDistance(d), {1, 0, 0}, 1e-3f, "direction");
    }
    // An open curve clamps distances outside 0..length, unlike the closed one further down, which
    // wraps.
    expectNear(s.pointAtDistance(-3), {0, 0, 0}, 1e-4f, "clamped before start");
    expectNear(s.pointAtDistance(25), {20, 0, 0}, 1e-4f, "clamped after end");
    expectNear(s.directionAtDistance(25), {1, 0, 0}, 1e-3f, "direction past the end");
}

TEST(CatmullRomSpline, PassesThroughEveryControlPoint) {
    const std::vector<Vec3> pts = {{0, 0, 0}, {3, 1, 2}, {3, 5, 2}, {-2, 5, 8}, {-2, 0, 9}};
    for (bool closed : {false, true}) {
        CatmullRomSpline s(pts, closed);
        // Closing adds a segment from the last point back to the first: five points give 5
        // segments closed and 4 open.
        EXPECT_EQ(s.segmentCount(), closed ? 5 : 4);
        for (std::size_t i = 0; i < pts.size(); ++i)
            expectNear(s.pointAt(static_cast<float>(i)), pts[i], 1e-4f, closed ? "closed" : "open");
    }
}

TEST(CatmullRomSpline, ClosedLoopWrapsAndIsMeasuredByArcLength) {
    CatmullRomSpline s({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, true);
    // Rounder than the 40 m square, inside its 44.4 m circumscribed circle.
    EXPECT_GT(s.length(), 40.0f);
    // The corners lie 7.07 m from the centre, so the circle has a circumference of 2 * pi * 7.07,
    // about 44.4.
    EXPECT_LT(s.length(), 44.5f);
    expectNear(s.pointAtDistance(s.length() + 3), s.pointAtDistance(3), 1e-3f, "wraps forward");
    expectNear(s.pointAtDistance(-2), s.pointAtDistance(s.length() - 2), 1e-3f, "wraps backward");
    expectNear(s.pointAtDistance(s.length()), {0, 0, 0}, 1e-3f, "ends where it began");
    // Equal steps of distance give equal chords.
    const int n = 200;
    const float step = s.length() / n;
    for (int i = 0; i < n; ++i) {
        const float chord = Vec3::distance(s.pointAtDistance(step * i), s.pointAtDistance(step * (i + 1)));
        ASSERT_NEAR(chord, step, step * 0.02f) << i;
    }
    const Vec3 probe = s.pointAtDistance(17.3f);
    // The loop lies flat, so lifting the probe straight up leaves its nearest point on the curve
    // unchanged at 17.3.
    EXPECT_NEAR(s.closestDistance(probe + Vec3{0, 0.5f, 0}), 17.3f, 0.05f);
}

TEST(CatmullRomSpline, DegenerateInputsStayFinite) {
    CatmullRomSpline none({}, false);
    EXPECT_EQ(none.length(), 0.0f);
    EXPECT_EQ(none.pointAtDistance(3), Vec3{});
    CatmullRomSpline one({{1, 2, 3}}, true);
    EXPECT_EQ(one.pointAtDistance(3), (Vec3{1, 2, 3}));
    EXPECT_EQ(one.directionAtDistance(3), Vec3{});
    // Doubled points make segments of no length, where dividing by the spacing would give NaN;
    // they must add nothing to the 5 m total.
    CatmullRomSpline repeated({{0, 0, 0}, {0, 0, 0}, {5, 0, 0}, {5, 0, 0}}, false);
    EXPECT_NEAR(repeated.length(), 5.0f, 1e-2f);
    for (float d = 0; d <= 5; d += 0.25f) {
        const Vec3 p = repeated.pointAtDistance(d);
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << d;
    }
}
