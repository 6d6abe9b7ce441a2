/*
 * Checks how a level turns reported kills into counts, a single win with its payout, and a death
 * cry, with the real controller from the fixture at the other end. EnemyKilled is called directly,
 * so no enemy has to fight or die. Tests that start from saved progress write it before build(),
 * and they recognise a win by the saved keys: lvlSelected goes up by one and a cash total may
 * grow. Where a win would disturb the check, totalEnemiesCount is set above the number of kills.
 */
#include "LevelModeFixture.hpp"
#include "game/shell/GameConfiguration.hpp"

using sf::GameConfiguration;
using sf::LevelControllerLevelMode;

namespace lmtest {
namespace {

class LevelControllerLevelModeTest : public LevelModeTest {
protected:
    // A bare object with a position is enough of an enemy here. The world owns it and nothing
    // removes it on a kill, so one object can be reported killed many times.
    eng::GameObject& enemyAt(eng::Vec3 p, const std::string& name = "Enemy") {
        auto& e = world->createObject(name);
        e.transform().setPosition(p);
        return e;
    }
};

TEST_F(LevelControllerLevelModeTest, FirstLevelCreatedStaysRegistered) {
    build();
    EXPECT_EQ(LevelControllerLevelMode::instance.get(), lvl);
    // The first level is still alive at this point, so the newcomer must leave the registration
    // alone.
    world->createObject("Level2").addComponent<LevelControllerLevelMode>();
    EXPECT_EQ(LevelControllerLevelMode::instance.get(), lvl);
}

TEST_F(LevelControllerLevelModeTest, EveryKillCountsAndTheWaveCounterWraps) {
    build();
    startPlay();
    lvl->totalEnemiesCount = 5;
    lvl->currentPointPlayers = 2;
    // Untagged enemies count too: level mode has no counted-enemy tag.
    auto& e = enemyAt({0, 0, 3});
    // With 2 in the current wave, the first kill gives 1 and the second reaches 2 and falls back
    // to 0; kills 3 and 4 repeat that. The total of 5 is one more than the kills made, so no win
    // interferes.
    const int wave[] = {1, 0, 1, 0};
    for (int kill = 1; kill <= 4; ++kill) {
        SCOPED_TRACE(kill);
        lvl->EnemyKilled(&e);
        EXPECT_EQ(lvl->enemiesKilled, kill);
        EXPECT_EQ(lvl->currentWaveEnemiesKilled, wave[kill - 1]);
    }
    EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue("lvlSelected"), 0);  // not won yet
}

TEST_F(LevelControllerLevelModeTest, ReachingTheTotalWinsOnceAndFurtherKillsDoNotWinAgain) {
    GameConfiguration::SetIntegerGameKeyValue("mss_num", 1);
    GameConfiguration::SetIntegerGameKeyValue("lvlSelected", 3);
    build();
    startPlay();
    lvl->totalEnemiesCount = 3;
    auto& e = enemyAt({0, 0, 3});
    lvl->EnemyKilled(&e);
    lvl->EnemyKilled(&e);
    // Two of three kills leave the saved level alone; the third moves it from 3 to 4.
    EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue("lvlSelected"), 3);
    lvl->EnemyKilled(&e);
    EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue("lvlSelected"), 4);
    // The key's ending joins mss_num 1 and the newly opened level 4.
    EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue("lvlstaus14"), 1);
    // Past the total: a second win would skip level 4 and unlock level 5.
    lvl->EnemyKilled(&e);
    lvl->EnemyKilled(&e);
    // The kill counter itself keeps rising past the total; only the win is limited to once.
    EXPECT_EQ(lvl->enemiesKilled, 5);
    EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue("lvlSelected"), 4);
    EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue("lvlstaus15"), 0);
}

TEST_F(LevelControllerLevelModeTest, KillsPastTheTotalPayTheResultOnce) {
    GameConfiguration::SetIntegerGameKeyValue("mss_num", 1);
    GameConfiguration::SetIntegerGameKeyValue("lvlSelected", 2);
    GameConfiguration::SetIntegerGameKeyValue("cashKey", 10);
    build();
    startPlay();
    lvl->totalEnemiesCount = 2;
    lvl->levelReward = 300;
    auto& e = enemyAt({0, 0, 3});
    // A fixed seed makes the choice between reward panel and result come out the same on each run,
    // though the test accepts either.
    world->random().setSeed(1);
    for (int kill = 0; kill < 4; ++kill) {
        lvl->EnemyKilled(&e);
        // The second kill wins, and the third and fourth land 0.5 and 1 second into the win
        // sequence. They still count in the payout, at 100 each.
        run(0.5);  // kills arrive while the win sequence is running
    }
    // By the end of this wait 5.5 seconds have passed since the winning kill, so the sequence has
    // reached its result or its panel.
    run(4.0);
    // The reward panel may be on show instead; it ends with the same result call.
    if (eng::Log::contains("rew given")) gm->FInalCompleteCall();
    // On either path the result has been paid by now, so this call is a repeat and must add
    // nothing.
    gm->FInalCompleteCall();  // a reward panel closed twice, say
    // 4 kills, no head shots, 500 hit points: 400 + 0 + 250 + 300, paid once.
    EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue("cashKey"), 10 + 950);
    EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue("lvlSelected"), 3);
}

TEST_F(LevelControllerLevelModeTest, KillReportsToTheRegisteredControllerWhenUnlinked) {
    GameConfiguration::SetIntegerGameKeyValue("lvlSelected", 2);
    build();
    startPlay();
    // Without its own link the level has to fall back on the registered controller. The saved
    // level going from 2 to 3 shows that the win arrived there, even for a kill with no enemy
    // object.
    lvl->gc = nullptr;
    lvl->totalEnemiesCount = 1;
    lvl->EnemyKilled(nullptr);
    EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue("lvlSelected"), 3);
}

TEST_F(LevelControllerLevelModeTest, WinWithoutAnyControllerIsReported) {
    // build() is not called, so the world holds no controller at all. The kill must still be
    // counted and the lost win written to the log.
    auto& go = world->createObject("LoneLevel");
    auto& lone = go.addComponent<LevelControllerLevelMode>();
    lone.totalEnemiesCount = 1;
    lone.EnemyKilled(nullptr);
    EXPECT_EQ(lone.enemiesKilled, 1);
    EXPECT_TRUE(eng::Log::contains("level won with no level-mode controller"));
}

TEST_F(LevelControllerLevelModeTest, DeathCrySoundsBeyondThePlayerByATenthOfTheDistance) {
    build();
    startPlay();
    gm->deathClips = {"die1", "die2"};
    lvl->totalEnemiesCount = 100;
    player->transform().setPosition({1, 2, 3});
    auto& e = enemyAt({1, 2, 23});  // 20 units away
    lvl->EnemyKilled(&e);
    // No frame has run since the kill, so the cry must be created within the call itself.
    auto* cry = world->find("One shot audio");
    ASSERT_NE(cry, nullptr);
    const eng::Vec3 at = cry->transform().position();
    EXPECT_FLOAT_EQ(at.x, 1.0f);
    EXPECT_FLOAT_EQ(at.y, 2.0f);
    // The enemy is 20 units from the player along z. A tenth of that is 2, and 3 + 2 = 5, so the
    // sound lies near the player on the enemy's side.
    EXPECT_FLOAT_EQ(at.z, 5.0f);
    const auto* src = cry->getComponent<eng::AudioSource>();
    ASSERT_NE(src, nullptr);
    EXPECT_TRUE(src->clip == "die1" || src->clip == "die2");
}

TEST_F(LevelControllerLevelModeTest, NoCryWithoutClipsOrEnemy) {
    build();
    startPlay();
    lvl->totalEnemiesCount = 100;
    // Each of the two kills lacks one thing a cry needs, first a clip and then a position. Both
    // must still be counted.
    lvl->EnemyKilled(&enemyAt({0, 0, 5}));  // no clips
    gm->deathClips = {"die1"};
    lvl->EnemyKilled(nullptr);  // no enemy position
    EXPECT_EQ(world->find("One shot audio"), nullptr);
    EXPECT_EQ(lvl->enemiesKilled, 2);
}

TEST_F(LevelControllerLevelModeTest, PlayerInRangeWakesTheLevelOnce) {
    build();
    lvl->playerEnterInRange(player);
    EXPECT_TRUE(lvl->allEnemiesActive);
    EXPECT_FALSE(lvl->activationTrigger->activeSelf());
    // The second call gets neither a trigger nor a player, so the level has to check both for
    // null.
    lvl->activationTrigger = nullptr;
    lvl->playerEnterInRange(nullptr);  // no trigger left: still fine
    EXPECT_TRUE(lvl->allEnemiesActive);
}

TEST_F(LevelControllerLevelModeTest, RailHooksOnlyWait) {
    build();
    startPlay();
    lvl->playerIndexWise = {2, 1};
    lvl->AlertEnemies();
    lvl->WaitToCallNext();
    // Each hook starts one timed sequence. One ends within the first 1.1 seconds and the other by
    // 2.1; the odd tenth leaves room for frame rounding.
    EXPECT_EQ(lvl->runningSequenceCount(), 2);
    run(1.1);
    EXPECT_EQ(lvl->runningSequenceCount(), 1);
    run(1.0);
    EXPECT_EQ(lvl->runningSequenceCount(), 0);
    // The waits must leave the wave data as it was: index still -1, both list entries kept and no
    // players taken from them.
    EXPECT_EQ(lvl->currentPointIndex, -1);
    EXPECT_EQ(lvl->playerIndexWise, (std::vector<int>{2, 1}));
    EXPECT_EQ(lvl->currentPointPlayers, 0);
}

}  // namespace
}  // namespace lmtest
