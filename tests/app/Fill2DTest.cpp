/*
 * Checks the outlines of partly filled rectangles and the arithmetic of 2D transforms without
 * drawing anything. The fill tests judge a polygon by its area or by corners it must contain, so
 * the order of its points stays free. Here y grows downwards: the bottom edge has the larger y,
 * and clockwise means as seen on screen.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/render/Renderer2D.hpp"

using namespace app;
using eng::Vec2;

namespace {

// Shoelace formula: sums the cross products of neighbouring corners, with the modulo closing the
// ring. The absolute value makes either winding give the same result, and an empty polygon gives
// 0.
float area(const std::vector<Vec2>& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vec2& u = p[i];
        const Vec2& v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return std::fabs(a) * 0.5f;
}

bool hasPointNear(const std::vector<Vec2>& p, Vec2 q) {
    for (const Vec2& v : p)
        if ((v - q).length() < 1e-3f) return true;
    return false;
}

}  // namespace

// The rectangle spans x 10 to 210 and y 20 to 70. A quarter of the width is 50, so origin 1 fills
// x 160 to 210; 0.4 of the height is 20, so the bottom origin fills y 50 to 70.
TEST(Fill2D, LinearFillsFromEachOrigin) {
    const Rect2 r{10, 20, 200, 50};
    struct Case {
        FillMethod m;
        int origin;
        float amount;
        Vec2 topLeft, bottomRight;
    } cases[] = {
        {FillMethod::Horizontal, 0, 0.25f, {10, 20}, {60, 70}},
        {FillMethod::Horizontal, 1, 0.25f, {160, 20}, {210, 70}},
        {FillMethod::Vertical, 0, 0.4f, {10, 50}, {210, 70}},  // bottom origin grows upwards
        {FillMethod::Vertical, 1, 0.4f, {10, 20}, {210, 40}},
        {FillMethod::None, 0, 0.1f, {10, 20}, {210, 70}},  // no fill method draws everything
    };
    for (const auto& c : cases) {
        auto p = Renderer2D::fillPolygon(r, c.m, c.amount, c.origin, true);
        ASSERT_EQ(p.size(), 4u);
        EXPECT_TRUE(hasPointNear(p, c.topLeft)) << static_cast<int>(c.m) << "/" << c.origin;
        EXPECT_TRUE(hasPointNear(p, c.bottomRight)) << static_cast<int>(c.m) << "/" << c.origin;
    }
    // Amounts of zero or below give no polygon at all, and 7 is held to the full rectangle.
    EXPECT_TRUE(Renderer2D::fillPolygon(r, FillMethod::Horizontal, 0, 0, true).empty());
    EXPECT_TRUE(Renderer2D::fillPolygon(r, FillMethod::Horizontal, -1, 0, true).empty());
    EXPECT_EQ(area(Renderer2D::fillPolygon(r, FillMethod::Horizontal, 7, 0, true)), 200.0f * 50.0f);
}

TEST(Fill2D, RadialCoversTheRightShareAtEighthTurns) {
    // Angles are taken in the unit square, so each eighth of a turn covers an
    // eighth of the area even for a wide rectangle.
    for (Rect2 r : {Rect2{0, 0, 100, 100}, Rect2{5, 5, 300, 60}})
        for (float amount : {0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f})
            for (int origin = 0; origin < 4; ++origin)
                for (bool cw : {true, false}) {
                    auto p = Renderer2D::fillPolygon(r, FillMethod::Radial360, amount, origin, cw);
                    // The tolerance grows with the rectangle: 1 for the 100x100 square, 1.8 for
                    // the 300x60 one.
                    EXPECT_NEAR(area(p), amount * r.w * r.h, r.w * r.h * 1e-4f)
                        << "amount " << amount << " origin " << origin << " cw " << cw;
                }
}

TEST(Fill2D, RadialStartsAtItsOriginAndTurnsTheRightWay) {
    const Rect2 r{0, 0, 100, 100};
    // Bottom origin, a quarter turn clockwise on screen ends at the left edge's middle.
    auto cw = Renderer2D::fillPolygon(r, FillMethod::Radial360, 0.25f, 0, true);
    EXPECT_TRUE(hasPointNear(cw, {50, 50}));    // centre
    EXPECT_TRUE(hasPointNear(cw, {50, 100}));   // bottom middle
    EXPECT_TRUE(hasPointNear(cw, {0, 100}));    // bottom-left corner
    EXPECT_TRUE(hasPointNear(cw, {0, 50}));     // left middle
    // The other direction mirrors this, passing the bottom-right corner to the middle of the right
    // edge.
    auto ccw = Renderer2D::fillPolygon(r, FillMethod::Radial360, 0.25f, 0, false);
    EXPECT_TRUE(hasPointNear(ccw, {100, 100}));
    EXPECT_TRUE(hasPointNear(ccw, {100, 50}));
    // Top origin clockwise heads right first.
    auto top = Renderer2D::fillPolygon(r, FillMethod::Radial360, 0.125f, 2, true);
    // An eighth of a turn from the top middle ends exactly in the top-right corner.
    EXPECT_TRUE(hasPointNear(top, {50, 0}));
    EXPECT_TRUE(hasPointNear(top, {100, 0}));
}

TEST(Xform2D, RotationTurnsCounterClockwiseOnScreen) {
    Vec2 p = Xform2D::rotate(90).apply({1, 0});  // right -> up (y grows downwards)
    EXPECT_NEAR(p.x, 0, 1e-6f);
    EXPECT_NEAR(p.y, -1, 1e-6f);
    // The point lies 2 to the right of the centre (10, 10), so a half turn puts it 2 to the left.
    Vec2 q = Xform2D::rotateAround(180, 10, 10).apply({12, 10});
    EXPECT_NEAR(q.x, 8, 1e-5f);
    EXPECT_NEAR(q.y, 10, 1e-5f);
    // The right-hand factor applies first: (1, 1) scales to (2, 3), then moves to (7, 3). The
    // other order would give (12, 3).
    Xform2D chain = Xform2D::translate(5, 0) * Xform2D::scale(2, 3);
    Vec2 s = chain.apply({1, 1});
    EXPECT_FLOAT_EQ(s.x, 7);
    EXPECT_FLOAT_EQ(s.y, 3);
}
