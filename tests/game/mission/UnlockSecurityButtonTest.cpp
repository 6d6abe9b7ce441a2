// The hold-to-unlock button: the HUD's bar runs once per physics step while held,
// with the hacking sound; completing it releases the button; lifting the finger early
// resets the bar and returns to first person.
#include <gtest/gtest.h>

#include "DeviceFixture.hpp"
#include "game/mission/UnlockSecurityButton.hpp"

namespace {

using devtest::DeviceTest;
using sf::UnlockSecurityButton;

class UnlockSecurityButtonTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        button = &hud->btn_UnLockSecurity->addComponent<UnlockSecurityButton>();
        // A machine with a bar of 10 registers: the HUD shows the button.
        hud->RegisterEventOnUnlockedSecurityButton(nullptr, nullptr, nullptr, nullptr, 10);
        run(devtest::kFrame);
        bar = hud->unlockSecurityBar.get();
    }
    UnlockSecurityButton* button = nullptr;
    eng::Slider* bar = nullptr;
};

TEST_F(UnlockSecurityButtonTest, FindsTheHudAtItsFirstFrame) {
    EXPECT_EQ(button->ui.get(), hud);
    EXPECT_TRUE(shown(hud->btn_UnLockSecurity));
}

TEST_F(UnlockSecurityButtonTest, HoldingFillsTheBarOncePerPhysicsStepUntilItCompletes) {
    world->time().fixedDeltaTime = 0.02f;
    button->OnPointerDown({});
    EXPECT_TRUE(button->isPressed);
    run(0.1);
    // 0.1 s of 0.02 s steps: about five steps of 1 each.
    EXPECT_NEAR(bar->value(), 5, 1);
    EXPECT_TRUE(bar->gameObject().activeSelf());
    EXPECT_TRUE(hudSound(6)) << "hacking sound";
    EXPECT_TRUE(hud->isSecurityMachineInit);

    // Maximum 10, complete at 9.5: the tenth step of 1.
    double took = runUntil([&] { return !button->isPressed; });
    EXPECT_NEAR(0.1 + took, 0.2, 0.04);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_FALSE(bar->gameObject().activeSelf());
    EXPECT_FALSE(shown(hud->btn_UnLockSecurity));
    EXPECT_FALSE(hud->isSecurityMachineInit);
}

TEST_F(UnlockSecurityButtonTest, ReleasingHalfwayResetsTheBarAndReturnsToFirstPerson) {
    // The third-person view of the unlock, as the story controller shows it.
    auto& controls = hidden("Controls");
    auto& body = obj("Body");
    story->controlsUI = &controls;
    story->thirdPersonModel = &body;
    button->OnPointerDown({});
    run(0.1);
    ASSERT_GT(bar->value(), 0);
    button->OnPointerUp({});
    EXPECT_FALSE(button->isPressed);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_FALSE(bar->gameObject().activeSelf());
    EXPECT_FALSE(hud->isSecurityMachineInit);
    EXPECT_TRUE(controls.activeSelf()) << "first person again";
    EXPECT_FALSE(body.activeSelf());

    run(0.5);
    EXPECT_EQ(bar->value(), 0) << "nothing runs while released";

    // Pressing again starts from nothing.
    button->OnPointerDown({});
    world->step(0.02f);
    EXPECT_EQ(bar->value(), 1);
    EXPECT_TRUE(hud->isSecurityMachineInit);
}

TEST_F(UnlockSecurityButtonTest, NothingHappensWhileTheGameIsFrozen) {
    world->time().timeScale = 0;
    button->OnPointerDown({});
    run(1);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_FALSE(hudSound(6));
}

TEST_F(UnlockSecurityButtonTest, AnswersByNameLikeAPointer) {
    ASSERT_TRUE(button->call("OnPointerDown"));
    EXPECT_TRUE(button->isPressed);
    ASSERT_TRUE(button->call("SetIsPressed", eng::Value(false)));
    EXPECT_FALSE(button->isPressed);
    ASSERT_TRUE(button->call("SetIsPressed", eng::Value(true)));
    ASSERT_TRUE(button->call("OnPointerUp"));
    EXPECT_FALSE(button->isPressed);
}

}  // namespace
