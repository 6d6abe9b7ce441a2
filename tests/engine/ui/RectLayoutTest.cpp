/*
 * Checks the layout arithmetic by itself, with plain rectangles and transforms and no world,
 * canvas object or screen. The numbers are small enough to work out by hand, and expectVec
 * compares both coordinates within a thousandth, naming the case that failed.
 */
#include <gtest/gtest.h>

#include "engine/ui/RectLayout.hpp"

using namespace eng;

namespace {
void expectVec(Vec2 a, Vec2 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-3) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3) << what;
}
}  // namespace

TEST(RectLayout, PlacesChildrenByAnchorsPivotSizeAndPosition) {
    const Rect parent{{-400, -300}, {800, 600}};  // a parent whose pivot is its centre
    struct Case {
        const char* name;
        Vec2 aMin, aMax, pivot, sizeDelta, pos;
        Vec2 pivotAt, rectMin, rectMax;  // rect corners in parent space
    } cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {0, 0}, {-50, -25}, {50, 25}},
        {"bottom-left corner, offset", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}, {-390, -280}, {-390, -280}, {-290, -230}},
        {"top-right, pivot top-right", {1, 1}, {1, 1}, {1, 1}, {80, 40}, {-5, -5}, {395, 295}, {315, 255}, {395, 295}},
        {"full stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0}, {-400, -300}, {400, 300}},
        {"stretch with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -40}, {0, 0}, {0, 0}, {-390, -280}, {390, 280}},
        {"stretch, pivot left, moved", {0, 0}, {1, 1}, {0, 0.5f}, {-100, 0}, {30, 0}, {-370, 0}, {-370, -300}, {330, 300}},
        {"horizontal bar at bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, 60}, {0, 10}, {0, -290}, {-400, -290}, {400, -230}},
    };
    for (const Case& c : cases) {
        // The pivot starts at the point that lies at the pivot fraction between the anchors, then
        // moves by pos. The size is the anchor span plus sizeDelta. For "stretch, pivot left,
        // moved" the pivot is at -400 + 30 = -370 and the width is 800 - 100 = 700, so the right
        // edge is at 330.
        auto p = RectLayout::place(parent, c.aMin, c.aMax, c.pivot, c.sizeDelta, c.pos);
        expectVec(p.pivotPosition, c.pivotAt, c.name);
        // The local rectangle is relative to the pivot, so the pivot position is added to get
        // corners in parent space.
        expectVec(p.pivotPosition + p.local.min, c.rectMin, c.name);
        expectVec(p.pivotPosition + p.local.max(), c.rectMax, c.name);
    }
}

TEST(RectLayout, CanvasScaleMatchesWidthHeightOrBlend) {
    Vec2 ref{800, 600};
    EXPECT_FLOAT_EQ(RectLayout::canvasScale(ref, {1600, 1200}, 0.5f), 2.0f);
    EXPECT_FLOAT_EQ(RectLayout::canvasScale(ref, {1600, 600}, 0.0f), 2.0f);
    EXPECT_FLOAT_EQ(RectLayout::canvasScale(ref, {1600, 600}, 1.0f), 1.0f);
    // The width ratio is 2 and the height ratio 1. Averaging their logarithms gives the square
    // root of 2, about 1.414, where a plain average would give 1.5.
    EXPECT_NEAR(RectLayout::canvasScale(ref, {1600, 600}, 0.5f), std::sqrt(2.0f), 1e-5);  // log average
    EXPECT_FLOAT_EQ(RectLayout::canvasScale(ref, {0, 600}, 0.5f), 1.0f);  // no screen yet
    Vec2 size = RectLayout::canvasSize({1600, 600}, 2.0f);
    EXPECT_FLOAT_EQ(size.x, 800);
    EXPECT_FLOAT_EQ(size.y, 300);
}

TEST(RectLayout, AffineComposesAndInverts) {
    Affine2 inner = Affine2::trs({10, 0}, 90, {2, 2});
    Affine2 outer = Affine2::trs({100, 100}, 0, {0.5f, 0.5f});
    Affine2 both = inner.then(outer);
    Vec2 p{3, 4};
    expectVec(both.apply(p), outer.apply(inner.apply(p)), "compose");
    // Inner scales (3, 4) to (6, 8), turns it to (-8, 6) and moves it to (2, 6). Outer then halves
    // it and adds 100, giving (101, 103).
    expectVec(both.apply(p), {100 + 0.5f * (10 - 8), 100 + 0.5f * 6}, "value");
    expectVec(both.unapply(both.apply(p)), p, "inverse");
    // A scale of zero on one axis has no inverse, so unapply answers the origin instead of
    // dividing by zero.
    expectVec(Affine2::trs({5, 5}, 0, {0, 1}).unapply({9, 9}), {0, 0}, "degenerate");
}

TEST(RectLayout, RectContainsIncludesEdges) {
    Rect r{{0, 0}, {10, 5}};
    EXPECT_TRUE(r.contains({0, 0}));
    EXPECT_TRUE(r.contains({10, 5}));
    EXPECT_FALSE(r.contains({10.01f, 2}));
    EXPECT_FALSE(r.contains({5, -0.01f}));
}
