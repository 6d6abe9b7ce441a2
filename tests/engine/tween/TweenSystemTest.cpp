/*
 * Runs tweens through World::step in fixed steps and checks the positions, scales and callbacks
 * they produce. Tweens are started through the TweenSystem of a world, and their options are set
 * by chained calls before the next step. Since a step is 0.05 seconds, a duration of 0.1 takes two
 * frames, and the expected values follow from the number of frames run.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/tween/TweenSystem.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectTransform.hpp"

using namespace eng;

namespace {
constexpr float kDt = 0.05f;
void frames(World& w, int n) {
    for (int i = 0; i < n; ++i) w.step(kDt);
}
void expectVec(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}
}  // namespace

TEST(Tween, ScaledTweenHeldAtTimeScaleZeroWhileUnscaledOneRuns) {
    World w;
    auto& held = w.createObject("Held");
    auto& button = w.createObject("StartButton");
    button.transform().setLocalScale(Vec3::zero());
    auto& tw = TweenSystem::of(w);
    // The two callbacks add 1 and 10, so the sum shows which of them ran: 10 is the button alone,
    // 11 is both, each once.
    int done = 0;
    tw.move(held, {10, 0, 0}, 0.5f).setOnComplete([&] { ++done; });
    tw.scale(button, Vec3::one(), 0.3f).setEase(Ease::OutBack).setIgnoreTimeScale().setOnComplete([&] { done += 10; });
    w.time().timeScale = 0;
    float peak = 0;
    // Six frames of 0.05 cover the 0.3 seconds of the button tween, which ignores the zero time
    // scale.
    for (int i = 0; i < 6; ++i) {
        frames(w, 1);
        peak = std::max(peak, button.transform().localScale().x);
    }
    expectVec(held.transform().position(), Vec3::zero());
    expectVec(button.transform().localScale(), Vec3::one());  // lands exactly on the target
    EXPECT_GT(peak, 1.0f);  // and overshot on the way
    EXPECT_EQ(done, 10);
    EXPECT_TRUE(tw.isTweening(held));
    EXPECT_FALSE(tw.isTweening(button));
    w.time().timeScale = 1;
    frames(w, 5);  // half way, linear
    expectVec(held.transform().position(), {5, 0, 0});
    frames(w, 5);
    expectVec(held.transform().position(), {10, 0, 0});
    EXPECT_EQ(done, 11);
    EXPECT_EQ(tw.count(), 0);
}

TEST(Tween, StartValueIsTakenAfterTheDelayAndFromOverridesIt) {
    World w;
    auto& a = w.createObject("A");
    auto& tw = TweenSystem::of(w);
    // The start is read when the delay ends, so the tween runs from y 2 to 4, not from 0. Two of
    // its four frames give 3.
    tw.moveLocal(a, {0, 4, 0}, 0.2f).setDelay(0.1f);
    a.transform().setLocalPosition({0, 2, 0});  // moved before the delay ends
    frames(w, 2);  // delay used up exactly
    expectVec(a.transform().localPosition(), {0, 2, 0});
    frames(w, 2);
    expectVec(a.transform().localPosition(), {0, 3, 0});
    frames(w, 2);
    expectVec(a.transform().localPosition(), {0, 4, 0});

    auto& b = w.createObject("B");
    b.transform().setLocalScale(Vec3::one());
    tw.scale(b, Vec3::one(), 0.1f).setFrom(Vec3::one() * 2.5f);  // "starts at 2.5x and scales to 1x"
    // One of two frames at linear pace: 2.5 - 0.5 * 1.5 = 1.75.
    frames(w, 1);
    expectVec(b.transform().localScale(), Vec3::one() * 1.75f);
}

TEST(Tween, CancelAndDestroyedTargetsEndSilently) {
    World w;
    auto& a = w.createObject("A");
    auto& b = w.createObject("B");
    auto& tw = TweenSystem::of(w);
    int calls = 0;
    tw.move(a, {1, 0, 0}, 1).setOnComplete([&] { ++calls; });
    tw.scale(a, {2, 2, 2}, 1).setOnComplete([&] { ++calls; });
    TweenId keep = tw.move(b, {0, 0, 3}, 0.1f).setOnComplete([&] { ++calls; }).id();
    TweenId gone = tw.scale(b, {3, 3, 3}, 1).setOnComplete([&] { ++calls; }).id();
    frames(w, 1);
    // The count covers both tweens on a, and neither callback runs.
    EXPECT_EQ(tw.cancel(a), 2);
    tw.cancel(gone);
    EXPECT_FALSE(tw.isRunning(gone));
    EXPECT_TRUE(tw.isRunning(keep));
    Vec3 aAt = a.transform().position();
    frames(w, 4);
    expectVec(a.transform().position(), aAt);  // cancelled where it stood
    EXPECT_EQ(calls, 1);  // only b's move completed

    tw.move(b, {9, 9, 9}, 1).setOnComplete([&] { ++calls; });
    w.destroy(&b);
    // Thirty frames are 1.5 seconds, well past the tween's end, so a callback that outlived its
    // target would have been counted.
    frames(w, 30);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(tw.count(), 0);
}

TEST(Tween, RectTransformGroupAlphaValueAndChaining) {
    World w;
    auto& panel = w.createObject("Panel");
    auto& rt = panel.addComponent<RectTransform>();
    auto& group = panel.addComponent<CanvasGroup>();
    auto& tw = TweenSystem::of(w);
    tw.moveAnchored(panel, {100, -50}, 0.1f);
    tw.alphaCanvasGroup(panel, 0, 0.1f);
    std::vector<float> seen;
    // A completion that starts the next tween (a chained animation).
    tw.value(panel, 0, 1, 0.1f).setOnUpdate([&](float v) { seen.push_back(v); }).setOnComplete([&] {
        // This runs inside the second step, so the system has to accept a new tween while it is
        // updating.
        tw.scale(panel, {3, 3, 3}, 0.1f);
    });
    frames(w, 1);
    EXPECT_NEAR(rt.anchoredPosition.x, 50, 1e-4);
    EXPECT_NEAR(group.alpha, 0.5f, 1e-4);
    frames(w, 1);
    EXPECT_EQ(rt.anchoredPosition, (Vec2{100, -50}));
    EXPECT_FLOAT_EQ(group.alpha, 0);
    // The update callback runs once per frame and not for the start value 0.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen[0], 0.5f, 1e-5);
    EXPECT_FLOAT_EQ(seen[1], 1);
    frames(w, 2);
    expectVec(panel.transform().localScale(), {3, 3, 3});
}
