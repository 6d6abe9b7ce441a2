/*
 * Feeds finger events to the tracker and checks the touch list that each advance publishes. Events
 * between two advances are merged, but a finger's first and last phases still get a frame each. A
 * finished touch stays listed for one frame and is dropped by the next advance.
 */
#include <gtest/gtest.h>

#include "engine/input/TouchTracker.hpp"

using namespace eng;

TEST(TouchTracker, PhasesFollowTheFingerFrameByFrame) {
    TouchTracker tr;
    const float dt = 1 / 60.0f;
    tr.begin(3, {100, 100});
    tr.advance(dt);
    ASSERT_EQ(tr.touches().size(), 1u);
    EXPECT_EQ(tr.touches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(tr.touches()[0].fingerId, 3);
    EXPECT_EQ(tr.touches()[0].deltaPosition, (Vec2{}));

    tr.move(3, {110, 95});
    tr.advance(dt);
    const Touch* t = tr.find(3);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->phase, TouchPhase::Moved);
    EXPECT_EQ(t->deltaPosition, (Vec2{10, -5}));
    EXPECT_FLOAT_EQ(t->deltaTime, dt);

    // These idle frames make the touch stationary, and their time is carried over into the
    // deltaTime of the next move.
    tr.advance(dt);
    tr.advance(dt);
    EXPECT_EQ(tr.find(3)->phase, TouchPhase::Stationary);
    EXPECT_EQ(tr.find(3)->deltaPosition, (Vec2{}));

    tr.move(3, {112, 95});
    tr.advance(dt);
    EXPECT_EQ(tr.find(3)->phase, TouchPhase::Moved);
    EXPECT_NEAR(tr.find(3)->deltaTime, 3 * dt, 1e-6);  // time since the last change, not the frame
    EXPECT_EQ(tr.find(3)->rawPosition, (Vec2{100, 100}));

    tr.end(3, {120, 95});
    // The end is only queued, so the finger still counts as down before the next advance.
    EXPECT_TRUE(tr.isDown(3));
    tr.advance(dt);
    EXPECT_EQ(tr.find(3)->phase, TouchPhase::Ended);
    EXPECT_EQ(tr.find(3)->deltaPosition, (Vec2{8, 0}));
    tr.advance(dt);
    EXPECT_TRUE(tr.touches().empty());
    EXPECT_FALSE(tr.isDown(3));
}

TEST(TouchTracker, TapBetweenFramesIsNotLost) {
    TouchTracker tr;
    tr.begin(0, {5, 5});
    tr.move(0, {6, 6});
    tr.end(0, {7, 7});
    // All three events fall in one frame: Began is reported first, already at the last position,
    // and Ended waits for the next advance.
    tr.advance(0.02f);
    ASSERT_EQ(tr.touches().size(), 1u);
    EXPECT_EQ(tr.touches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(tr.touches()[0].position, (Vec2{7, 7}));
    tr.advance(0.02f);
    ASSERT_EQ(tr.touches().size(), 1u);
    EXPECT_EQ(tr.touches()[0].phase, TouchPhase::Ended);
    tr.advance(0.02f);
    EXPECT_TRUE(tr.touches().empty());
}

TEST(TouchTracker, SeveralFingersKeepOrderCancelAndIdReuse) {
    TouchTracker tr;
    tr.begin(1, {0, 0});
    tr.begin(0, {50, 50});
    tr.advance(0.02f);
    ASSERT_EQ(tr.touches().size(), 2u);
    EXPECT_EQ(tr.touches()[0].fingerId, 1);  // order of going down
    EXPECT_EQ(tr.touches()[1].fingerId, 0);

    tr.move(7, {1, 1});  // unknown finger: ignored
    tr.end(1);
    tr.begin(1, {200, 200});  // the id comes back before its Ended frame
    // Reusing id 1 made a second entry, so the old touch still reports Ended. The cancel reaches
    // finger 0 at once, but the new finger 1 must show Began first and is Canceled one frame
    // later.
    tr.cancelAll();
    tr.advance(0.02f);
    ASSERT_EQ(tr.touches().size(), 3u);
    EXPECT_EQ(tr.touches()[0].phase, TouchPhase::Ended);
    EXPECT_EQ(tr.touches()[1].phase, TouchPhase::Canceled);
    EXPECT_EQ(tr.touches()[2].phase, TouchPhase::Began);
    EXPECT_EQ(tr.touches()[2].position, (Vec2{200, 200}));
    tr.advance(0.02f);
    ASSERT_EQ(tr.touches().size(), 1u);
    EXPECT_EQ(tr.touches()[0].phase, TouchPhase::Canceled);
}
