/*
 * Checks how the saved level number becomes one active level object and how that level reaches the
 * rest of the scene. While the scene wakes, the manager reads lvlSelected, switches on the object
 * at that number minus one, or at a random later index when the number is out of range, and hands
 * its component to the level-mode controller. The same step places the player and sets the
 * inventory. A test therefore stores the number first, builds the scene, and then inspects levels,
 * controller, player and log.
 */
#include <limits>
#include <set>

#include "ShellFixture.hpp"
#include "game/mission/GameManagerLevelMode.hpp"
#include "game/mission/LevelControllerLevelMode.hpp"
#include "game/player/PlayerWeapons.hpp"
#include "game/shell/GameConfiguration.hpp"
#include "game/shell/LevelsManager.hpp"

using sf::LevelsManager;

namespace shelltest {
namespace {

class LevelsManagerTest : public ShellTest {
protected:
    // A level-mode root with `count` level objects below the manager, woken like a scene.
    LevelsManager& build(int count = LevelsManager::kLevelCount) {
        world->beginLoad();
        auto& go = world->createObject("LevelsManager");
        auto& lm = go.addComponent<LevelsManager>();
        // Object names count from 1 and indexes from 0, so "Level8" is levels[7].
        for (int i = 0; i < count; ++i) lm.levels.emplace_back(&world->createObject("Level" + std::to_string(i + 1), &go));
        // The manager chooses its level during this call, so lvlSelected and the random seed must
        // be set before build().
        world->endLoad(true);
        return lm;
    }
    // Returns the indexes of the levels switched on themselves. Comparing the whole list catches a
    // second active level as well as a missing one.
    static std::vector<int> activeLevels(const LevelsManager& lm) {
        std::vector<int> out;
        for (std::size_t i = 0; i < lm.levels.size(); ++i)
            if (lm.levels[i]->activeSelf()) out.push_back(static_cast<int>(i));
        return out;
    }
};

TEST_F(LevelsManagerTest, LevelNumbersInRangeSwitchOnExactlyThatLevel) {
    for (int selected : {1, 2, 8, 15}) {
        SCOPED_TRACE(selected);
        // The old manager and its levels go with the world, while the saved number does not, so it
        // is written again for each case.
        restartWorld();
        eng::Log::clear();
        sf::GameConfiguration::SetIntegerGameKeyValue("lvlSelected", selected);
        auto& lm = build();
        // Selected 8 gives index 7; the log line below shows the index too, not the saved number.
        EXPECT_EQ(lm.lvlNum, selected - 1);
        EXPECT_EQ(activeLevels(lm), std::vector<int>{selected - 1});
        EXPECT_EQ(lm.activeLevel(), lm.levels[static_cast<std::size_t>(selected - 1)].get());
        EXPECT_TRUE(eng::Log::contains("lvl= " + std::to_string(selected - 1)));
    }
}

TEST_F(LevelsManagerTest, LevelNumbersOutsideOneToFifteenReplayARandomLaterLevel) {
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Case {
        int selected;
        bool present;
        // The text is the saved number minus one before a random level replaces it. For kMin that
        // is -2147483649, which an int cannot hold, so the subtraction needs a wider type.
        const char* logged;
    } cases[] = {
        {16, true, "lvl= 15"},   {0, true, "lvl= -1"},           {-4, true, "lvl= -5"},
        {0, false, "lvl= -1"},   {kMax, true, "lvl= 2147483646"}, {kMin, true, "lvl= -2147483649"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.selected);
        restartWorld();
        eng::Log::clear();
        // Needed for the case without a key: a value left by the case before would be read in its
        // place. An absent key reads 0 and is logged as -1.
        prefs().deleteAll();
        if (c.present) sf::GameConfiguration::SetIntegerGameKeyValue("lvlSelected", c.selected);
        auto& lm = build();
        EXPECT_TRUE(eng::Log::contains(c.logged));
        // Indexes 6 to 14 are levels 7 to 15.
        EXPECT_GE(lm.lvlNum, 6);
        EXPECT_LE(lm.lvlNum, 14);
        EXPECT_EQ(activeLevels(lm), std::vector<int>{lm.lvlNum});
    }
}

TEST_F(LevelsManagerTest, RandomReplayCoversLevelsSevenToFifteenOnly) {
    std::set<int> seen;
    // Fixed seeds make the result repeatable, and 300 draws over nine indexes leave next to no
    // chance of missing one.
    for (std::uint64_t seed = 1; seed <= 300; ++seed) {
        restartWorld();
        // The generator belongs to the world, so it is seeded after the restart and before
        // build(), which makes the draw.
        world->random().setSeed(seed);
        sf::GameConfiguration::SetIntegerGameKeyValue("lvlSelected", 16);
        seen.insert(build().lvlNum);
    }
    // Comparing the exact set proves both ends of the range: 6 and 14 must turn up, and 5 and 15
    // must not.
    EXPECT_EQ(seen, (std::set<int>{6, 7, 8, 9, 10, 11, 12, 13, 14}));
}

// A level-mode gameplay scene: the manager with `count` levels (level i has main gun
// slot i, a start point at (i, 0, 2i) and a start view turned 10 i degrees), then the
// level-mode controller with its player rig and inventory, as scene data would link them.
struct LevelModeScene {
    LevelsManager* manager = nullptr;
    sf::GameManagerLevelMode* gm = nullptr;
    sf::PlayerWeapons* inv = nullptr;
    eng::GameObject* rig = nullptr;
    // The index is not checked, and the result is null for a level object without the component.
    sf::LevelControllerLevelMode* level(std::size_t i) const {
        return manager->levels[i]->getComponent<sf::LevelControllerLevelMode>();
    }
};

class LevelsManagerHandOverTest : public LevelsManagerTest {
protected:
    LevelModeScene buildScene(bool withController = true, int count = LevelsManager::kLevelCount) {
        LevelModeScene s;
        world->beginLoad();
        auto& go = world->createObject("LevelsManager");
        s.manager = &go.addComponent<LevelsManager>();
        for (int i = 0; i < count; ++i) {
            auto& lvlObj = world->createObject("Level" + std::to_string(i + 1), &go);
            auto& lvl = lvlObj.addComponent<sf::LevelControllerLevelMode>();
            // The gun slot, start point and angle differ from level to level, so a mix-up of
            // levels shows in the later checks. Level index 3 has gun slot 3, start point (3, 0,
            // 6) and a turn of 30 degrees.
            lvl.firstGunIndex = i;
            lvl.startRotationAngles = {0, 10.0f * static_cast<float>(i), 0};
            lvl.missionDetails = "Level " + std::to_string(i + 1);
            auto& start = world->createObject("Start", &lvlObj);
            start.transform().setPosition({static_cast<float>(i), 0, 2.0f * static_cast<float>(i)});
            lvl.playerStartingPosition = &start;
            s.manager->levels.emplace_back(&lvlObj);
        }
        s.rig = &world->createObject("PlayerRig");
        s.inv = &world->createObject("Weapons", s.rig).addComponent<sf::PlayerWeapons>();
        if (withController) {
            // After the manager in scene order: it is not awake when the level is handed over.
            s.gm = &world->createObject("GameManagerLevelMode").addComponent<sf::GameManagerLevelMode>();
            s.gm->playerWeapons = s.inv;
            s.gm->mainPlayer = s.rig;
        } else {
            // With no controller to name the player object, the level has to find it by this tag.
            s.rig->setTag("Player");
        }
        world->endLoad(true);
        return s;
    }
    // Compares the player with the start values of level index i. For i = 3 the position must have
    // x 3 and z 6. The facing is compared as a direction, because the same turn can be written
    // with different angles.
    static void expectPlacedAt(const eng::GameObject& player, int i) {
        const eng::Vec3 p = player.transform().position();
        EXPECT_FLOAT_EQ(p.x, static_cast<float>(i));
        EXPECT_FLOAT_EQ(p.z, 2.0f * static_cast<float>(i));
        const eng::Vec3 fwd = player.transform().forward();
        const eng::Vec3 want = eng::Quat::euler(0, 10.0f * static_cast<float>(i), 0) * eng::Vec3::forward();
        EXPECT_NEAR(fwd.x, want.x, 1e-4f);
        EXPECT_NEAR(fwd.z, want.z, 1e-4f);
    }
};

TEST_F(LevelsManagerHandOverTest, HandsTheChosenLevelToTheLevelModeGame) {
    for (int selected : {1, 8, 15, 16}) {
        SCOPED_TRACE(selected);
        restartWorld();
        eng::Log::clear();
        sf::GameConfiguration::SetIntegerGameKeyValue("lvlSelected", selected);
        auto s = buildScene();
        // Read back from the manager, since for 16 the index is random and the checks below must
        // follow the one it drew.
        const int n = s.manager->lvlNum;
        const auto idx = static_cast<std::size_t>(n);
        if (selected <= 15) {
            EXPECT_EQ(n, selected - 1);
        }
        // The chosen level was switched on before it was handed over: it woke and registered.
        EXPECT_EQ(sf::LevelControllerLevelMode::instance.get(), s.level(idx));
        // The link goes both ways: the controller knows its level, and the level below knows its
        // controller.
        EXPECT_EQ(s.gm->level.get(), s.level(idx));
        EXPECT_EQ(s.level(idx)->gc.get(), s.gm);
        EXPECT_EQ(s.gm->mainGunIndex, n);
        EXPECT_TRUE(eng::Log::contains("gun ind= " + std::to_string(n)));
        // The controller's own first frame later sets the inventory again; before it the
        // manager leaves the inventory on the slot after the main gun.
        EXPECT_EQ(s.inv->firstWeapon, n + 1);
        // The rig is the object given to the controller as mainPlayer; it carries no tag in this
        // scene.
        expectPlacedAt(*s.rig, n);
    }
}

TEST_F(LevelsManagerHandOverTest, WithoutAControllerTheLevelStillPlacesThePlayer) {
    sf::GameConfiguration::SetIntegerGameKeyValue("lvlSelected", 4);
    auto s = buildScene(false);
    EXPECT_TRUE(eng::Log::contains("no GameManagerLevelMode in the scene"));
    // Selected 4 is index 3, which has gun slot 3; the inventory below stands on the next slot, 4.
    EXPECT_TRUE(eng::Log::contains("gun ind= 3"));
    EXPECT_EQ(s.inv->firstWeapon, 4);
    expectPlacedAt(*s.rig, 3);  // the object tagged "Player"
}

TEST_F(LevelsManagerHandOverTest, LevelObjectWithoutItsComponentIsReported) {
    sf::GameConfiguration::SetIntegerGameKeyValue("lvlSelected", 2);
    world->beginLoad();
    auto& go = world->createObject("LevelsManager");
    auto& lm = go.addComponent<LevelsManager>();
    // These names count from 0, so selected 2 picks index 1, the object "Bare1" named in the log
    // below.
    for (int i = 0; i < 3; ++i) lm.levels.emplace_back(&world->createObject("Bare" + std::to_string(i), &go));
    auto& gm = world->createObject("GameManagerLevelMode").addComponent<sf::GameManagerLevelMode>();
    world->endLoad(true);
    // The level is still switched on although it cannot be handed over.
    EXPECT_EQ(activeLevels(lm), std::vector<int>{1});
    EXPECT_TRUE(eng::Log::contains("level object /LevelsManager/Bare1 has no LevelControllerLevelMode"));
    EXPECT_EQ(gm.level.get(), nullptr);
    // The gun line is logged during the hand-over, so its absence shows that the hand-over stopped
    // before that point.
    EXPECT_FALSE(eng::Log::contains("gun ind= "));
}

TEST_F(LevelsManagerHandOverTest, MissingStartPointKeepsThePositionButTurnsThePlayer) {
    sf::GameConfiguration::SetIntegerGameKeyValue("lvlSelected", 1);
    world->beginLoad();
    auto& go = world->createObject("LevelsManager");
    auto& lm = go.addComponent<LevelsManager>();
    auto& lvlObj = world->createObject("Level1", &go);
    auto& lvl = lvlObj.addComponent<sf::LevelControllerLevelMode>();
    // A quarter turn about the up axis takes forward from z to x, so the forward x checked at the
    // end is 1.
    lvl.startRotationAngles = {0, 90, 0};
    lm.levels.emplace_back(&lvlObj);
    auto& player = world->createObject("Player");
    player.setTag("Player");
    player.transform().setPosition({5, 1, 5});
    world->endLoad(true);
    EXPECT_TRUE(eng::Log::contains("level /LevelsManager/Level1 has no playerStartingPosition"));
    // The scene has no inventory either; that is logged, and the player is still turned.
    EXPECT_TRUE(eng::Log::contains("no PlayerWeapons"));
    // The x set above is kept, where a start point at the origin would have moved it to 0.
    EXPECT_FLOAT_EQ(player.transform().position().x, 5.0f);
    EXPECT_NEAR(player.transform().forward().x, 1.0f, 1e-4f);
}

TEST_F(LevelsManagerTest, MissingLevelObjectIsReportedNotFatal) {
    sf::GameConfiguration::SetIntegerGameKeyValue("lvlSelected", 5);
    // Selected 5 asks for index 4, but the list ends at index 2.
    auto& lm = build(3);
    // Made after the manager has chosen, this controller must end up without a level as well.
    auto& gm = world->createObject("GameManagerLevelMode").addComponent<sf::GameManagerLevelMode>();
    // No other level is switched on in place of the missing one.
    EXPECT_EQ(activeLevels(lm), std::vector<int>{});
    EXPECT_EQ(lm.activeLevel(), nullptr);
    EXPECT_EQ(gm.level.get(), nullptr);
    EXPECT_FALSE(eng::Log::contains("gun ind= "));
    EXPECT_TRUE(eng::Log::contains("no level object at index 4"));
}

}  // namespace
}  // namespace shelltest
