// The alarm switch offers the HUD's alarm-off button while the player stands at it.
#include <gtest/gtest.h>

#include "DeviceFixture.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/mission/AlarmOff.hpp"

namespace {

using devtest::DeviceTest;
using sf::AlarmOff;

// Walks a player and a stranger in and out of the switch's trigger box and watches the HUD's
// alarm-off button, first by calling the trigger handlers directly and then through physics. The
// last test repeats the calls with the HUD destroyed. The switch sits at the origin, so position
// 10 is outside its box.
class AlarmOffTest : public DeviceTest {
protected:
    AlarmOff& alarmSwitch() {
        auto& go = obj("AlarmSwitch");
        auto& box = go.addComponent<eng::BoxCollider>();
        box.isTrigger = true;
        box.size = {2, 2, 2};
        return go.addComponent<AlarmOff>();
    }
};

TEST_F(AlarmOffTest, ShowsTheButtonOnlyWhileThePlayerIsInside) {
    auto& a = alarmSwitch();
    a.OnTriggerEnter(*stranger);
    EXPECT_FALSE(shown(hud->btn_alarmOff));
    a.OnTriggerEnter(*player);
    EXPECT_TRUE(shown(hud->btn_alarmOff));
    // The HUD must also know which switch offered the button.
    EXPECT_EQ(hud->alarmoff.get(), &a);
    a.OnTriggerExit(*stranger);
    EXPECT_TRUE(shown(hud->btn_alarmOff));
    a.OnTriggerExit(*player);
    EXPECT_FALSE(shown(hud->btn_alarmOff));
}

TEST_F(AlarmOffTest, PhysicsTriggerEventsDriveTheButton) {
    alarmSwitch();
    auto& body = playerObj->addComponent<eng::Rigidbody>();
    // Kinematic, so nothing but MovePosition moves the body between the checks.
    body.isKinematic = true;
    playerObj->transform().setPosition({10, 0, 0});
    run(0.1);
    EXPECT_FALSE(shown(hud->btn_alarmOff));

    body.MovePosition({0, 0, 0});
    run(0.1);
    EXPECT_TRUE(shown(hud->btn_alarmOff));

    body.MovePosition({10, 0, 0});
    run(0.1);
    EXPECT_FALSE(shown(hud->btn_alarmOff));
}

TEST_F(AlarmOffTest, WithoutAHudNothingBreaks) {
    auto& a = alarmSwitch();
    world->destroyImmediate(hudObj);
    ASSERT_FALSE(sf::UIController::instanse);
    // Counted after the HUD is gone, so only lines logged by the two handlers can change it.
    const auto logged = eng::Log::lines().size();
    a.OnTriggerEnter(*player);
    a.OnTriggerExit(*player);
    EXPECT_EQ(eng::Log::lines().size(), logged) << "a missing HUD is skipped quietly";
}

}  // namespace
