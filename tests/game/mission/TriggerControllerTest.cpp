// The objective trigger: only the player reaches it, and its marker effect goes away.
#include "MissionTestWorld.hpp"
#include "engine/core/Log.hpp"
#include "game/mission/GameController.hpp"
#include "game/mission/StageTriggers.hpp"

namespace missiontest {
namespace {

// Calls the trigger's enter handler directly with named colliders, so no physics step is involved.
// One test has a story controller and an effect set, the other has neither.
class TriggerControllerTest : public MissionWorldTest {};

TEST_F(TriggerControllerTest, PlayerReachingItHidesTheEffect) {
    auto& storyObj = obj("Story");
    // Switched off before the component is added, so the controller is present as the instance but
    // not active during the test.
    storyObj.setActive(false);
    sf::GameController::instance = &storyObj.addComponent<sf::GameController>();
    auto& fx = obj("Beacon");
    auto& trigger = obj("Trigger").addComponent<sf::TriggerController>();
    trigger.objectiveIndex = 2;
    trigger.particleEffect = &fx;

    // The enemy goes first: once the player has hidden the effect, a wrong reaction to the enemy
    // could no longer be seen.
    trigger.OnTriggerEnter(collider("Enemy"));
    EXPECT_TRUE(fx.activeSelf());
    trigger.OnTriggerEnter(collider("Player"));
    EXPECT_FALSE(fx.activeSelf());
}

TEST_F(TriggerControllerTest, WorksWithoutStoryControllerOrEffect) {
    sf::GameController::instance.reset();
    auto& trigger = obj("Trigger").addComponent<sf::TriggerController>();
    auto& player = collider("Player");
    // Taken after the objects exist, so only lines written by the trigger itself would count.
    const auto logged = eng::Log::lines().size();
    trigger.OnTriggerEnter(player);
    EXPECT_EQ(eng::Log::lines().size(), logged) << "no controller and no effect are skipped quietly";
    EXPECT_TRUE(trigger.isActiveAndEnabled());
}

}  // namespace
}  // namespace missiontest
