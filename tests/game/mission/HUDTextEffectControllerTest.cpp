// The floating head-shot text: rise, fade, hide, and again on the next enable.
#include "UIControllerFixture.hpp"
#include "game/mission/HUDTextEffectController.hpp"

namespace hudtest {
namespace {

// Drives a text effect that starts opaque at height 50, rises and fades with each frame, then
// deactivates its own object and starts over when that object is activated again. The effect()
// helper builds the object with its text and optional sound before adding the controller. The
// tests then step the world and read back height and alpha.
class HUDTextEffectControllerTest : public UIControllerTest {
protected:
    sf::HUDTextEffectController& effect(bool withSound) {
        world->beginLoad();
        auto& go = world->createObject("HeadShot");
        auto& text = go.addComponent<eng::Text>();
        // Alpha starts at 0.2 so that a later reading of 1 proves the effect set it, while red and
        // green show that the rest of the colour is kept.
        text.color = eng::Color(1, 0.5f, 0, 0.2f);
        if (withSound) go.addComponent<eng::AudioSource>().playOnAwake = false;
        auto& e = go.addComponent<sf::HUDTextEffectController>();
        world->endLoad(false);
        return e;
    }
};

TEST_F(HUDTextEffectControllerTest, StartsOpaqueLowThenRisesAndFades) {
    auto& e = effect(false);
    ASSERT_TRUE(e.text);
    EXPECT_FALSE(e.sound);
    EXPECT_EQ(e.transform().localPosition(), (eng::Vec3{0, 50, 0}));
    EXPECT_FLOAT_EQ(e.text->color.a, 1.0f);
    EXPECT_FLOAT_EQ(e.text->color.r, 1.0f);  // keeps its own colour
    EXPECT_FLOAT_EQ(e.text->color.g, 0.5f);

    float lastY = 50, lastA = 1;
    for (int i = 0; i < 30; ++i) {
        world->step(kFrame);
        float y = e.transform().localPosition().y, a = e.text->color.a;
        EXPECT_GT(y, lastY);
        EXPECT_LT(a, lastA);
        lastY = y;
        lastA = a;
    }
    // Half a second of fading at 1.3 per second.
    EXPECT_NEAR(lastA, 1.0f - 0.5f * 1.3f, 1e-3);
    EXPECT_EQ(e.transform().localPosition().x, 0.0f);
}

TEST_F(HUDTextEffectControllerTest, HidesItselfOnceRisenAndReplaysWhenShownAgain) {
    auto& e = effect(false);
    // Rising from 50 toward 150 by 1.6 of the gap per second passes 140 after about 1.44 s.
    run(1.3);
    // By 1.3 s the gap of 100 has shrunk to about 12, which puts the text near 138, just short of
    // 140.
    EXPECT_TRUE(e.gameObject().activeSelf());
    run(0.4);
    EXPECT_FALSE(e.gameObject().activeSelf());
    EXPECT_GE(e.transform().localPosition().y, 140.0f);
    // Fading at 1.3 per second uses up the alpha in about 0.77 s, so it has to stop at zero for
    // the rest of the rise.
    EXPECT_FLOAT_EQ(e.text->color.a, 0.0f);

    e.gameObject().setActive(true);
    // No frame runs in between, so activation itself must restore the start position and alpha.
    EXPECT_EQ(e.transform().localPosition(), (eng::Vec3{0, 50, 0}));
    EXPECT_FLOAT_EQ(e.text->color.a, 1.0f);
    run(0.5);
    EXPECT_TRUE(e.gameObject().activeSelf());
}

TEST_F(HUDTextEffectControllerTest, TakesItsOwnSound) {
    auto& e = effect(true);
    ASSERT_TRUE(e.sound);
    EXPECT_EQ(e.sound.get(), e.gameObject().getComponent<eng::AudioSource>());
}

TEST_F(HUDTextEffectControllerTest, FrozenGameHoldsItInPlace) {
    auto& e = effect(false);
    world->time().timeScale = 0;
    run(1.0);
    EXPECT_EQ(e.transform().localPosition(), (eng::Vec3{0, 50, 0}));
    EXPECT_FLOAT_EQ(e.text->color.a, 1.0f);
}

}  // namespace
}  // namespace hudtest
