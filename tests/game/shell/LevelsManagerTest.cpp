#include <limits>
#include <set>

#include "ShellFixture.hpp"
#include "game/shell/GameConfiguration.hpp"
#include "game/shell/LevelsManager.hpp"

using sf::LevelsManager;

namespace shelltest {
namespace {

class LevelsManagerTest : public ShellTest {
protected:
    void TearDown() override {
        LevelsManager::handOverLevel = nullptr;
        ShellTest::TearDown();
    }
    // A level-mode root with `count` level objects below the manager, woken like a scene.
    LevelsManager& build(int count = LevelsManager::kLevelCount) {
        world->beginLoad();
        auto& go = world->createObject("LevelsManager");
        auto& lm = go.addComponent<LevelsManager>();
        for (int i = 0; i < count; ++i) lm.levels.emplace_back(&world->createObject("Level" + std::to_string(i + 1), &go));
        world->endLoad(true);
        return lm;
    }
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
        restartWorld();
        eng::Log::clear();
        sf::GameConfiguration::SetIntegerGameKeyValue("lvlSelected", selected);
        auto& lm = build();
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
        const char* logged;
    } cases[] = {
        {16, true, "lvl= 15"},   {0, true, "lvl= -1"},           {-4, true, "lvl= -5"},
        {0, false, "lvl= -1"},   {kMax, true, "lvl= 2147483646"}, {kMin, true, "lvl= -2147483649"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.selected);
        restartWorld();
        eng::Log::clear();
        prefs().deleteAll();
        if (c.present) sf::GameConfiguration::SetIntegerGameKeyValue("lvlSelected", c.selected);
        auto& lm = build();
        EXPECT_TRUE(eng::Log::contains(c.logged));
        EXPECT_GE(lm.lvlNum, 6);
        EXPECT_LE(lm.lvlNum, 14);
        EXPECT_EQ(activeLevels(lm), std::vector<int>{lm.lvlNum});
    }
}

TEST_F(LevelsManagerTest, RandomReplayCoversLevelsSevenToFifteenOnly) {
    std::set<int> seen;
    for (std::uint64_t seed = 1; seed <= 300; ++seed) {
        restartWorld();
        world->random().setSeed(seed);
        sf::GameConfiguration::SetIntegerGameKeyValue("lvlSelected", 16);
        seen.insert(build().lvlNum);
    }
    EXPECT_EQ(seen, (std::set<int>{6, 7, 8, 9, 10, 11, 12, 13, 14}));
}

TEST_F(LevelsManagerTest, HandsTheChosenLevelOverOnceItIsOn) {
    int calls = 0;
    int handedNum = -1;
    bool wasActive = false;
    eng::GameObject* handed = nullptr;
    LevelsManager::handOverLevel = [&](LevelsManager& m, eng::GameObject& level) {
        ++calls;
        handedNum = m.lvlNum;
        handed = &level;
        wasActive = level.activeInHierarchy();
    };
    sf::GameConfiguration::SetIntegerGameKeyValue("lvlSelected", 16);
    auto& lm = build();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(handedNum, lm.lvlNum);  // after the random replacement
    EXPECT_EQ(handed, lm.levels[static_cast<std::size_t>(lm.lvlNum)].get());
    EXPECT_TRUE(wasActive);
}

TEST_F(LevelsManagerTest, MissingLevelObjectIsReportedNotFatal) {
    int calls = 0;
    LevelsManager::handOverLevel = [&](LevelsManager&, eng::GameObject&) { ++calls; };
    sf::GameConfiguration::SetIntegerGameKeyValue("lvlSelected", 5);
    auto& lm = build(3);
    EXPECT_EQ(activeLevels(lm), std::vector<int>{});
    EXPECT_EQ(lm.activeLevel(), nullptr);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(eng::Log::contains("no level object at index 4"));
}

}  // namespace
}  // namespace shelltest
