// The objective trigger: only the player reaches it, and its marker effect goes away.
#include "MissionTestWorld.hpp"
#include "game/mission/GameController.hpp"
#include "game/mission/StageTriggers.hpp"

namespace missiontest {
namespace {

class TriggerControllerTest : public MissionWorldTest {};

TEST_F(TriggerControllerTest, PlayerReachingItHidesTheEffect) {
    auto& storyObj = obj("Story");
    // Made inactive before the controller is added, so it serves only as data; the static instance
    // is therefore set by hand.
    storyObj.setActive(false);
    sf::GameController::instance = &storyObj.addComponent<sf::GameController>();
    auto& fx = obj("Beacon");
    auto& trigger = obj("Trigger").addComponent<sf::TriggerController>();
    trigger.objectiveIndex = 2;
    trigger.particleEffect = &fx;

    // The enemy goes first: once the player has hidden the effect, an ignored enemy could not be
    // told from one that hides it.
    trigger.OnTriggerEnter(collider("Enemy"));
    EXPECT_TRUE(fx.activeSelf());
    trigger.OnTriggerEnter(collider("Player"));
    EXPECT_FALSE(fx.activeSelf());
}

TEST_F(TriggerControllerTest, WorksWithoutStoryControllerOrEffect) {
    // The instance is static and can outlive another test's world, so it is emptied explicitly.
    sf::GameController::instance.reset();
    auto& trigger = obj("Trigger").addComponent<sf::TriggerController>();
    trigger.OnTriggerEnter(collider("Player"));
    SUCCEED();
}

}  // namespace
}  // namespace missiontest
