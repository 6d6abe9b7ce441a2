// Screen feedback: the flashbang flash, the fades, the pulsing warning, the sound that
// plays when shown and the one-time animation.
#include "MissionTestWorld.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/mission/ScreenEffects.hpp"

namespace missiontest {
namespace {

// Checks screen effects that start when their object is shown and then run on game time. The usual
// pattern is to build the object inactive, give it a telling start value, activate it, and sample
// alpha or scale after set times. The flash cases also restart a running effect, and the last two
// groups cover a sound and an animation whose behaviour involves saved preferences.
class FlashEffectControllerTest : public MissionWorldTest {
protected:
    // Overlay > Flash (image, effect), both hidden until the flashbang.
    void SetUp() override {
        MissionWorldTest::SetUp();
        overlay = &obj("FlashOverlay");
        // Inactive before the effect is added, so the flash waits until a test shows the overlay.
        overlay->setActive(false);
        auto& flashObj = obj("Flash", overlay);
        image = &flashObj.addComponent<eng::Image>();
        // Starts clear, so any alpha seen later comes from the effect.
        image->color = eng::Color(1, 1, 1, 0);
        flashObj.addComponent<sf::FlashEffectController>();
    }
    eng::GameObject* overlay = nullptr;
    eng::Image* image = nullptr;
};

TEST_F(FlashEffectControllerTest, FlashesAtOnceHoldsThenFadesAndHidesTheOverlay) {
    overlay->setActive(true);
    world->step(kFrame);
    EXPECT_FLOAT_EQ(image->color.a, 1.0f);
    run(0.6);
    EXPECT_FLOAT_EQ(image->color.a, 1.0f);
    run(0.35);  // 0.25 s into the fade at 2 per second
    EXPECT_NEAR(image->color.a, 0.5f, 0.05f);
    EXPECT_TRUE(overlay->activeSelf());
    // At 2 per second the whole fade takes 0.5 s; 0.25 s had passed, so another 0.3 s goes just
    // beyond its end.
    run(0.3);
    EXPECT_FLOAT_EQ(image->color.a, 0.0f);
    EXPECT_FALSE(overlay->activeSelf());
}

TEST_F(FlashEffectControllerTest, SecondFlashWhileFadingStartsBothOver) {
    overlay->setActive(true);
    run(0.95);
    ASSERT_LT(image->color.a, 0.9f);
    image->getComponent<sf::FlashEffectController>()->Flash();
    world->step(kFrame);
    EXPECT_FLOAT_EQ(image->color.a, 1.0f);
    run(0.6);  // the first flash would have hidden the overlay by now
    EXPECT_TRUE(overlay->activeSelf());
    // Full alpha shows that the old fade has stopped too; left running, it would keep pulling the
    // value down.
    EXPECT_FLOAT_EQ(image->color.a, 1.0f);
    // 1.4 s after the restart, which is longer than the hold of about 0.7 s and the 0.5 s fade
    // together.
    run(0.8);
    EXPECT_FALSE(overlay->activeSelf());
    // Shown again, it flashes again.
    overlay->setActive(true);
    world->step(kFrame);
    EXPECT_FLOAT_EQ(image->color.a, 1.0f);
}

TEST_F(FlashEffectControllerTest, ShowOpensTheOverlayOrFlashesItAgain) {
    sf::FlashEffectController::Show(overlay);
    EXPECT_TRUE(overlay->activeSelf());
    world->step(kFrame);
    EXPECT_FLOAT_EQ(image->color.a, 1.0f);
    run(1.0);
    ASSERT_LT(image->color.a, 0.9f);
    // The overlay is already active, so activating it again would start nothing; Show has to
    // restart the effect itself.
    sf::FlashEffectController::Show(overlay);  // a second flashbang
    world->step(kFrame);
    EXPECT_FLOAT_EQ(image->color.a, 1.0f);
    run(0.6);
    EXPECT_TRUE(overlay->activeSelf());
    // A null overlay is accepted and does nothing that the test would notice as a crash.
    sf::FlashEffectController::Show(nullptr);
}

TEST_F(FlashEffectControllerTest, FrozenGameHoldsTheFlash) {
    overlay->setActive(true);
    world->step(kFrame);
    // Frames still run but game time stands still, so 3 s of steps must not use up any of the
    // hold.
    world->time().timeScale = 0;
    run(3);
    EXPECT_TRUE(overlay->activeSelf());
    EXPECT_FLOAT_EQ(image->color.a, 1.0f);
}

class Fade_InControllerTest : public MissionWorldTest {};

TEST_F(Fade_InControllerTest, FadesFromClearToBlack) {
    auto& go = obj("Fade");
    go.setActive(false);
    auto& img = go.addComponent<eng::Image>();
    // No channel is 0, so the check for clear black proves that all four were overwritten.
    img.color = eng::Color(0.2f, 0.9f, 0.3f, 1);
    go.addComponent<sf::Fade_InController>();
    go.setActive(true);
    EXPECT_TRUE(eng::Log::contains("Fading in"));
    // Checked before any step: the start colour is set on activation, so the old one is not shown
    // for a frame.
    EXPECT_EQ(img.color, eng::Color(0, 0, 0, 0));
    run(1.0);
    // A steady 0.75 per second fits both samples: 0.75 after 1 s, and 1.5 * 0.75 = 1.125 held at 1
    // after 1.5 s.
    EXPECT_NEAR(img.color.a, 0.75f, 0.02f);
    run(0.5);
    EXPECT_FLOAT_EQ(img.color.a, 1.0f);
}

class FadeOutControllerTest : public MissionWorldTest {};

TEST_F(FadeOutControllerTest, FadesFromBlackToClear) {
    auto& go = obj("Fade");
    go.setActive(false);
    auto& img = go.addComponent<eng::Image>();
    img.color = eng::Color(1, 1, 1, 0);
    go.addComponent<sf::FadeOutController>();
    go.setActive(true);
    EXPECT_EQ(img.color, eng::Color(0, 0, 0, 1));
    run(1.0);
    // Half gone after 1 s, which fits a steady fade of 2 s; the next sample at 2.1 s lies just
    // after its end.
    EXPECT_NEAR(img.color.a, 0.5f, 0.02f);
    run(1.1);
    EXPECT_FLOAT_EQ(img.color.a, 0.0f);
}

class FadeInControllerTest : public MissionWorldTest {};

TEST_F(FadeInControllerTest, ImageAndTextRiseToTheTargetAlpha) {
    world->beginLoad();
    auto& go = obj("Banner");
    auto& img = obj("Img", &go).addComponent<eng::Image>();
    img.color = eng::Color(1, 0, 0, 1);
    auto& txt = obj("Txt", &go).addComponent<eng::Text>();
    auto& f = go.addComponent<sf::FadeInController>();
    f.image = &img;
    f.text = &txt;
    f.targetAlpha = 0.6f;
    world->endLoad(false);
    // col keeps the image's colour from before the fade, alpha included, while the image itself is
    // set clear.
    EXPECT_EQ(f.col, eng::Color(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(img.color.a, 0.0f);
    EXPECT_FLOAT_EQ(txt.color.a, 0.0f);
    run(0.5);
    // Halfway through the second both parts are at three quarters of the target, 0.75 * 0.6 =
    // 0.45, not at the 0.3 of an even rise over the full second.
    EXPECT_NEAR(img.color.a, 0.45f, 0.02f);
    EXPECT_NEAR(txt.color.a, 0.45f, 0.02f);
    run(0.5);
    EXPECT_FLOAT_EQ(img.color.a, 0.6f);
    EXPECT_FLOAT_EQ(txt.color.a, 0.6f);
    // Only alpha is animated; the red must survive the fade.
    EXPECT_FLOAT_EQ(img.color.r, 1.0f);
}

TEST_F(FadeInControllerTest, MissingPartsAreSkipped) {
    auto& f = obj("Empty").addComponent<sf::FadeInController>();
    run(0.5);
    // With neither image nor text set, no sequence may be left running.
    EXPECT_EQ(f.runningSequenceCount(), 0);
}

class WarningAnimationControllerTest : public MissionWorldTest {};

TEST_F(WarningAnimationControllerTest, PulsesEveryEightTenths) {
    auto& go = obj("Warning");
    // A size other than 1 shows that the pulse returns to the object's own scale and not to a
    // fixed one.
    go.transform().setLocalScale({2, 2, 2});
    go.setActive(false);
    go.addComponent<sf::WarningAnimationController>();
    go.setActive(true);
    // The pulse starts small as soon as the object is shown, at 0.6 of its size: 0.6 * 2 = 1.2.
    EXPECT_NEAR(go.transform().localScale().x, 1.2f, 1e-4);
    run(0.1);
    float mid = go.transform().localScale().x;
    EXPECT_GT(mid, 1.2f);
    EXPECT_LT(mid, 2.0f);
    // 0.25 s in all: the growth is over and the object rests at full size until the next pulse.
    run(0.15);
    EXPECT_FLOAT_EQ(go.transform().localScale().x, 2.0f);
    run(0.6);  // 0.85 s: the second pulse has begun
    EXPECT_LT(go.transform().localScale().x, 2.0f);
    // Hidden mid-pulse, it rests at full size.
    go.setActive(false);
    EXPECT_FLOAT_EQ(go.transform().localScale().x, 2.0f);
}

class playSoundsTest : public MissionWorldTest {};

TEST_F(playSoundsTest, PlaysWhenShownOnlyWithSoundOn) {
    struct Case {
        const char* name;
        int sound;  // -1: never saved
        bool plays;
    };
    for (const Case& c : {Case{"on", 1, true}, Case{"off", 0, false}, Case{"fresh install", -1, true}}) {
        SCOPED_TRACE(c.name);
        // Removes the value saved by the case before; otherwise the fresh install case would find
        // a setting.
        prefs().deleteAll();
        if (c.sound >= 0) prefs().setInt("Sound", c.sound);
        auto& go = obj("Cue");
        go.setActive(false);
        auto& src = go.addComponent<eng::AudioSource>();
        eng::AudioSystem::of(*world).clips().add("beep", 1);
        src.clip = "beep";
        // Off, so that the source cannot start by itself and hide what playSounds does.
        src.playOnAwake = false;
        go.addComponent<sf::playSounds>().audioSource = &src;
        go.setActive(true);
        EXPECT_EQ(src.isPlaying(), c.plays);
    }
}

class Animation_ControllerTest : public MissionWorldTest {};

TEST_F(Animation_ControllerTest, ShowsItsAnimationAndRecordsIt) {
    auto& anim = obj("Anim");
    anim.setActive(false);
    obj("Intro").addComponent<sf::Animation_Controller>().Anim1 = &anim;
    // Adding the component does not show the animation yet; that happens in the first step, after
    // Anim1 has been set.
    EXPECT_FALSE(anim.activeSelf());
    world->step(kFrame);
    EXPECT_TRUE(anim.activeSelf());
    EXPECT_EQ(prefs().getString("Animation"), "Played");
}

}  // namespace
}  // namespace missiontest
