/*
 * Drives a GameManagerLevelMode through whole level situations (briefing, play, win, loss) and
 * checks its effects on the player, the input record, the UI, the saved keys and the log. All but
 * the last test save any keys they need, call build() to create the scene and controller, and then
 * act on gm directly. Creation leaves time frozen, so tests that depend on running time call
 * startPlay() before run() or step(). Saved keys, log lines and sf::Globals are reached through
 * static calls rather than the world, so expectations such as a failure count of 1 need them to
 * start fresh for each test.
 */
#include <set>

#include "LevelModeFixture.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "game/shell/GameConfiguration.hpp"

using sf::GameConfiguration;
using sf::GameManagerLevelMode;

namespace lmtest {
namespace {

// Gives these tests their own suite name over the shared fixture. Each parameterised class below
// derives from it because a GoogleTest fixture can carry only one parameter type.
class GameManagerLevelModeTest : public LevelModeTest {};

// One starting state and the level number it must produce. When present is false the key is left
// unsaved, and selected then serves only as trace text.
struct CreationFreezesTimeAndReadsTheSelectedLevelCase {
    bool present;
    int selected;
    int lvlNum;
};
// lvlNum is the saved number minus one, so 4 gives 3. An unsaved key counts as 0 and gives -1. The
// smallest int must stay as it is, because subtracting one from it would overflow.
const CreationFreezesTimeAndReadsTheSelectedLevelCase kCreationFreezesTimeAndReadsTheSelectedLevelCases[] = {
    {true, 1, 0}, {true, 4, 3}, {true, 16, 15}, {false, 0, -1}, {true, std::numeric_limits<int>::min(), std::numeric_limits<int>::min()}
};
class CreationFreezesTimeAndReadsTheSelectedLevel : public GameManagerLevelModeTest,
                                                    public ::testing::WithParamInterface<CreationFreezesTimeAndReadsTheSelectedLevelCase> {};

TEST_P(CreationFreezesTimeAndReadsTheSelectedLevel, EachCase) {
    const CreationFreezesTimeAndReadsTheSelectedLevelCase& c = GetParam();
    SCOPED_TRACE(c.selected);
    if (c.present) GameConfiguration::SetIntegerGameKeyValue("lvlSelected", c.selected);
    // This key and the time scale start at values other than the expected ones, so the checks
    // below pass only if creation itself writes them.
    GameConfiguration::SetIntegerGameKeyValue("typee", 0);
    world->time().timeScale = 1;
    build();
    EXPECT_EQ(gm->lvlNum, c.lvlNum);
    EXPECT_EQ(timeScale(), 0.0f);
    EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue("typee"), 1);
    EXPECT_TRUE(gm->controlsUI->activeSelf());
    EXPECT_EQ(GameManagerLevelMode::instance.get(), gm);
}
INSTANTIATE_TEST_SUITE_P(GameManagerLevelModeTest, CreationFreezesTimeAndReadsTheSelectedLevel, ::testing::ValuesIn(kCreationFreezesTimeAndReadsTheSelectedLevelCases));

// One saved sound setting and the master volume it must give. With present false nothing is saved,
// which is a different case from saving 0.
struct LevelModeMasterVolumeFollowsTheSoundSettingCase {
    bool present;
    int sound;
    float volume;
};
// Only the value 1 means on: 2 is silent just like 0, so the setting is not treated as "any
// non-zero value". A missing key falls back to full volume.
const LevelModeMasterVolumeFollowsTheSoundSettingCase kLevelModeMasterVolumeFollowsTheSoundSettingCases[] = {
    {true, 1, 1.0f}, {true, 0, 0.0f}, {false, 0, 1.0f}, {true, 2, 0.0f}
};  // never saved: on
class LevelModeMasterVolumeFollowsTheSoundSetting : public GameManagerLevelModeTest,
                                                    public ::testing::WithParamInterface<LevelModeMasterVolumeFollowsTheSoundSettingCase> {};

TEST_P(LevelModeMasterVolumeFollowsTheSoundSetting, EachCase) {
    const LevelModeMasterVolumeFollowsTheSoundSettingCase& c = GetParam();
    SCOPED_TRACE(c.sound);
    if (c.present) GameConfiguration::SetIntegerGameKeyValue("Sound", c.sound);
    // Half volume matches none of the expected results, so a build() that left the volume
    // untouched would fail every case.
    eng::AudioSystem::of(*world).setMasterVolume(0.5f);
    build();
    EXPECT_EQ(eng::AudioSystem::of(*world).masterVolume(), c.volume);
}
INSTANTIATE_TEST_SUITE_P(GameManagerLevelModeTest, LevelModeMasterVolumeFollowsTheSoundSetting, ::testing::ValuesIn(kLevelModeMasterVolumeFollowsTheSoundSettingCases));

TEST_F(GameManagerLevelModeTest, FirstControllerCreatedStaysRegistered) {
    build();
    // Creating a second controller must not take over the static instance, so code that goes
    // through instance keeps reaching the first one.
    auto& second = world->createObject("Another").addComponent<GameManagerLevelMode>();
    EXPECT_NE(&second, gm);
    EXPECT_EQ(GameManagerLevelMode::instance.get(), gm);
}

TEST_F(GameManagerLevelModeTest, MusicFadesInOnlyOnceTimeRuns) {
    build();
    EXPECT_EQ(music->volume, 0.0f);
    // Playback starts on the first frame even though time is frozen. Only the fade waits for time
    // to run, so the track plays silently during the briefing.
    world->step(kFrame);
    EXPECT_TRUE(music->isPlaying());
    run(1.0);  // briefing: time held at 0
    EXPECT_EQ(music->volume, 0.0f);
    startPlay();
    // At 0.5 per second, 0.4 s gives 0.2. The tolerance of 0.02 equals 0.04 s of fading and
    // absorbs frame rounding. The 0.4 ceiling is reached after 0.8 s, so by 1.4 s the volume is
    // capped and the sequence has ended.
    run(0.4);
    EXPECT_NEAR(music->volume, 0.2f, 0.02f);  // 0.5 per second
    run(1.0);
    EXPECT_FLOAT_EQ(music->volume, 0.4f);
    EXPECT_FALSE(gm->isSequenceRunning("fadeInMusic"));
}

// The parameter is the saved difficulty. Each value from 0 to 3 must give the same 500 hit points,
// and the saved 300 must not be added to them.
class StartsAtFiveHundredWhateverTheDifficultyAndBonus : public GameManagerLevelModeTest,
                                                         public ::testing::WithParamInterface<int> {};

TEST_P(StartsAtFiveHundredWhateverTheDifficultyAndBonus, EachCase) {
    const int difficulty = GetParam();
    SCOPED_TRACE(difficulty);
    GameConfiguration::SetIntegerGameKeyValue("difficulty", difficulty);
    GameConfiguration::SetIntegerGameKeyValue("health", 300);  // pending pack bonus
    GameConfiguration::SetIntegerGameKeyValue("grenadeAmo", 4);
    build();
    world->step(kFrame);
    // The controller's integer health and the player's current and maximum hit points are separate
    // values, so each one is checked. The saved grenade count, unlike the health bonus, is carried
    // into the level.
    EXPECT_EQ(gm->playerHP, 500);
    EXPECT_EQ(fps->hitPoints, 500.0f);
    EXPECT_EQ(fps->maximumHitPoints, 500.0f);
    EXPECT_TRUE(eng::Log::contains("hp= 500"));
    EXPECT_EQ(gm->grenadeCount, 4);
}
INSTANTIATE_TEST_SUITE_P(GameManagerLevelModeTest, StartsAtFiveHundredWhateverTheDifficultyAndBonus, ::testing::Values(0, 1, 2, 3));

TEST_F(GameManagerLevelModeTest, FirstFrameEquipsTheMainGunAndTheSniperSlot) {
    build();
    // Set after build() but before the first step, so the test passes only if the weapon is
    // equipped during the first frame and not at creation.
    gm->mainGunIndex = 2;
    world->step(kFrame);
    EXPECT_EQ(inv->firstWeapon, 2);
    EXPECT_EQ(gm->sniper.get(), &weapons[1]->gameObject());
}

TEST_F(GameManagerLevelModeTest, WeaponAvailabilityFollowsGunNumberAndOwnership) {
    // kGunNumbers = {1, 6, 2, 4, 5, 3, 2}; slots 3 and 5 are owned.
    GameConfiguration::SetIntegerGameKeyValue("gun3", 1);
    GameConfiguration::SetIntegerGameKeyValue("gun5", 1);
    build();
    // Inverting every flag makes values that were already right wrong again. The next frame
    // therefore has to write both true and false, not merely switch owned weapons on.
    for (auto* w : weapons) w->haveWeapon = !w->haveWeapon;  // nothing left from before
    world->step(kFrame);
    // Listed in the order of weapons, not by gun number. Number 2 sits at indexes 2 and 6, and
    // both copies must become available. Index 5 stays unavailable although gun5 is saved.
    const bool expected[] = {true, false, true, true, false, false, true};
    for (std::size_t i = 0; i < weapons.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(weapons[i]->haveWeapon, expected[i]);
    }
}

TEST_F(GameManagerLevelModeTest, EveryFrameShowsEnemiesLeftAndFollowsThePlayersHealth) {
    build();
    startPlay();
    lvl->totalEnemiesCount = 7;
    lvl->enemiesKilled = 2;
    // The fraction is cut off, not rounded: 321.6 becomes 321. The copy goes from the player's hit
    // points to playerHP on each frame, so a value written straight into playerHP does not survive
    // a step.
    fps->hitPoints = 321.6f;
    world->step(kFrame);
    EXPECT_EQ(ui->enemyCount->text, "5");
    EXPECT_EQ(gm->playerHP, 321);
}

TEST_F(GameManagerLevelModeTest, SecondaryGunSwapsTheGunButtons) {
    build();
    // Hidden first, so that finding it active afterwards proves the call showed it.
    gm->mainGunBottun->setActive(false);
    gm->selectSecondaryGun();
    EXPECT_FALSE(gm->seceondryGunButton->activeSelf());
    EXPECT_TRUE(gm->mainGunBottun->activeSelf());
}

TEST_F(GameManagerLevelModeTest, StartButtonRunsTimeShowsTheFaderAndLogsTheLevel) {
    GameConfiguration::SetIntegerGameKeyValue("lvlSelected", 3);
    build();
    world->step(kFrame);
    // Earlier frames also write to the log. Clearing it here ensures that the last line comes from
    // the start button: the level number 2, which is the saved 3 minus one.
    eng::Log::clear();
    gm->startMissionOnClick();
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_TRUE(ui->fader->activeSelf());
    ASSERT_FALSE(eng::Log::lines().empty());
    EXPECT_EQ(eng::Log::lines().back(), "2");
}

TEST_F(GameManagerLevelModeTest, FireButtonHoldsFireOrPutsAnArmedGrenadeAway) {
    build();
    startPlay();
    gm->onFireBtnDown();
    EXPECT_TRUE(record->fireHold);
    gm->onFireBtnUp();
    EXPECT_FALSE(record->fireHold);

    gm->grenadeCount = 2;
    // With a grenade armed, the next press of the fire button only disarms it. That press must not
    // also start firing, or putting a grenade away would let off a shot.
    gm->selectBomb(1);
    ASSERT_TRUE(gm->isGrenadeSelected);
    gm->onFireBtnDown();
    EXPECT_FALSE(gm->isGrenadeSelected);
    EXPECT_FALSE(record->fireHold);
    EXPECT_EQ(gm->grenadeCount, 2);  // putting it away spends nothing
}

// The flags expected after the same two actions, one fire press and one grenade press, on a given
// level.
struct TutorialHintsAreDismissedOnlyOnTheirLevelsCase {
    int selected;
    bool fireAnim;
    bool doneGrenade;
};
// The fire hint belongs to saved level 1 and the grenade hint to saved level 5. Level 2 has
// neither, so both flags stay false there although both actions are performed.
const TutorialHintsAreDismissedOnlyOnTheirLevelsCase kTutorialHintsAreDismissedOnlyOnTheirLevelsCases[] = {
    {1, true, false}, {5, false, true}, {2, false, false}
};
class TutorialHintsAreDismissedOnlyOnTheirLevels : public GameManagerLevelModeTest,
                                                   public ::testing::WithParamInterface<TutorialHintsAreDismissedOnlyOnTheirLevelsCase> {};

TEST_P(TutorialHintsAreDismissedOnlyOnTheirLevels, EachCase) {
    const TutorialHintsAreDismissedOnlyOnTheirLevelsCase& c = GetParam();
    SCOPED_TRACE(c.selected);
    GameConfiguration::SetIntegerGameKeyValue("lvlSelected", c.selected);
    build();
    startPlay();
    gm->onFireBtnDown();
    gm->throughGrenade(true);
    EXPECT_EQ(gm->fireAnim, c.fireAnim);
    EXPECT_EQ(gm->doneGrenade, c.doneGrenade);
}
INSTANTIATE_TEST_SUITE_P(GameManagerLevelModeTest, TutorialHintsAreDismissedOnlyOnTheirLevels, ::testing::ValuesIn(kTutorialHintsAreDismissedOnlyOnTheirLevelsCases));

// The parameter is the saved grenade stock. A negative stock such as -2 must count as empty, so
// the test is "greater than zero" and not "non-zero".
class GrenadeHoldNeedsGrenadesInStock : public GameManagerLevelModeTest,
                                        public ::testing::WithParamInterface<int> {};

TEST_P(GrenadeHoldNeedsGrenadesInStock, EachCase) {
    const int stock = GetParam();
    SCOPED_TRACE(stock);
    GameConfiguration::SetIntegerGameKeyValue("grenadeAmo", stock);
    build();
    startPlay();
    gm->throughGrenade(true);
    EXPECT_EQ(record->grenadeHold, stock > 0);
    // Letting go lets go, even once the last grenade has gone.
    GameConfiguration::SetIntegerGameKeyValue("grenadeAmo", 0);
    gm->throughGrenade(false);
    EXPECT_FALSE(record->grenadeHold);
}
INSTANTIATE_TEST_SUITE_P(GameManagerLevelModeTest, GrenadeHoldNeedsGrenadesInStock, ::testing::Values(0, -2, 3));

// A throwable choice, the stock of each kind and the outcome. The last two fields matter only when
// armed is true; for a refusal the test compares with the values the inventory held before the
// call.
struct SelectBombArmsTheChosenThrowableWhenInStockCase {
    int index;
    int grenades;
    int flashes;
    bool armed;
    int currentGrenade;
    int grenadeWeapon;
};
// Index 1 draws on grenades and index 2 on flashes, and stock of one kind does not help the other:
// {1, 0, 5} is refused. Indexes 0 and 3 are refused even with both in stock. When armed,
// currentGrenade is index minus one, so index 2 gives 1.
const SelectBombArmsTheChosenThrowableWhenInStockCase kSelectBombArmsTheChosenThrowableWhenInStockCases[] = {
    {1, 0, 5, false, 0, 0},  {2, 5, 0, false, 0, 0}, {1, 2, 0, true, 0, 10},
    {2, 0, 1, true, 1, 11}, {3, 5, 5, false, 0, 0},  {0, 5, 5, false, 0, 0},
};
class SelectBombArmsTheChosenThrowableWhenInStock : public GameManagerLevelModeTest,
                                                    public ::testing::WithParamInterface<SelectBombArmsTheChosenThrowableWhenInStockCase> {};

TEST_P(SelectBombArmsTheChosenThrowableWhenInStock, EachCase) {
    const SelectBombArmsTheChosenThrowableWhenInStockCase& c = GetParam();
    SCOPED_TRACE(c.index);
    build();
    startPlay();
    gm->grenadeCount = c.grenades;
    gm->flashCount = c.flashes;
    // Refusals leave the inventory's own grenade choice (made at its set-up) alone.
    const int grenadeBefore = inv->currentGrenade, weaponBefore = inv->grenadeWeapon;
    gm->selectBomb(c.index);
    EXPECT_EQ(gm->isGrenadeSelected, c.armed);
    EXPECT_EQ(inv->currentGrenade, c.armed ? c.currentGrenade : grenadeBefore);
    EXPECT_EQ(inv->grenadeWeapon, c.armed ? c.grenadeWeapon : weaponBefore);
    // Only armed cases may look into grenadeOrder. For index 0 the subtraction gives -1, which the
    // cast would turn into a huge offset.
    if (c.armed) {
        EXPECT_EQ(inv->GrenadeWeaponBehaviorComponent.get(),
                  inv->grenadeOrder[static_cast<std::size_t>(c.index - 1)]->getComponent<sf::WeaponBehavior>());
    }
    EXPECT_FALSE(sf::Globals::isFlashSelected);  // level mode leaves the story flag alone
}
INSTANTIATE_TEST_SUITE_P(GameManagerLevelModeTest, SelectBombArmsTheChosenThrowableWhenInStock, ::testing::ValuesIn(kSelectBombArmsTheChosenThrowableWhenInStockCases));

TEST_F(GameManagerLevelModeTest, ZoomWithASniperSwapsTheGunForTheScope) {
    build();
    startPlay();
    // The first weapon found in the scene is slot 0; make it a sniper kind.
    weapons[0]->gunNumber = 6;
    auto* mesh = weapons[0]->gameObject().getComponent<eng::MeshRenderer>();
    // Zooming() is a toggle. The first call points sniper at the current weapon, hides its mesh
    // and shows the scope; the second call must undo the mesh and scope changes, or the gun would
    // stay invisible.
    gm->Zooming();
    EXPECT_TRUE(record->zoomHold);
    EXPECT_EQ(gm->sniper.get(), &weapons[0]->gameObject());
    EXPECT_FALSE(mesh->enabled());
    EXPECT_TRUE(gm->img_scope->gameObject().activeSelf());
    EXPECT_TRUE(eng::Log::contains("sniper num= 6"));
    gm->Zooming();
    EXPECT_FALSE(record->zoomHold);
    EXPECT_TRUE(mesh->enabled());
    EXPECT_FALSE(gm->img_scope->gameObject().activeSelf());
}

TEST_F(GameManagerLevelModeTest, ZoomWithOtherGunsOnlyTogglesAim) {
    build();
    startPlay();
    // Gun number 2 is not a sniper kind, so aiming must leave the mesh and scope alone. The number
    // is logged all the same, so that log line does not mean a scope was opened.
    weapons[0]->gunNumber = 2;
    auto* mesh = weapons[0]->gameObject().getComponent<eng::MeshRenderer>();
    gm->Zooming();
    EXPECT_TRUE(record->zoomHold);
    EXPECT_TRUE(mesh->enabled());
    EXPECT_FALSE(gm->img_scope->gameObject().activeSelf());
    EXPECT_TRUE(eng::Log::contains("sniper num= 2"));
}

TEST_F(GameManagerLevelModeTest, ZoomIsIgnoredWhileReloading) {
    build();
    startPlay();
    weapons[0]->reloading = true;
    gm->Zooming();
    EXPECT_FALSE(record->zoomHold);
}

TEST_F(GameManagerLevelModeTest, ReloadPressLastsAFifthOfASecond) {
    build();
    startPlay();
    gm->reloadWeapon();
    EXPECT_TRUE(record->reloadPress);
    // The two runs bracket the 0.2 s pulse: still pressed at 0.15 s, released by 0.25 s. No
    // separate release call is needed.
    run(0.15);
    EXPECT_TRUE(record->reloadPress);
    run(0.1);
    EXPECT_FALSE(record->reloadPress);
}

TEST_F(GameManagerLevelModeTest, PauseAndResumeSetTheTimeScale) {
    build();
    startPlay();
    gm->pauseGameOnClick();
    EXPECT_EQ(timeScale(), 0.0f);
    gm->resumeGameOnclick();
    EXPECT_EQ(timeScale(), 1.0f);
    // The hint screen freezes time just as the pause does. Closing it must both restart time and
    // swap the hint menu for the HUD.
    gm->showHintOnClick();
    EXPECT_EQ(timeScale(), 0.0f);
    gm->hintGotItOnClick();
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_FALSE(ui->hintMenuParent->activeSelf());
    EXPECT_TRUE(ui->hudParent->activeSelf());
}

// One hit under one trigger setting. woken and headShots are independent: the first follows the
// level's flag, the second follows the tag of the object that was hit.
struct HitsWakeTheLevelAndCountHeadShotsCase {
    bool separately;
    const char* tag;
    bool woken;
    int headShots;
};
// The middle case tells the two rules apart: on a separately triggered level a head hit wakes
// nobody but still counts as a head shot. The last case is the reverse, waking the level without
// counting.
const HitsWakeTheLevelAndCountHeadShotsCase kHitsWakeTheLevelAndCountHeadShotsCases[] = {
    {false, "EnemyHead", true, 1}, {true, "EnemyHead", false, 1}, {false, "Untagged", true, 0}
};
class HitsWakeTheLevelAndCountHeadShots : public GameManagerLevelModeTest,
                                          public ::testing::WithParamInterface<HitsWakeTheLevelAndCountHeadShotsCase> {};

TEST_P(HitsWakeTheLevelAndCountHeadShots, EachCase) {
    const HitsWakeTheLevelAndCountHeadShotsCase& c = GetParam();
    SCOPED_TRACE(c.tag);
    build();
    startPlay();
    lvl->isSaperatelyTriggered = c.separately;
    auto& enemy = world->createObject("Head");
    enemy.setTag(c.tag);
    gm->hitEnemy(25.0f, &enemy, {0, 0, 1});
    EXPECT_EQ(lvl->allEnemiesActive, c.woken);
    // Waking the level also switches off its activation trigger, so exactly one of the two is
    // active in each case.
    EXPECT_EQ(lvl->activationTrigger->activeSelf(), !c.woken);
    EXPECT_EQ(gm->headShots, c.headShots);
    EXPECT_EQ(ui->headShotEffect->activeSelf(), c.headShots > 0);
}
INSTANTIATE_TEST_SUITE_P(GameManagerLevelModeTest, HitsWakeTheLevelAndCountHeadShots, ::testing::ValuesIn(kHitsWakeTheLevelAndCountHeadShotsCases));

TEST_F(GameManagerLevelModeTest, DamageFromControlsEndsTheGameAtZero) {
    build();
    startPlay();
    world->step(kFrame);
    // Written after the step, with no frame before the calls below, because a frame would replace
    // it with the player's own hit points.
    gm->playerHP = 80;
    gm->takePlayerDamage(30);
    EXPECT_EQ(gm->playerHP, 50);
    // Negative damage heals but is capped: 50 + 500 would be 550, yet the result is 100, even
    // though the level starts at 500. At the other end, the largest int as damage stops at 0
    // instead of going negative.
    gm->takePlayerDamage(-500);
    EXPECT_EQ(gm->playerHP, 100);
    gm->takePlayerDamage(std::numeric_limits<int>::max());
    EXPECT_EQ(gm->playerHP, 0);
    // No frame runs between the fatal hit and this check, so a loss has to silence the music at
    // once. A win fades it out instead.
    EXPECT_EQ(music->volume, 0.0f);
    run(1.4);
    EXPECT_EQ(timeScale(), 1.0f);
    run(0.2);
    EXPECT_EQ(timeScale(), 0.0f);  // frozen 1.5 s after the game is over
}

// The parameter is the player's distance from the bomb. Both values must hide the timer, show the
// particles and leave time running three seconds later.
class PlantedBombDetonationDependsOnDistance : public GameManagerLevelModeTest,
                                               public ::testing::WithParamInterface<float> {};

TEST_P(PlantedBombDetonationDependsOnDistance, EachCase) {
    const float distance = GetParam();
    SCOPED_TRACE(distance);
    build();
    startPlay();
    gm->plantBombOnClick();
    EXPECT_TRUE(lvl->plantedBomb->activeSelf());
    EXPECT_FALSE(ui->hpParent->activeSelf());
    lvl->plantedBomb->transform().setPosition({0, 0, 0});
    // With the bomb at the origin and the player on one axis, the separation equals the parameter.
    // It is looked up in the log in std::to_string form, for example 7.000000.
    player->transform().setPosition({0, 0, distance});
    gm->detotanteBomb();
    EXPECT_FALSE(ui->timerObj->activeSelf());
    EXPECT_TRUE(lvl->bombParticles->activeSelf());
    EXPECT_TRUE(eng::Log::contains(std::to_string(distance)));
    run(3.0);
    EXPECT_EQ(timeScale(), 1.0f);  // level mode has no bomb-clear step
}
INSTANTIATE_TEST_SUITE_P(GameManagerLevelModeTest, PlantedBombDetonationDependsOnDistance, ::testing::Values(6.9f, 7.0f));

TEST_F(GameManagerLevelModeTest, BombDetonationWithoutItsObjectsIsReported) {
    build();
    startPlay();
    // Detonation must cope with a missing bomb object by logging which link is absent instead of
    // dereferencing it.
    lvl->plantedBomb = nullptr;
    gm->detotanteBomb();
    EXPECT_TRUE(eng::Log::contains("without the level's plantedBomb"));
}

TEST_F(GameManagerLevelModeTest, RandomEnemyComesFromThePool) {
    build();
    // An empty pool gives null, so callers have to check the result.
    EXPECT_EQ(gm->GetRandomEnemy(), nullptr);
    std::set<eng::GameObject*> pool;
    for (int i = 0; i < 3; ++i) {
        auto* e = &world->createObject("Enemy" + std::to_string(i));
        gm->enemies.emplace_back(e);
        pool.insert(e);
    }
    std::set<eng::GameObject*> seen;
    // With three enemies, the chance that 200 even draws miss a given one is (2/3)^200, which is
    // practically zero. Comparing the sets also rules out null or an object from outside the pool.
    for (int i = 0; i < 200; ++i) seen.insert(gm->GetRandomEnemy());
    EXPECT_EQ(seen, pool);
}

TEST_F(GameManagerLevelModeTest, WinUnlocksTheNextLevelThenShowsTheWinPanel) {
    GameConfiguration::SetIntegerGameKeyValue("mss_num", 1);
    GameConfiguration::SetIntegerGameKeyValue("lvlSelected", 3);
    build();
    startPlay();
    // Simulates a finger still on the fire button. Winning has to release it, as no button-up call
    // follows in this test.
    record->fireHold = true;
    gm->setMissionCompleted();
    EXPECT_FALSE(record->fireHold);
    // The key ends in the mission number followed directly by the next level: mission 1 and level
    // 3 + 1 give "14". The same next level becomes the new selection.
    EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue("lvlstaus14"), 1);
    EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue("lvlSelected"), 4);
    EXPECT_TRUE(gm->controlsUI->activeSelf());  // the controls stay up
    // Brackets the 2 s delay before the win panel: hidden at 1.9 s, and fully opaque and taking
    // input by 2.1 s.
    run(1.9);
    EXPECT_FALSE(ui->youWinPanel->gameObject().activeSelf());
    run(0.2);
    EXPECT_TRUE(ui->youWinPanel->gameObject().activeSelf());
    EXPECT_EQ(ui->youWinPanel->alpha, 1.0f);
    EXPECT_TRUE(ui->youWinPanel->blocksRaycasts);
    EXPECT_FALSE(gm->isSequenceRunning("fadeInMusic"));
}

TEST_F(GameManagerLevelModeTest, GameOverComesOnceAndALostLevelIsNotWon) {
    build();
    startPlay();
    gm->takePlayerDamage(1000);
    // A hit after death must not end the game a second time, or a single loss would add 2 to the
    // count of failed levels.
    gm->takePlayerDamage(10);  // damage to a player already at 0
    EXPECT_EQ(sf::Globals::levelsFailedOnTrot, 1);
    gm->setMissionCompleted();  // lost: no unlock, no advance
    // The key was not saved in this test, so it reads as 0. A win would have moved it on by one.
    EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue("lvlSelected"), 0);
}

TEST_F(GameManagerLevelModeTest, NoGameOverAfterAWin) {
    GameConfiguration::SetIntegerGameKeyValue("mss_num", 1);
    GameConfiguration::SetIntegerGameKeyValue("lvlSelected", 3);
    build();
    startPlay();
    gm->setMissionCompleted();
    // The win is final once recorded. A late game over must neither count a failure nor schedule
    // the freeze, which could otherwise stop time before the result screen appears.
    gm->setGameOver();  // died in the seconds before the result screen
    EXPECT_EQ(sf::Globals::levelsFailedOnTrot, 0);
    EXPECT_FALSE(gm->isInvoking("freezeGame"));
    EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue("lvlSelected"), 4);
    EXPECT_TRUE(gm->isSequenceRunning("LevelCompleteSequence"));
}

TEST_F(GameManagerLevelModeTest, WinFadesTheMusicOut) {
    build();
    startPlay();
    // One second is enough for the 0.8 s fade-in to finish, so the fade-out starts from a known
    // 0.4. It falls at 0.5 per second: 0.2 is left after 0.4 s and nothing after 0.8 s.
    run(1.0);
    ASSERT_FLOAT_EQ(music->volume, 0.4f);
    gm->setMissionCompleted();
    run(0.4);
    EXPECT_NEAR(music->volume, 0.2f, 0.02f);
    run(0.5);
    EXPECT_EQ(music->volume, 0.0f);
}

TEST_F(GameManagerLevelModeTest, AboutHalfTheWinsShowTheRewardPanelFirst) {
    int rewards = 0;
    constexpr int kRuns = 120;
    for (int seed = 1; seed <= kRuns; ++seed) {
        // GoogleTest has already run SetUp() once and will run TearDown() at the end, so tearing
        // down first keeps the pairs balanced. Each seed then gets a fresh world and a log without
        // the previous reward line.
        TearDown();
        SetUp();
        world->random().setSeed(static_cast<std::uint64_t>(seed));
        build();
        startPlay();
        gm->setMissionCompleted();
        // The reward, if the draw grants one, is due between 3.4 s and 3.6 s after the win. The
        // panel's opacity and input blocking must agree with the log in both outcomes.
        run(3.4);
        ASSERT_FALSE(eng::Log::contains("rew given"));
        run(0.2);
        const bool given = eng::Log::contains("rew given");
        EXPECT_EQ(ui->levelRewardPanel->alpha == 1.0f, given);
        EXPECT_EQ(ui->levelRewardPanel->blocksRaycasts, given);
        rewards += given ? 1 : 0;
    }
    // The limits are 30 and 90 out of 120. An even draw averages 60 with a deviation of about 5.5,
    // so the range is wide, and the fixed seeds make the result repeatable.
    EXPECT_GT(rewards, kRuns / 4);
    EXPECT_LT(rewards, kRuns * 3 / 4);
}

TEST_F(GameManagerLevelModeTest, WinAtTheLargestLevelNumberDoesNotOverflow) {
    GameConfiguration::SetIntegerGameKeyValue("mss_num", 2);
    // There is no next level number to move to, since adding one would overflow. The selection
    // stays at the largest int, and the unlock key is built from that same number.
    GameConfiguration::SetIntegerGameKeyValue("lvlSelected", std::numeric_limits<int>::max());
    build();
    startPlay();
    gm->setMissionCompleted();
    EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue("lvlSelected"), std::numeric_limits<int>::max());
    EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue("lvlstaus2" + std::to_string(std::numeric_limits<int>::max())), 1);
}

TEST_F(GameManagerLevelModeTest, ThirdPersonEndsWithTheControlsBack) {
    build();
    auto& body = world->createObject("Body");
    auto& cam = world->createObject("Cam");
    gm->thirdPersonModel = &body;
    gm->thirdPersonCam = &cam;
    // Hidden first to show that returning to first person restores the controls as well as
    // switching off the third-person model and camera.
    gm->controlsUI->setActive(false);
    gm->EnableFirstPerson();
    EXPECT_FALSE(body.activeSelf());
    EXPECT_FALSE(cam.activeSelf());
    EXPECT_TRUE(gm->controlsUI->activeSelf());
}

TEST_F(GameManagerLevelModeTest, UseButtonShowsAndTakesItsSprite) {
    build();
    auto& btn = world->createObject("Use");
    auto& img = btn.addComponent<eng::Image>();
    gm->useBtn = &btn;
    gm->SetUseButton(false);
    EXPECT_FALSE(btn.activeSelf());
    gm->SetUseButton(true);
    // The sprite goes to the Image component on the button object, so useBtn must point at an
    // object that has one for the change to show.
    gm->SetUseButtonSprite("weaponSprite");
    EXPECT_TRUE(btn.activeSelf());
    EXPECT_EQ(img.sprite, "weaponSprite");
}

TEST_F(GameManagerLevelModeTest, ControllerWithoutSceneLinksDoesNotCrash) {
    // build() is skipped on purpose, so none of the controller's scene links are assigned here.
    // The test passes mainly by reaching its end: each handler has to tolerate missing objects.
    auto& go = world->createObject("Bare");
    auto& bare = go.addComponent<GameManagerLevelMode>();
    for (int i = 0; i < 3; ++i) world->step(kFrame);
    // Comes first because creation froze time, and this call sets it running again for the wait
    // further down.
    bare.startMissionOnClick();
    bare.onFireBtnDown();
    bare.onFireBtnUp();
    bare.selectBomb(1);
    bare.Zooming();
    bare.selectSecondaryGun();
    bare.detotanteBomb();
    bare.plantBombOnClick();
    bare.CustomFlashBang();
    bare.hitEnemy(1, nullptr, {});
    bare.setMissionCompleted();
    // Long enough to pass both the 2 s win panel and the later reward step, so the delayed parts
    // of the win also run without their UI objects.
    run(4.0);
    bare.FInalCompleteCall();
    bare.doubleRewardOnClick();
    EXPECT_EQ(bare.GetRandomEnemy(), nullptr);
}

}  // namespace
}  // namespace lmtest
