// A level's own triggers report to the level object above them: range, chosen enemies,
// the hostage script and the bomb plant zone.
#include "MissionTestWorld.hpp"
#include "engine/core/Reflect.hpp"
#include "game/mission/HostageLevelController.hpp"
#include "game/mission/LevelController.hpp"
#include "game/mission/LevelControllerLevelMode.hpp"
#include "game/mission/StageTriggers.hpp"

namespace missiontest {

namespace {

// The tests call OnTriggerEnter and OnTriggerExit directly, so no physics step is needed and only
// the trigger's own decision is under test.
class PlayerTriggerControllerTest : public MissionWorldTest {
protected:
    // Builds Level > {RangeTrigger, Section > Zone} and returns the trigger on Zone. It sits two
    // levels down, so it must search upwards past its direct parent. Level is deduced from the
    // pointer that the caller passes, and both arguments are filled in here.
    template <class Level>
    sf::PlayerTriggerController& triggerUnder(Level*& level, eng::GameObject*& rangeTrigger) {
        auto& levelObj = obj("Level");
        level = &levelObj.addComponent<Level>();
        rangeTrigger = &obj("RangeTrigger", &levelObj);
        level->activationTrigger = rangeTrigger;
        auto& zone = obj("Zone", &obj("Section", &levelObj));
        return zone.addComponent<sf::PlayerTriggerController>();
    }
};

TEST_F(PlayerTriggerControllerTest, PlainTriggerWakesTheStoryLevel) {
    sf::LevelController* level = nullptr;
    eng::GameObject* range = nullptr;
    auto& trigger = triggerUnder(level, range);
    // Anything not tagged Player is ignored, so the level is still asleep when the player arrives.
    trigger.OnTriggerEnter(collider("Untagged"));
    EXPECT_FALSE(level->allEnemiesActive);
    trigger.OnTriggerEnter(collider("Player"));
    EXPECT_TRUE(level->allEnemiesActive);
    // The range trigger has done its work once the level is awake, so it is switched off.
    EXPECT_FALSE(range->activeSelf());
}

// The trigger must also find the other controller type, which it has to look for separately from
// the story level's.
TEST_F(PlayerTriggerControllerTest, PlainTriggerWakesTheLevelModeLevel) {
    sf::LevelControllerLevelMode* level = nullptr;
    eng::GameObject* range = nullptr;
    auto& trigger = triggerUnder(level, range);
    trigger.OnTriggerEnter(collider("Player"));
    EXPECT_TRUE(level->allEnemiesActive);
    EXPECT_FALSE(range->activeSelf());
}

TEST_F(PlayerTriggerControllerTest, SpecialHostageAndBombTriggersDoNotWakeTheLevel) {
    struct Case {
        const char* name;
        bool hostage, bomb, special;
    };
    // One flag is set in each pass, which shows that each alone is enough to keep the level
    // asleep.
    for (const Case& c : {Case{"special", false, false, true}, Case{"hostage", true, false, false},
                          Case{"bomb", false, true, false}}) {
        SCOPED_TRACE(c.name);
        sf::LevelController* level = nullptr;
        eng::GameObject* range = nullptr;
        // Each pass gets its own level, and the pointers refer to that one, although the levels of
        // earlier passes stay in the world.
        auto& trigger = triggerUnder(level, range);
        auto& hostages = level->gameObject().addComponent<sf::HostageLevelController>();
        trigger.isHostageLevel = c.hostage;
        trigger.isPlantBombLevel = c.bomb;
        trigger.isSpecialTrigger = c.special;
        trigger.enemiesToActivate = {&obj("E1"), &obj("E2")};
        trigger.OnTriggerEnter(collider("Player"));
        EXPECT_FALSE(level->allEnemiesActive);
        EXPECT_TRUE(range->activeSelf());
        // The hostage controller is there in all three passes but only the hostage flag may set it
        // off.
        EXPECT_EQ(hostages.molotovFired, c.hostage) << "the hostage script throws the bottle";
        trigger.OnTriggerExit(collider("Untagged"));  // any collider may leave; nothing breaks
    }
}

TEST_F(PlayerTriggerControllerTest, HostageTriggerWithoutScriptSaysSo) {
    sf::LevelController* level = nullptr;
    eng::GameObject* range = nullptr;
    // The level has no HostageLevelController this time, so the trigger has to report the gap
    // instead of calling into nothing.
    auto& trigger = triggerUnder(level, range);
    trigger.isHostageLevel = true;
    trigger.OnTriggerEnter(collider("Player"));
    EXPECT_TRUE(eng::Log::contains("no hostage controller above it"));
}

TEST_F(PlayerTriggerControllerTest, TriggerOutsideAnyLevelIsHarmless) {
    auto& trigger = obj("Stray").addComponent<sf::PlayerTriggerController>();
    trigger.OnTriggerEnter(collider("Player"));
    EXPECT_TRUE(eng::Log::contains("no level controller above it"));
    // The bomb zone takes a different path through both calls, so it is tried without a level too.
    // The test passes if they return.
    trigger.isPlantBombLevel = true;
    trigger.OnTriggerEnter(collider("Player"));
    trigger.OnTriggerExit(collider("Player"));
}

}  // namespace
}  // namespace missiontest
