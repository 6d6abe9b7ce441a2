/*
 * Feeds made-up window events to DesktopInput and checks what the engine then sees: keys, action
 * buttons, stick and look axes, widget clicks, pointer and touches. A fresh Desk holds the world,
 * the canvas and the input object; events go in through handle, and frame lets the input object
 * write its state before the world steps, so results are read after a frame. Front-end actions are
 * the exception and are taken straight from the input object. Window events count y downwards
 * while elements are placed with y up, so a click at window y 120 meets a button placed at 600.
 */
#include <gtest/gtest.h>

#include "app/platform/DesktopInput.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Joystick.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TouchPad.hpp"

using namespace app;
using eng::Vec2;

namespace {

// A 1280x720 screen with a canvas at scale 1 and an event system; elements are
// placed by their centre in engine screen pixels (origin bottom-left).
struct Desk {
    eng::World world;
    eng::GameObject* canvas;
    DesktopInput input;
    // Sixty steps a second; a test that needs several frames to settle counts them in these steps.
    static constexpr float kDt = 1 / 60.0f;

    Desk() {
        canvas = &world.createObject("Canvas");
        canvas->addComponent<eng::Canvas>().referenceResolution = {1280, 720};
        canvas->addComponent<eng::RectTransform>();
        world.createObject("EventSystem").addComponent<eng::EventSystem>();
    }
    eng::Input& in() { return eng::Input::of(world); }
    // Both anchors sit in the canvas's lower-left corner, so the position counts from there. A
    // centre of {200, 200} with size {200, 200} covers 100 to 300 on both axes.
    eng::GameObject& element(const char* name, Vec2 centre, Vec2 size) {
        auto& go = world.createObject(name, canvas);
        auto& rt = go.addComponent<eng::RectTransform>();
        rt.anchorMin = rt.anchorMax = {0, 0};
        rt.anchoredPosition = centre;
        rt.sizeDelta = size;
        go.addComponent<eng::Image>();
        return go;
    }
    // The returned counter starts at zero and goes up once per click. The listener holds its raw
    // address, so the counter lives on the heap and is handed to owned, not kept as a local. The
    // button covers 50 pixels to each side of its centre.
    int* button(const char* name, Vec2 centre) {
        auto& go = element(name, centre, {100, 100});
        auto* clicks = new int(0);
        owned.emplace_back(clicks);
        go.addComponent<eng::Button>().onClick.addListener([clicks](const eng::Value&) { ++*clicks; });
        return clicks;
    }
    // Hands over the event without stepping the world, so a press and its release can both fall
    // between two frames. Tests that want a real press must call frame in between.
    void key(const char* name, bool down, bool repeat = false) {
        InputEvent e;
        e.type = down ? InputEventType::KeyDown : InputEventType::KeyUp;
        e.key = name;
        e.repeat = repeat;
        input.handle(e, world);
    }
    // x and y are window pixels from the top left; dx and dy are the relative motion, with
    // positive dy pointing down. Motion tests have to name a button just to reach the last two
    // parameters.
    void mouse(InputEventType t, float x, float y, MouseButton b = MouseButton::Left, float dx = 0, float dy = 0) {
        InputEvent e;
        e.type = t;
        e.x = x;
        e.y = y;
        e.dx = dx;
        e.dy = dy;
        e.button = b;
        input.handle(e, world);
    }
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            // The input must be written before the step, or the widgets would run this frame on
            // the previous frame's state.
            input.update(world);
            world.step(kDt);
        }
    }
    // Keeps the click counters alive for the listeners and the test. Growing the vector moves the
    // unique_ptrs but not the ints, so pointers returned earlier by button stay valid.
    std::vector<std::unique_ptr<int>> owned;
};

}  // namespace

TEST(DesktopInput, KeysReachTheInputModelByNameAndAsActionButtons) {
    Desk d;
    d.key("Left Shift", true);
    d.key("Left Shift", true, true);  // auto-repeat is not a new press
    d.frame();
    EXPECT_TRUE(d.in().getKeyDown("left shift"));
    EXPECT_TRUE(d.in().getButtonDown("Run"));
    // No event arrives before this frame: the press edge must clear by itself while the held state
    // stays.
    d.frame();
    EXPECT_TRUE(d.in().getKey("left shift"));
    EXPECT_FALSE(d.in().getKeyDown("left shift"));
    EXPECT_TRUE(d.in().getButton("Run"));
    d.key("Left Shift", false);
    d.frame();
    EXPECT_TRUE(d.in().getKeyUp("left shift"));
    EXPECT_TRUE(d.in().getButtonUp("Run"));
}

TEST(DesktopInput, MovementKeysWriteTheStickAxesWhenThereIsNoStick) {
    // Two keys at right angles are scaled to length 1, so each axis gets 1/√2 = 0.70711 and a
    // diagonal is no faster. Opposite keys cancel to zero.
    struct Case {
        std::vector<const char*> keys;
        Vec2 axes;
    } cases[] = {
        {{"W"}, {0, 1}},         {{"S"}, {0, -1}},        {{"A"}, {-1, 0}},
        {{"W", "D"}, {0.70711f, 0.70711f}}, {{"W", "S"}, {0, 0}}, {{"Up"}, {0, 1}},
    };
    for (const auto& c : cases) {
        // A new Desk for each case, so no key or axis value carries over from the one before.
        Desk d;
        for (const char* k : c.keys) d.key(k, true);
        d.frame();
        EXPECT_NEAR(d.in().axis("Joystick Move X"), c.axes.x, 1e-4f) << c.keys[0];
        EXPECT_NEAR(d.in().axis("Joystick Move Y"), c.axes.y, 1e-4f) << c.keys[0];
        for (const char* k : c.keys) d.key(k, false);
        d.frame();
        EXPECT_EQ(d.in().axis("Joystick Move X"), 0);
        EXPECT_EQ(d.in().axis("Joystick Move Y"), 0);
    }
}

// Keys walk at 0.8 of the stick's travel; with the run key held they push to its edge,
// where a phone player runs.
TEST(DesktopInput, MovementKeysPushTheOnScreenStick) {
    Desk d;
    auto& go = d.element("Stick", {200, 200}, {200, 200});
    auto& stick = go.addComponent<eng::Joystick>();
    d.key("D", true);
    // The first push gets three frames to take hold of the stick; once it is held, each later
    // change of keys is checked after a single frame.
    d.frame(3);
    EXPECT_NEAR(stick.Horizontal(), 0.8f, 1e-3f);
    EXPECT_NEAR(stick.Vertical(), 0, 1e-4f);
    EXPECT_NEAR(d.in().axis("Joystick Move X"), 0.8f, 1e-3f);
    d.key("W", true);
    d.frame();
    // The diagonal keeps the walking length: 0.8 × 0.70711 = 0.566 on each axis. With the run key
    // it becomes 0.98 × 0.70711 = 0.693.
    EXPECT_NEAR(stick.Direction().x, 0.8f * 0.70711f, 1e-3f);
    EXPECT_NEAR(stick.Direction().y, 0.8f * 0.70711f, 1e-3f);
    d.key("Left Shift", true);
    d.frame();
    EXPECT_NEAR(stick.Direction().y, 0.98f * 0.70711f, 1e-3f);
    d.key("Left Shift", false);
    d.key("D", false);
    d.key("W", false);
    d.frame();
    EXPECT_FALSE(stick.isHeld());
    EXPECT_EQ(stick.Horizontal(), 0);
}

TEST(DesktopInput, BoundKeysPressTheirWidgets) {
    Desk d;
    int* reloads = d.button("ReloadButton", {1000, 200});
    int* jumps = d.button("JumpButton", {1100, 300});
    d.key("R", true);
    d.frame();
    EXPECT_EQ(*reloads, 0);  // a click is a release over the pressed widget
    d.key("R", false);
    d.frame(2);
    EXPECT_EQ(*reloads, 1);
    d.key("Space", true);
    d.key("Space", false);
    d.frame(3);
    EXPECT_EQ(*jumps, 0);  // pressed and released between frames: nothing held, no finger
    d.key("Space", true);
    // This frame between press and release is what makes the click count, unlike the tap above.
    d.frame();
    d.key("Space", false);
    d.frame(2);
    EXPECT_EQ(*jumps, 1);
    d.world.find("JumpButton")->setActive(false);
    d.key("Space", true);
    d.frame();
    d.key("Space", false);
    d.frame(2);
    EXPECT_EQ(*jumps, 1);  // a hidden widget is not pressed
}

// With the pointer captured a click fires, so the missions' own buttons (the charge, the
// water pipe) are pressed by the use key, whichever of them is on show.
TEST(DesktopInput, UseKeyPressesTheMissionButtonOnShow) {
    Desk d;
    int* plants = d.button("BombButton", {640, 110});
    int* pipes = d.button("BreakPipeButton", {640, 250});
    // One full use of the key. The frame while it is down lets the press land, and the two after
    // the release let the click arrive before the counters are read.
    auto use = [&] {
        d.key("E", true);
        d.frame();
        d.key("E", false);
        d.frame(2);
    };
    // Both are looked up while active, so the later setActive calls do not depend on finding a
    // hidden object.
    eng::GameObject* plant = d.world.find("BombButton");
    eng::GameObject* pipe = d.world.find("BreakPipeButton");
    ASSERT_TRUE(plant && pipe);
    // Just one button is on show at a time. Both counters are checked after each use, so a key
    // that pressed the hidden one as well would fail.
    pipe->setActive(false);
    use();
    EXPECT_EQ(*plants, 1);
    EXPECT_EQ(*pipes, 0);
    plant->setActive(false);
    pipe->setActive(true);
    use();
    EXPECT_EQ(*plants, 1);
    EXPECT_EQ(*pipes, 1);
}

TEST(DesktopInput, CapturedMouseDragsTheLookAreaAndFiresWithTheButton) {
    Desk d;
    auto& pad = d.element("LookPad", {900, 400}, {600, 500});
    pad.addComponent<eng::TouchPad>();
    int* shots = d.button("ShootButton", {1150, 150});
    d.frame(2);
    ASSERT_TRUE(d.input.mouseLook());
    EXPECT_FALSE(d.in().mousePresent);
    d.mouse(InputEventType::MouseMove, 640, 360, MouseButton::Left, 12, -8);  // right and up on screen
    d.frame();
    EXPECT_NEAR(d.in().axis("Joystick Look X"), 12, 1e-3f);
    EXPECT_NEAR(d.in().axis("Joystick Look Y"), 8, 1e-3f);
    d.frame();
    EXPECT_EQ(d.in().axis("Joystick Look X"), 0);  // no motion, no look
    // The click lies at the middle of the screen, far from the shoot button's 1100 to 1200 by 100
    // to 200, so the shot has to come from the mouse button itself and not from what is under the
    // pointer.
    d.mouse(InputEventType::MouseDown, 640, 360);
    d.frame();
    EXPECT_FALSE(d.in().getMouseButton(0));  // the click is a trigger pull, not a pointer press
    d.mouse(InputEventType::MouseUp, 640, 360);
    d.frame(2);
    EXPECT_EQ(*shots, 1);
}

TEST(DesktopInput, LookFingerIsPutBackBeforeItLeavesTheArea) {
    Desk d;
    auto& pad = d.element("LookPad", {640, 360}, {400, 400});
    auto& tp = pad.addComponent<eng::TouchPad>();
    d.frame(2);
    float total = 0;
    // Even from edge to edge the pad has room for only 400 / 25 = 16 of these 40 moves, so a
    // single drag cannot carry them all. The limit of 850 leaves 150 pixels for what is lost when
    // the finger is put back.
    for (int i = 0; i < 40; ++i) {
        d.mouse(InputEventType::MouseMove, 0, 0, MouseButton::Left, 25, 0);
        d.frame();
        total += d.in().axis("Joystick Look X");
    }
    // 1000 pixels of motion on a 400 pixel pad: most of it still arrives as look.
    EXPECT_GT(total, 850);
    EXPECT_TRUE(tp.isHeld() || total > 0);
}

TEST(DesktopInput, OneFlickWiderThanTheAreaStillTurnsByAllOfIt) {
    Desk d;
    auto& pad = d.element("LookPad", {640, 360}, {400, 400});
    pad.addComponent<eng::TouchPad>();
    d.frame(2);
    // A fast flick: 900 pixels in one frame, more than the pad is wide.
    d.mouse(InputEventType::MouseMove, 0, 0, MouseButton::Left, 900, 0);
    float total = 0;
    // No new motion is sent in this loop, so look that arrives after the first frame is what was
    // left over from the flick. The lower limit allows a small loss; the upper one catches motion
    // counted twice.
    for (int i = 0; i < 30; ++i) {
        d.frame();
        total += d.in().axis("Joystick Look X");
    }
    EXPECT_GT(total, 800);
    EXPECT_LT(total, 900.5f);
}

TEST(DesktopInput, PauseLetsGoOfTheMouseUntilPlayResumes) {
    Desk d;
    d.element("UI_Aim", {900, 400}, {600, 500}).addComponent<eng::TouchPad>();
    d.frame(2);
    ASSERT_TRUE(d.input.mouseLook());
    d.key("Escape", true);
    d.frame();
    d.key("Escape", false);
    d.frame();
    EXPECT_FALSE(d.input.mouseLook());
    EXPECT_TRUE(d.in().mousePresent);
    // Time was still running when Escape let go of the mouse, and it stayed free. It is the change
    // of the time scale from 0 back to 1 that captures it again, so the test has to pass through
    // zero.
    d.world.time().timeScale = 0;  // the game's pause screen
    d.frame(2);
    EXPECT_FALSE(d.input.mouseLook());
    d.world.time().timeScale = 1;  // resumed
    d.frame();
    EXPECT_TRUE(d.input.mouseLook());
}

TEST(DesktopInput, FrozenTimeMeansPointerModeAndClicksReachTheInterface) {
    Desk d;
    d.element("UI_Aim", {900, 400}, {600, 500}).addComponent<eng::TouchPad>();
    int* starts = d.button("StartButton", {200, 600});  // window y = 720 - 600
    d.world.time().timeScale = 0;  // a briefing
    d.frame();
    EXPECT_FALSE(d.input.mouseLook());
    d.mouse(InputEventType::MouseMove, 200, 120);
    d.mouse(InputEventType::MouseDown, 200, 120);
    // Press and release need separate frames here too, as with the keys.
    d.frame();
    d.mouse(InputEventType::MouseUp, 200, 120);
    d.frame();
    EXPECT_EQ(*starts, 1);
    EXPECT_EQ(d.in().mousePosition(), (Vec2{200, 600}));
}

TEST(DesktopInput, ClickOnTheRunningGameTakesTheMouseBack) {
    Desk d;
    d.element("UI_Aim", {900, 400}, {600, 500}).addComponent<eng::TouchPad>();
    d.frame();
    d.key("Escape", true);
    d.frame();
    d.key("Escape", false);
    d.frame();
    ASSERT_FALSE(d.input.mouseLook());
    // The time scale never changes in this test, so the click alone brings the capture back. That
    // click must not also reach the game as a pointer press.
    d.mouse(InputEventType::MouseDown, 640, 360);
    d.frame();
    EXPECT_TRUE(d.input.mouseLook());
    EXPECT_FALSE(d.in().getMouseButton(0));
}

TEST(DesktopInput, WindowTouchesBecomeEngineTouchesWithYUp) {
    Desk d;
    InputEvent e;
    e.type = InputEventType::FingerDown;
    // Window finger ids can be any large number; the engine gets the lowest free small id, here 0
    // for this finger and 1 for the next. Window y 20 becomes 720 - 20 = 700.
    e.fingerId = 987654321;
    e.x = 100;
    e.y = 20;
    d.input.handle(e, d.world);
    InputEvent f = e;
    f.fingerId = 42;
    f.x = 300;
    d.input.handle(f, d.world);
    d.frame();
    ASSERT_EQ(d.in().touchCount(), 2);
    EXPECT_EQ(d.in().getTouch(0).fingerId, 0);
    EXPECT_EQ(d.in().getTouch(0).position, (Vec2{100, 700}));
    EXPECT_EQ(d.in().getTouch(1).fingerId, 1);
    e.type = InputEventType::FingerUp;
    d.input.handle(e, d.world);
    // Two frames let the ended touch be reported and then dropped, so that its id is free again.
    d.frame(2);
    e.type = InputEventType::FingerDown;
    e.fingerId = 7;
    d.input.handle(e, d.world);  // the freed id is reused
    d.frame();
    ASSERT_NE(d.in().findTouch(0), nullptr);
    // The reused id must start as a new touch and not carry on the old one.
    EXPECT_EQ(d.in().findTouch(0)->phase, eng::TouchPhase::Began);
}

TEST(DesktopInput, LosingFocusReleasesEverything) {
    Desk d;
    auto& stick = d.element("Stick", {200, 200}, {200, 200}).addComponent<eng::Joystick>();
    d.key("W", true);
    d.key("G", true);
    d.frame(3);
    ASSERT_TRUE(stick.isHeld());
    InputEvent e;
    e.type = InputEventType::FocusLost;
    // No key-up is sent for W or G, so the loss of focus alone has to release the keys, the action
    // button and the stick.
    d.input.handle(e, d.world);
    d.frame(2);
    EXPECT_FALSE(d.in().getKey("w"));
    EXPECT_FALSE(d.in().getButton("Grenade"));
    EXPECT_FALSE(stick.isHeld());
    EXPECT_FALSE(d.input.actionHeld(Action::MoveForward));
}

TEST(DesktopInput, FrontEndKeysAreReportedOnce) {
    Desk d;
    d.key("F11", true);
    d.key("F11", true, true);
    d.key("F3", true);
    // Taking the actions empties the list, so a second call returns nothing. They come in the
    // order of the presses, and the auto-repeat of F11 adds no entry.
    auto acts = d.input.takeAppActions();
    ASSERT_EQ(acts.size(), 2u);
    EXPECT_EQ(acts[0], Action::Fullscreen);
    EXPECT_EQ(acts[1], Action::Overlay);
    EXPECT_TRUE(d.input.takeAppActions().empty());
}
