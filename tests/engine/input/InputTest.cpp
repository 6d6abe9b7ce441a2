/*
 * Feeds raw key, button, axis and touch events into Input between frames and checks what the
 * queries report after each world step. The step is where key, button and touch events become
 * visible state: edges last one step, while held state stays until a release. Screen is checked
 * briefly for its size limits.
 */
#include <gtest/gtest.h>

#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/Screen.hpp"

using namespace eng;

TEST(Input, KeysAndButtonsHaveOneFrameEdgesAndQuickTapsSurvive) {
    World w;
    Input& in = Input::of(w);
    in.setKey("A", true);
    w.step(0.02f);
    EXPECT_TRUE(in.getKeyDown("a"));  // names are not case sensitive
    EXPECT_TRUE(in.getKey("a"));
    EXPECT_TRUE(in.anyKey());
    w.step(0.02f);
    EXPECT_FALSE(in.getKeyDown("a"));
    EXPECT_TRUE(in.getKey("a"));
    in.setKey("a", false);
    w.step(0.02f);
    EXPECT_TRUE(in.getKeyUp("a"));
    EXPECT_FALSE(in.getKey("a"));

    // Pressed and released between two frames: down on one frame, up on the next.
    in.setButton("Fire", true);
    in.setButton("Fire", false);
    w.step(0.02f);
    EXPECT_TRUE(in.getButtonDown("Fire"));
    EXPECT_TRUE(in.getButton("Fire"));
    // No new event arrives here; the release held back from the quick tap takes effect on this
    // step.
    w.step(0.02f);
    EXPECT_TRUE(in.getButtonUp("Fire"));
    EXPECT_FALSE(in.getButton("Fire"));
    EXPECT_FALSE(in.getButton("Nothing"));

    in.setMouseButton(0, true);
    in.setMousePosition({10, 20});
    w.step(0.02f);
    EXPECT_TRUE(in.getMouseButtonDown(0));
    // The delta is measured from the position at the last step: 15 - 10 = 5 and 18 - 20 = -2.
    in.setMousePosition({15, 18});
    w.step(0.02f);
    EXPECT_EQ(in.mouseDelta(), (Vec2{5, -2}));
    EXPECT_FALSE(in.getMouseButton(7));
}

TEST(Input, HeldAndFrameAxes) {
    World w;
    Input& in = Input::of(w);
    in.setAxis("Joystick Move X", 0.5f);
    in.setFrameAxis("Joystick Look X", 3);
    EXPECT_FLOAT_EQ(in.axis("Joystick Look X"), 3);  // readable in the frame it was set
    // The step clears the frame axis, while the held axis keeps its value until resetAll.
    w.step(0.02f);
    EXPECT_FLOAT_EQ(in.axis("Joystick Move X"), 0.5f);
    EXPECT_FLOAT_EQ(in.axis("Joystick Look X"), 0);
    EXPECT_FLOAT_EQ(in.axis("Unknown"), 0);
    in.resetAll();
    EXPECT_FLOAT_EQ(in.axis("Joystick Move X"), 0);
}

TEST(Input, TouchesArePublishedInTheInputPhaseWithFrameTime) {
    World w;
    Input& in = Input::of(w);
    in.beginTouch(5, {100, 100});
    EXPECT_EQ(in.touchCount(), 0);  // not before the frame
    w.step(0.05f);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Began);
    w.time().timeScale = 0;  // touches keep real time
    in.moveTouch(5, {130, 100});
    w.step(0.05f);
    EXPECT_FLOAT_EQ(in.getTouch(0).deltaTime, 0.05f);
    EXPECT_EQ(in.findTouch(5)->deltaPosition, (Vec2{30, 0}));
    Screen::of(w).setSize(0, -3);
    // Sizes below 1 are raised to 1, so the aspect cannot divide by zero.
    EXPECT_EQ(Screen::of(w).width(), 1);
    EXPECT_FLOAT_EQ(Screen::of(w).aspect(), 1);
}
