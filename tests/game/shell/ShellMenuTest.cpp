// The stand-in main menu's per-visit resets and its launch of a mission.
#include "ShellFixture.hpp"
#include "game/shell/GameConfiguration.hpp"
#include "game/shell/ShellMenu.hpp"

using sf::GameConfiguration;

namespace shelltest {
namespace {

class ShellMenuTest : public ShellTest {
protected:
    // Builds the menu between beginLoad and endLoad, as part of a scene load. Saved keys, globals
    // and time scale that the menu should find must be set before the call, because the first test
    // reads the resets right after it, with no frame run.
    sf::ShellMenu& makeMenu() {
        world->beginLoad();
        auto& menu = world->createObject("MainMenu").addComponent<sf::ShellMenu>();
        world->endLoad(true);
        return menu;
    }
};

TEST_F(ShellMenuTest, EveryVisitClearsTheCheckpointChoiceAndTheRunTimeCounters) {
    // Left over from the last mission: resume chosen, two failures, a paused game.
    GameConfiguration::SetIntegerGameKeyValue("startFromCheckPoint", 1);
    GameConfiguration::SetIntegerGameKeyValue("gameSaved", 1);
    // The 7 and 2 differ from the 3 and 0 expected below, so values left untouched would fail the
    // test.
    sf::Globals::currentLevelNumber = 7;
    sf::Globals::levelsFailedOnTrot = 2;
    world->time().timeScale = 0;

    makeMenu();
    EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue("startFromCheckPoint"), 0);
    EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue("gameSaved"), 1);  // the save itself stays
    EXPECT_EQ(sf::Globals::currentLevelNumber, 3);
    EXPECT_EQ(sf::Globals::levelsFailedOnTrot, 0);
    EXPECT_EQ(world->time().timeScale, 1.0f);
}

TEST_F(ShellMenuTest, PendingMissionBonusIsDroppedWhenTheMenuStarts) {
    struct Case {
        const char* key;
        bool present;
        int stored;
    } cases[] = {
        {"health", true, 300}, {"AK47Ammo", true, 600}, {"SniperAmmo", true, 90},
        {"health", false, 0},  {"AK47Ammo", false, 0},  {"SniperAmmo", false, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.present ? " present" : " absent"));
        // restartWorld keeps the saved settings, so deleteAll has to follow it. Without that, the
        // "health" key written in the first case would still exist in the fourth, which needs it
        // absent.
        restartWorld();
        prefs().deleteAll();
        GameConfiguration::SetIntegerGameKeyValue("cashKey", 50);
        if (c.present) GameConfiguration::SetIntegerGameKeyValue(c.key, c.stored);
        makeMenu();
        // The bonus is checked after one frame, so the menu may clear it either while loading or
        // in its first step.
        world->step(kFrame);
        // In the absent cases this shows that the menu writes the key itself, rather than a read
        // of a missing key giving 0.
        EXPECT_TRUE(prefs().hasKey(c.key));
        EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue(c.key), 0);
        EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue("cashKey"), 50);  // the wallet is not a bonus
    }
}

TEST_F(ShellMenuTest, StoryStartStoresTheChoiceAndLevelStartTheLevel) {
    struct Case {
        const char* op;
        int arg;
        std::map<std::string, int> stored;
    } cases[] = {
        {"StartStory", 2, {{"typee", 0}, {"difficulty", 2}, {"startFromCheckPoint", 0}}},
        {"StartLevel", 9, {{"typee", 1}, {"lvlSelected", 9}, {"difficulty", 1}}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.op);
        restartWorld();
        prefs().deleteAll();
        // 5 is neither expected value, so both operations must write "typee" themselves:
        // StartStory 0, StartLevel 1.
        GameConfiguration::SetIntegerGameKeyValue("typee", 5);
        GameConfiguration::SetIntegerGameKeyValue("difficulty", 1);
        auto& menu = makeMenu();
        world->step(kFrame);
        // Set only after the menu has started, since its start clears this key. The 0 expected
        // after StartStory can then come only from the operation.
        GameConfiguration::SetIntegerGameKeyValue("startFromCheckPoint", 1);
        ASSERT_TRUE(menu.call(c.op, eng::Value(c.arg)));
        for (auto& [key, value] : c.stored) EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue(key), value) << key;
    }
}

}  // namespace
}  // namespace shelltest
