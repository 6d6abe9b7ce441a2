// The hostage level: tied-up hostages, the molotov throw with its spreading fires and
// the countdown, and the pipe break that puts the fires out and clears the level.
#include <gtest/gtest.h>

#include "DeviceFixture.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/scene/SceneFile.hpp"
#include "game/mission/HostageLevelController.hpp"

namespace {

using devtest::DeviceTest;
using sf::HostageLevelController;

// Runs the hostage level controller against a scene built in code and checks what it switches on
// and off, and when. level() fills the controller's lists, activates it and steps one frame; tests
// then call fireMolotove() and breakThePipe(), in that order because the pipe does nothing before
// the throw. Sequences are timed by recording world time at the call and running until an object's
// active state changes. Outcomes that the player sees are read from the fixture's hud. The last
// test skips level() and feeds scene data to the instantiator instead.
class HostageLevelControllerTest : public DeviceTest {
protected:
    // A hostage level with `fires` fires, `hostageCount` hostages and `pipes` pipe pieces.
    HostageLevelController& level(int fires, int hostageCount, int pipes) {
        // The root stays inactive until every list is filled, so the controller never comes up
        // with half of its references.
        auto& go = hidden("HostageLevel");
        auto& h = go.addComponent<HostageLevelController>();
        for (int i = 0; i < fires; ++i) h.fireObjs.push_back(&hidden("Fire" + std::to_string(i)));
        for (int i = 0; i < hostageCount; ++i) {
            auto& a = obj("Hostage" + std::to_string(i)).addComponent<eng::Animator>();
            eng::AnimLayerDef layer;
            layer.name = "Base";
            eng::AnimStateDef idle;
            idle.name = "Idle";
            eng::AnimStateDef tied;
            tied.name = "TiedUp";
            tied.length = 2;
            tied.loop = true;
            layer.states = {idle, tied};
            // Idle is the default, so a hostage found in TiedUp was put there by the controller
            // and not by the animator itself.
            layer.defaultState = "Idle";
            a.layers = {layer};
            a.rebuild();
            h.hostages.push_back(&a);
        }
        for (int i = 0; i < pipes; ++i) h.breakablePipObjs.push_back(&obj("Pipe" + std::to_string(i)));
        // Always four, whatever `pipes` is: entries 0 to 2 are the small jets and entry 3 is the
        // large one.
        for (int i = 0; i < 4; ++i) {
            h.waterStreams.push_back(&hidden("Water" + std::to_string(i)));
            h.smokeObjs.push_back(&hidden("Smoke" + std::to_string(i)));
        }
        auto& bottle = obj("Molotov");
        bottle.transform().setPosition({0, 50, 0});  // clear of everything it could hit
        bottle.addComponent<eng::SphereCollider>().radius = 0.1f;
        auto& body = bottle.addComponent<eng::Rigidbody>();
        // Kinematic and without gravity, the bottle stays where it was put until the throw makes
        // the body dynamic.
        body.isKinematic = true;
        body.useGravity = false;
        h.molotovObj = &bottle;
        go.setActive(true);
        // The controller needs a frame to set up: tests expect the bottle hidden and the hostages
        // tied up as soon as level() returns.
        run(devtest::kFrame);
        return h;
    }
    // A null reference counts as off, so EXPECT_TRUE(on(x)) fails cleanly on a missing object, but
    // EXPECT_FALSE(on(x)) passes for one.
    static bool on(const eng::Ref<eng::GameObject>& go) { return go && go->activeSelf(); }
    // The story shows the hostages-saved result.
    bool saved() const { return shown(hud->hostageLevelCompleteParent); }
};

TEST_F(HostageLevelControllerTest, HostagesWaitTiedUpOutOfStepWithTheBottleHidden) {
    auto& h = level(3, 3, 3);
    EXPECT_FALSE(on(h.molotovObj));
    EXPECT_FALSE(h.molotovFired);
    float first = h.hostages[0]->normalizedTime(0);
    // Stays true only while every hostage is within 1e-4 of the first, so a single different
    // starting point is enough to pass.
    bool allSame = true;
    for (auto& a : h.hostages) {
        EXPECT_EQ(a->currentStateName(0), "TiedUp");
        const float t = a->normalizedTime(0);
        EXPECT_GE(t, 0.0f);
        // The limit is a little above 1 because a frame has already moved the two-second clip on
        // from its starting point.
        EXPECT_LE(t, 1.1f);
        allSame &= std::fabs(t - first) < 1e-4f;
    }
    EXPECT_FALSE(allSame) << "random starting points";
}

TEST_F(HostageLevelControllerTest, MolotovIsThrownAndFiresSpreadBeforeTheCountdown) {
    auto& h = level(4, 3, 3);
    const double start = world->time().time();
    h.fireMolotove();
    EXPECT_FALSE(shown(hud->hudParent)) << "the story takes the player's input";
    EXPECT_TRUE(h.molotovFired);
    EXPECT_TRUE(on(h.molotovObj));
    auto* body = h.molotovObj->getComponent<eng::Rigidbody>();
    EXPECT_FALSE(body->isKinematic);
    run(0.1);
    const eng::Vec3 v = body->velocity();
    EXPECT_GT(v.length(), 10.0f) << "thrown by the impulse";
    // Only the direction is compared; the vector's own length, about 131, plays no part.
    EXPECT_LT(eng::Vec3::angle(v, {15, 50, -120}), 5.0f);
    EXPECT_GT(body->angularVelocity().length(), 0.0f);

    // Fires at 1.5 s, then every 0.2 s; each paired hostage struggles faster.
    run(1.35);
    // 0.1 s and 1.35 s have passed, 1.45 s in all, so the first fire at 1.5 s must still be out.
    EXPECT_FALSE(on(h.fireObjs[0]));
    const double shownAt[] = {1.5, 1.7, 1.9, 2.1};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Each wait starts where the previous one stopped, so the fires have to be checked in the
        // order they light.
        runUntil([&] { return on(h.fireObjs[static_cast<std::size_t>(i)]); }, 1.0);
        EXPECT_NEAR(world->time().time() - start, shownAt[i], 0.03);
        // Four fires but three hostages: the last fire has no partner and must still light on
        // time.
        if (i < 3) {
            EXPECT_EQ(h.hostages[static_cast<std::size_t>(i)]->speed, 1.5f);
        }
    }
    EXPECT_FALSE(shown(hud->hintMenuParent));
    runUntil([&] { return shown(hud->hintMenuParent); }, 1.0);
    // One more 0.2 s step after the last fire: 2.1 + 0.2 = 2.3.
    EXPECT_NEAR(world->time().time() - start, 2.3, 0.03);
    EXPECT_TRUE(shown(hud->timerObj)) << "the countdown shows with the hint";
}

TEST_F(HostageLevelControllerTest, PipeCannotBreakBeforeTheMolotov) {
    auto& h = level(2, 2, 3);
    h.breakThePipe();
    // Longer than the whole 6.7 s pipe sequence, so a break that was merely delayed would show up
    // too.
    run(10);
    for (auto& p : h.breakablePipObjs) EXPECT_TRUE(on(p));
    for (auto& w : h.waterStreams) EXPECT_FALSE(on(w));
    EXPECT_FALSE(saved());
}

TEST_F(HostageLevelControllerTest, BreakingThePipePutsTheFiresOutInReverseAndClearsTheLevel) {
    auto& h = level(4, 4, 3);
    h.fireMolotove();
    // Past the 2.3 s at which the spreading ends, so all four fires burn before the pipe is
    // broken.
    run(3);
    for (auto& f : h.fireObjs) ASSERT_TRUE(on(f));

    const double start = world->time().time();
    auto since = [&] { return world->time().time() - start; };
    h.breakThePipe();
    // No frame has been stepped yet: the first piece breaks inside the call itself, while the
    // second still stands.
    EXPECT_FALSE(on(h.breakablePipObjs[0]));
    EXPECT_TRUE(on(h.waterStreams[0]));
    EXPECT_TRUE(on(h.smokeObjs[0]));
    EXPECT_TRUE(on(h.breakablePipObjs[1]));

    // Jets at 0, 0.1 and 0.2 s, the large jet at 0.3 s.
    runUntil([&] { return on(h.waterStreams[1]); }, 1);
    EXPECT_NEAR(since(), 0.1, 0.03);
    EXPECT_TRUE(on(h.smokeObjs[1]));
    EXPECT_FALSE(on(h.breakablePipObjs[1]));
    runUntil([&] { return on(h.waterStreams[2]); }, 1);
    EXPECT_NEAR(since(), 0.2, 0.03);
    runUntil([&] { return on(h.waterStreams[3]); }, 1);
    EXPECT_NEAR(since(), 0.3, 0.03);
    EXPECT_FALSE(on(h.smokeObjs[3])) << "the large jet has no steam of its own";

    // 2.5 s later the last fire goes out first, then one every 0.6 s.
    const double outAt[] = {4.6, 4.0, 3.4, 2.8};
    // outAt is indexed by fire: the large jet at 0.3 s plus 2.5 s gives 2.8 for fire 3, and three
    // steps of 0.6 s lead to 4.6 for fire 0.
    for (int i = 3; i >= 0; --i) {
        SCOPED_TRACE(i);
        runUntil([&] { return !on(h.fireObjs[static_cast<std::size_t>(i)]); }, 3);
        EXPECT_NEAR(since(), outAt[i], 0.03);
        // The lower-numbered fires must still burn, which proves the reverse order and not just
        // the times.
        for (int j = 0; j < i; ++j) EXPECT_TRUE(on(h.fireObjs[static_cast<std::size_t>(j)]));
    }
    runUntil([&] { return !on(h.molotovObj); }, 2);
    // The bottle goes one 0.6 s step after the last fire, and the result follows 1.5 s later, at
    // 6.7 s.
    EXPECT_NEAR(since(), 5.2, 0.03);
    EXPECT_FALSE(saved());
    runUntil([&] { return saved(); }, 3);
    EXPECT_NEAR(since(), 6.7, 0.03);
    EXPECT_EQ(world->time().timeScale, 0.0f) << "the result stops the mission";
}

TEST_F(HostageLevelControllerTest, TheBottleIsThrownOnceAndThePipeBreaksOnce) {
    auto& h = level(2, 2, 2);
    h.fireMolotove();
    run(3);
    ASSERT_TRUE(shown(hud->hintMenuParent));
    // The player closes the hint and walks through the arrival trigger again.
    hud->hintMenuParent->setActive(false);
    // Both HUD parts are put back to their state before the throw, so a second throw would visibly
    // change them.
    hud->hudParent->setActive(true);
    h.fireMolotove();
    run(3);
    EXPECT_TRUE(shown(hud->hudParent)) << "no second throw takes the input again";
    EXPECT_FALSE(shown(hud->hintMenuParent)) << "no second hint";

    h.breakThePipe();
    // One second in, the jets are running but no fire has gone out yet, so the second press lands
    // in the middle of the sequence.
    run(1);
    h.breakThePipe();  // the pipe button pressed again
    run(10);
    ASSERT_TRUE(saved());
    hud->hostageLevelCompleteParent->setActive(false);
    // The result froze the clock; without restarting it, a second completion could never come due
    // and the check would prove nothing.
    world->time().timeScale = 1.0f;
    run(10);
    EXPECT_FALSE(saved()) << "the level is cleared once";
    for (auto& f : h.fireObjs) EXPECT_FALSE(on(f));
}

TEST_F(HostageLevelControllerTest, ShortListsAreSkippedWithoutCrashing) {
    auto& h = level(2, 0, 2);
    // Two streams are left, so entry 3, the large jet, is missing. The sequence must log that and
    // still reach the result.
    h.waterStreams.resize(2);
    h.smokeObjs.clear();
    h.molotovObj.reset();
    h.fireMolotove();
    run(3);
    h.breakThePipe();
    run(10);
    EXPECT_TRUE(saved());
    EXPECT_TRUE(eng::Log::contains("waterStreams entry 3"));
}

TEST_F(HostageLevelControllerTest, SceneDataNeedsTheLargeWaterJet) {
    nlohmann::json streams = nlohmann::json::array();
    nlohmann::json objects = nlohmann::json::array();
    // Entries 0 to 2 are valid references; only the fourth stream, the large jet, is absent, and
    // that alone must make the load fail.
    for (int i = 0; i < 3; ++i) {
        objects.push_back({{"id", "w" + std::to_string(i)}, {"name", "Water" + std::to_string(i)}});
        streams.push_back({{"ref", "w" + std::to_string(i)}});
    }
    objects.push_back({{"name", "Level"},
                       {"components", {{{"type", "HostageLevelController"}, {"fields", {{"waterStreams", streams}}}}}}});
    nlohmann::json doc = {{"name", "Gameplay"}, {"objects", objects}};
    eng::ContentStore store;
    std::vector<eng::ContentError> errors;
    EXPECT_FALSE(eng::SceneInstantiator(*world, store).instantiateScene(doc, "scenes/hostage.json", nullptr, errors));
    // The messages are joined so that the field name and the scene path may come from different
    // errors.
    std::string all;
    for (auto& e : errors) all += e.text() + "\n";
    EXPECT_NE(all.find("waterStreams"), std::string::npos) << all;
    EXPECT_NE(all.find("scenes/hostage.json"), std::string::npos) << all;
}

}  // namespace
