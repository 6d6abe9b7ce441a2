/*
 * Drives the touch controls through UiWorld's simulated frames: a test adds a control to an
 * element, feeds finger positions to Input, steps the world, and then reads the control, the input
 * axes or the receiver's Counter. A frame separates each touch change from the checks on its
 * effect. Calls listed in a control's events reach Counter by registered operation name, while
 * added listeners run inside the test itself.
 */
#include "UiFixture.hpp"
#include "engine/ui/EventTrigger.hpp"
#include "engine/ui/Joystick.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/TouchPad.hpp"

using namespace eng;
using uitest::UiWorld;

TEST(Slider, DragSetsClampedValueAndReportsOnlyChanges) {
    UiWorld s;
    auto& go = s.element("Slider", nullptr, {300, 100}, {200, 20});  // x 200..400
    auto& fill = s.element("Fill", &go, {300, 100}, {200, 20}, false);
    auto& sl = go.addComponent<Slider>();
    sl.minValue = 10;
    sl.maxValue = 20;
    sl.fillRect = fill.getComponent<RectTransform>();
    // The slider reports through two routes: a call by name on the receiver, and a listener that
    // keeps the whole history. The history is what shows a repeated report, since lastFloat would
    // look the same after one.
    sl.onValueChanged.calls.push_back({s.receiver, "", "TakeFloat", {}});
    std::vector<float> seen;
    sl.onValueChanged.addListener([&](const Value& v) { seen.push_back(*v.as<float>()); });

    // The press alone sets the value, without a drag: (250 - 200) / 200 = 0.25 of the track, and
    // 10 + 0.25 * (20 - 10) = 12.5. The fill follows through its right anchor, which takes the
    // same fraction.
    s.input().beginTouch(0, {250, 100});  // a quarter along
    s.frame();
    EXPECT_FLOAT_EQ(sl.value(), 12.5f);
    EXPECT_FLOAT_EQ(s.counter->lastFloat, 12.5f);
    EXPECT_FLOAT_EQ(fill.getComponent<RectTransform>()->anchorMax.x, 0.25f);
    s.input().moveTouch(0, {900, 130});  // far past the end and off the slider
    s.frame();
    EXPECT_FLOAT_EQ(sl.value(), 20);
    s.input().moveTouch(0, {950, 100});  // still clamped: no new report
    s.frame();
    s.input().endTouch(0);
    s.frame();
    EXPECT_EQ(seen, (std::vector<float>{12.5f, 20}));

    sl.wholeNumbers = true;
    // With wholeNumbers set, 13.6 is rounded to 14 and reported, which makes the third entry in
    // seen. The silent change to 11 below adds none, and (11 - 10) / 10 gives the normalized 0.1.
    sl.setValue(13.6f);
    EXPECT_FLOAT_EQ(sl.value(), 14);
    sl.setValueWithoutNotify(11);
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_FLOAT_EQ(sl.normalizedValue(), 0.1f);
    sl.interactable = false;
    // 390 would be near the top of the range, so an unchanged 11 shows that the tap was ignored.
    s.tap({390, 100});
    EXPECT_FLOAT_EQ(sl.value(), 11);
}

TEST(Toggle, ClickFlipsStateShowsCheckMarkAndReports) {
    UiWorld s;
    auto& go = s.element("Toggle", nullptr, {100, 100}, {40, 40});
    auto& mark = s.element("Check", &go, {100, 100}, {30, 30});
    auto& tg = go.addComponent<Toggle>();
    tg.graphic = mark.getComponent<Image>();
    tg.onValueChanged.calls.push_back({s.receiver, "Counter", "TakeBool", {}});
    tg.setIsOnWithoutNotify(false);
    // The check mark is hidden through its canvas alpha, so the image component and its object
    // stay in place while the toggle is off.
    EXPECT_FLOAT_EQ(mark.getComponent<Image>()->canvasAlpha, 0);
    s.tap({100, 100});
    EXPECT_TRUE(tg.isOn());
    EXPECT_TRUE(s.counter->lastBool);
    EXPECT_FLOAT_EQ(mark.getComponent<Image>()->drawAlpha(), 1);
    s.tap({100, 100});
    EXPECT_FALSE(tg.isOn());
    EXPECT_FALSE(s.counter->lastBool);
    int calls = 0;
    tg.onValueChanged.addListener([&](const Value&) { ++calls; });
    tg.setIsOn(false);  // no change, no report
    EXPECT_EQ(calls, 0);
}

TEST(EventTrigger, PressAndReleaseRunTheirOwnOperations) {
    UiWorld s;
    auto& go = s.element("Fire", nullptr, {1100, 200}, {120, 120});
    auto& et = go.addComponent<EventTrigger>();
    // The amounts 1 and 10 tell the two events apart: a sum of 11 at the end means one down and
    // one up.
    et.onPointerDown.calls.push_back({s.receiver, "", "Add", {CallArgument{1}}});
    et.onPointerUp.calls.push_back({s.receiver, "", "Add", {CallArgument{10}}});
    s.input().beginTouch(0, {1100, 200});
    s.frame();
    EXPECT_EQ(s.counter->sum, 1);
    s.input().endTouch(0, {10, 10});  // released elsewhere: still an up for the pressed one
    s.frame();
    EXPECT_EQ(s.counter->sum, 11);
}

TEST(Joystick, DeliversNamedAxesWhileHeldAndFirstDragOnce) {
    UiWorld s;
    auto& go = s.element("Stick", nullptr, {200, 200}, {200, 200});
    auto& handle = s.element("Handle", &go, {200, 200}, {60, 60});
    auto& js = go.addComponent<Joystick>();
    js.handle = handle.getComponent<RectTransform>();
    js.onFirstDrag.calls.push_back({s.receiver, "", "Hit", {}});
    Input& in = s.input();

    // The stick is 200 wide, so its radius is 100 and a finger 50 to the right of the centre gives
    // 50 / 100 = 0.5.
    in.beginTouch(0, {250, 200});
    s.frame();
    EXPECT_NEAR(in.axis("Joystick Move X"), 0.5f, 1e-5);
    EXPECT_NEAR(in.axis("Joystick Move Y"), 0, 1e-5);
    EXPECT_EQ(s.counter->hits, 0);  // a press is not a drag
    in.moveTouch(0, {200, 140});
    s.frame();
    // The finger is now 60 below the centre: -60 / 100 = -0.6 on the axis, and the handle sits at
    // the same -60 in its parent's units.
    EXPECT_NEAR(in.axis("Joystick Move Y"), -0.6f, 1e-5);
    EXPECT_NEAR(js.Vertical(), -0.6f, 1e-5);
    EXPECT_NEAR(handle.getComponent<RectTransform>()->anchoredPosition.y, -60, 1e-3);
    EXPECT_EQ(s.counter->hits, 1);
    in.moveTouch(0, {600, 600});  // far outside: on the rim, still tracked
    s.frame();
    // The offset (400, 400) is cut to length 1, which leaves 0.70711 on each axis.
    EXPECT_NEAR(js.Direction().length(), 1, 1e-5);
    s.frame(3);  // held still: the value stays
    EXPECT_NEAR(in.axis("Joystick Move X"), 0.70711f, 1e-4);
    in.endTouch(0);
    s.frame();
    EXPECT_EQ(in.axis("Joystick Move X"), 0);
    EXPECT_EQ(in.axis("Joystick Move Y"), 0);
    // This second drag moves far enough to count as one, so the hit count would reach 2 if the
    // first-drag event ran per touch.
    s.press({200, 220}, {200, 300});
    EXPECT_EQ(s.counter->hits, 1);  // first drag only once
}

TEST(Joystick, FloatingStickCentresUnderTheFinger) {
    UiWorld s;
    auto& go = s.element("Stick", nullptr, {200, 200}, {200, 200});
    auto& js = go.addComponent<Joystick>();
    js.joystickType = JoystickType::Floating;
    js.deadZone = 0.1f;
    s.input().beginTouch(0, {260, 230});
    s.frame();
    // The finger is 60 right of and 30 above the resting centre, yet the direction is zero because
    // the stick has moved under it.
    EXPECT_EQ(js.Direction(), (Vec2{}));
    s.input().moveTouch(0, {260, 280});
    s.frame();
    // Measured from the new centre, 50 up is 50 / 100 = 0.5. From the resting centre it would be
    // 0.8 up and 0.6 across. The dead zone of 0.1 does not scale the value down.
    EXPECT_NEAR(js.Vertical(), 0.5f, 1e-5);
    EXPECT_NEAR(js.Horizontal(), 0, 1e-5);
    s.input().endTouch(0);
    s.frame();
    EXPECT_NEAR(go.getComponent<RectTransform>()->screenPosition().x, 200, 1e-3);  // back at rest
}

TEST(TouchPad, LookAxesAreMovementOfThisFrameOnly) {
    UiWorld s;
    auto& pad = s.element("Look", nullptr, {960, 360}, {640, 720});
    pad.getComponent<Image>()->color.a = 0;  // invisible but still catches touches
    pad.addComponent<TouchPad>().sensitivity = {0.5f, 0.25f};
    Input& in = s.input();
    in.beginTouch(1, {900, 300});
    s.frame();
    EXPECT_EQ(in.axis("Joystick Look X"), 0);
    in.moveTouch(1, {920, 340});
    s.frame();
    // The finger moved by (20, 40), and the sensitivity (0.5, 0.25) turns that into (10, 10).
    EXPECT_FLOAT_EQ(in.axis("Joystick Look X"), 10);
    EXPECT_FLOAT_EQ(in.axis("Joystick Look Y"), 10);
    s.frame();  // no movement this frame
    EXPECT_EQ(in.axis("Joystick Look X"), 0);
    // A touch that begins on the stick side does not turn the view.
    in.endTouch(1);
    s.frame();
    in.beginTouch(2, {100, 300});
    s.frame();
    in.moveTouch(2, {300, 300});
    s.frame();
    EXPECT_EQ(in.axis("Joystick Look X"), 0);
}
