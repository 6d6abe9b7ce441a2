/*
 * Follows one hierarchy of canvas, bar and icon from canvas units to screen pixels, changing
 * scale, rotation and screen size step by step. Later checks build on the state left by earlier
 * ones, so their order matters.
 */
#include "UiFixture.hpp"
#include "engine/input/Screen.hpp"

using namespace eng;

TEST(RectTransform, CornersFollowCanvasScaleAnchorsAndObjectScale) {
    World w;
    Screen::of(w).setSize(1600, 1200);
    auto& cgo = w.createObject("Canvas");
    auto& canvas = cgo.addComponent<Canvas>();
    canvas.referenceResolution = {800, 600};
    auto& crt = cgo.addComponent<RectTransform>();
    EXPECT_FLOAT_EQ(canvas.scale(), 2);
    EXPECT_EQ(crt.sizeDelta, (Vec2{800, 600}));  // the canvas' own rectangle describes the screen
    EXPECT_EQ(crt.anchoredPosition, (Vec2{800, 600}));

    auto& bar = w.createObject("Bar", &cgo);
    auto& rt = bar.addComponent<RectTransform>();
    rt.anchorMin = {0, 1};
    rt.anchorMax = {1, 1};  // stretched along the top
    rt.pivot = {0.5f, 1};
    rt.sizeDelta = {-100, 50};
    rt.anchoredPosition = {0, -10};
    auto c = rt.worldCorners();
    // In canvas units the bar spans x 50 to 750 and y 540 to 590. The canvas scale of 2 doubles
    // these to pixels, while rect() stays in unscaled units.
    EXPECT_EQ(c[0], (Vec2{100, 1080}));  // bottom-left in pixels
    EXPECT_EQ(c[2], (Vec2{1500, 1180}));
    EXPECT_EQ(rt.rect().size, (Vec2{700, 50}));

    auto& icon = w.createObject("Icon", &bar);
    auto& irt = icon.addComponent<RectTransform>();
    irt.sizeDelta = {20, 20};
    icon.transform().setLocalScale({1.5f, 1.5f, 1});
    Rect r = irt.screenRect();
    // The icon sits at the bar's centre, (800, 1130) in pixels, and its half size is 10 * 1.5 * 2
    // = 30.
    EXPECT_EQ(r.min, (Vec2{800 - 30, 1130 - 30}));
    EXPECT_EQ(r.size, (Vec2{60, 60}));
    EXPECT_TRUE(irt.containsScreenPoint({825, 1155}));
    EXPECT_FALSE(irt.containsScreenPoint({835, 1130}));

    icon.transform().setLocalEulerAngles({0, 0, 90});
    auto rc = irt.worldCorners();
    EXPECT_NEAR(rc[0].x, 830, 1e-3);  // bottom-left turned a quarter round the pivot
    EXPECT_NEAR(rc[0].y, 1100, 1e-3);

    Screen::of(w).setSize(800, 600);  // a resize shrinks everything with the canvas
    EXPECT_FLOAT_EQ(canvas.scale(), 1);
    EXPECT_EQ(rt.worldCorners()[2], (Vec2{750, 590}));
}
