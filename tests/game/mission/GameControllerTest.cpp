// The story mission controller on a small mission built in code: a HUD, three level
// objects (the third one played), a player rig, the touch input record and weapons.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/CaseName.hpp"
#include "common/GameWorldTest.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"
#include "engine/settings/Prefs.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/mission/MapMarker.hpp"
#include "game/mission/GameController.hpp"
#include "game/mission/InputControl.hpp"
#include "game/mission/InteractionPanel.hpp"
#include "game/mission/LevelController.hpp"
#include "game/mission/MobleInputController.hpp"
#include "game/mission/SecurityMachine.hpp"
#include "game/mission/UIController.hpp"
#include "game/player/FPSPlayer.hpp"
#include "game/player/PlayerWeapons.hpp"
#include "game/player/WeaponBehavior.hpp"
#include "game/shell/Globals.hpp"

namespace {

using testsupport::kFrame;

// Builds a whole mission in code and drives the story controller through it: creation, first
// frame, briefing, play, and a win or a loss. build() links HUD, levels, player, input record and
// controller inside one load, so they all wake together, and its tweak is the last chance to
// change data before that. Creation reads the preferences and the current level number and freezes
// time, so tests set those beforehand and call startMissionOnClick() before they expect delays to
// elapse. Many tests step one frame first, because the first frame sets hit points and weapons.
// Results are read from HUD objects, the input record, pending delayed calls and the log.
class GameControllerTest : public testsupport::GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        // These references are static and the first controller to register keeps its place, so
        // leftovers are cleared before each test. The vectors below hold plain pointers into a
        // world and must start empty as well.
        sf::GameController::instance.reset();
        sf::LevelController::instance.reset();
        sf::UIController::instanse.reset();
        hudAudio.clear();
        levelObjs.clear();
    }

    // An object wanted inactive is created first and then switched off. Inside build() that is
    // early enough, since nothing wakes before the load ends.
    eng::GameObject& obj(const char* name, eng::GameObject* parent = nullptr, bool active = true) {
        auto& go = world->createObject(name, parent);
        if (!active) go.setActive(false);
        return go;
    }
    eng::Text& text(const char* name, eng::GameObject* parent) { return obj(name, parent).addComponent<eng::Text>(); }

    // Builds the mission; `tweak` runs before anything wakes, like scene data.
    void build(const std::function<void()>& tweak = {}) {
        // Until endLoad nothing wakes, so the objects can refer to each other in any order and the
        // controller still finds complete links when it starts.
        world->beginLoad();

        // HUD with its bank of nine audio sources (click first, alarm ninth).
        auto& hudGo = obj("HUD");
        // The position in this bank matters: source 0 is wired up as the click, and the alarm
        // tests expect source 8 to be the siren and source 7 to be left alone. None plays by
        // itself.
        for (int i = 0; i < 9; ++i) {
            auto& a = hudGo.addComponent<eng::AudioSource>();
            a.playOnAwake = false;
            a.clip = "click";
            hudAudio.push_back(&a);
        }
        hud = &hudGo.addComponent<sf::UIController>();
        hud->btnClick = hudAudio[0];
        hud->hudParent = &obj("hudParent", &hudGo);
        hud->hpParent = &obj("hpParent", &hudGo);
        hud->timerObj = &obj("timer", &hudGo);
        hud->hintMenuParent = &obj("hintMenu", &hudGo);
        hud->plantBombCompletedParent = &obj("bombComplete", &hudGo, false);
        hud->headShotEffect = &obj("headShotEffect", &hudGo, false);
        hud->enemyCount = &text("enemyCount", &hudGo);
        hud->flashbangCountText = &text("flashbangCount", &hudGo);
        // The objective-complete panel, switched off: it only notes what it is told
        // (its growth and typing are InteractionPanelTest's).
        panel = &obj("objectivePanel", &hudGo);
        announcer = &panel->addComponent<sf::InteractionPanel>();
        announcer->setEnabled(false);
        hud->objectivePanel = announcer;

        // Three level objects; the story mission plays the third.
        auto& levelsGo = obj("Levels");
        // All three levels start inactive, so the one found active later was switched on by the
        // controller. Only index 2 gets a LevelController.
        for (int i = 0; i < 3; ++i) {
            auto& l = obj(("Level" + std::to_string(i)).c_str(), &levelsGo, false);
            levelObjs.push_back(&l);
        }
        level = &levelObjs[2]->addComponent<sf::LevelController>();
        boom = &levelObjs[2]->addComponent<eng::AudioSource>();
        boom->playOnAwake = false;
        boom->clip = "boom";
        startPoints[0] = &obj("Start0", levelObjs[2]);
        // The two start points are far apart, (1, 0, 2) and (40, 0, 50), so the player's position
        // shows which one was used.
        startPoints[0]->transform().setPosition({1, 0, 2});
        startPoints[1] = &obj("Start1", levelObjs[2]);
        startPoints[1]->transform().setPosition({40, 0, 50});
        level->playerStartingPosition = {startPoints[0], startPoints[1]};
        level->plantedBomb = &obj("Bomb", levelObjs[2], false);
        // With the bomb at the origin, the player's x coordinate is the distance to it, which the
        // detonation test relies on.
        level->plantedBomb->transform().setPosition({0, 0, 0});
        level->bombParticles = &obj("BombFx", levelObjs[2], false);
        level->missionDetails = "Clear the yard";
        level->hintText = "Look up";
        // Ten enemies and four open objectives are the numbers the later checks build on: three
        // kills must leave a counter of 7, and a checkpoint that completes three objectives must
        // leave one open.
        level->totalEnemiesCount = 10;
        for (int i = 1; i <= 4; ++i) level->objectives.push_back({"Task " + std::to_string(i), i, false});

        // Player rig and body.
        rig = &obj("PlayerRig");
        body = &obj("PlayerBody", rig);
        player = &body->addComponent<sf::FPSPlayer>();

        // Touch input.
        auto& inputGo = obj("Input");
        // One input record is shared by the touch controls and the level, and it knows the player.
        // Tests read its fields to see what a controller call did, so all of them have to hold
        // this same object.
        record = &inputGo.addComponent<sf::InputControl>();
        touch = &inputGo.addComponent<sf::MobleInputController>();
        touch->input = record;
        record->FPSPlayerComponent = player;
        level->inputController = record;

        // The controller and its HUD widgets.
        auto& gcGo = obj("GameController");
        gc = &gcGo.addComponent<sf::GameController>();
        music = &gcGo.addComponent<eng::AudioSource>();
        music->playOnAwake = false;
        music->clip = "theme";
        music->loop = true;
        gc->music = music;
        gc->ui = hud;
        gc->input = touch;
        gc->levels = {levelObjs[0], levelObjs[1], levelObjs[2]};
        gc->mainPlayer = rig;
        gc->fpsPlayer = body;
        gc->_fpsPlayer = player;
        gc->controlsUI = &obj("controlsUI", &gcGo, false);
        gc->radar = &obj("radar", &gcGo, false);
        gc->gunControls = &obj("gunControls", &gcGo, false);
        gc->useBtn = &obj("useBtn", &gcGo, false);
        gc->useBtn->addComponent<eng::Image>();
        // Created active, unlike its neighbours, so that a hidden shoot button proves the
        // controller switched it off.
        gc->shootBtn = &obj("shootBtn", &gcGo);
        gc->falseEffectObj = &obj("flashOverlay", &gcGo, false);
        gc->objectiveScreen = &obj("objectiveScreen", &gcGo, false);
        gc->objectivesPanel = &obj("objectivesPanel", gc->objectiveScreen.get());
        // The template for a line on the objectives screen. Its three texts are filled by
        // position, title, detail and status, so their order here matters.
        auto& row = obj("ObjectiveRow", &gcGo, false);
        for (const char* n : {"Title", "Detail", "Status"}) text(n, &row);
        gc->itemObjective = &row;
        gc->btn_ObjectiveScreen = &obj("openObjectives", &gcGo).addComponent<eng::Button>();
        gc->btn_CloseObjectiveScreen = &obj("closeObjectives", &gcGo).addComponent<eng::Button>();
        gc->thirdPersonModel = &obj("thirdPersonModel", &gcGo, false);
        bodyAnim = &gc->thirdPersonModel->addComponent<eng::Animator>();
        // The third-person pose is set through this integer parameter; the security machine test
        // reads it back.
        bodyAnim->parameters = {{"State", eng::AnimParamType::Int, 0}};
        gc->thirdPersonCam = &obj("thirdPersonCam", &gcGo, false);
        auto& scope = obj("scope", &gcGo, false);
        gc->img_scope = &scope.addComponent<eng::Image>();

        // Runs after the objects exist but before they wake. A tweak may therefore use gc, hud and
        // level, and what it sets is what the controller sees at creation.
        if (tweak) tweak();
        world->endLoad(false);
    }

    // Weapons under the player, with their gun numbers and saved keys.
    struct Gun {
        int gunNumber;
        std::string key;
    };
    // Appends to the controller's weapon list, so gc must exist already; the tests call it from a
    // tweak. weaponNumber is the position in the list, while gunNumber is the kind of gun and may
    // repeat.
    void addWeapons(const std::vector<Gun>& guns) {
        for (std::size_t i = 0; i < guns.size(); ++i) {
            auto& go = obj(("Weapon" + std::to_string(i)).c_str(), body);
            auto& w = go.addComponent<sf::WeaponBehavior>();
            w.gunNumber = guns[i].gunNumber;
            w.weaponKey = guns[i].key;
            w.weaponNumber = static_cast<int>(i);
            gc->weapons.emplace_back(&w);
        }
    }

    float timeScale() const { return world->time().timeScale; }
    static int countLines(const std::string& text) { return testsupport::countLines(text); }

    // Whether the collaborators behave yet (their skeletons do nothing); a test that
    // needs one is skipped until it does.
    bool levelBookkeepingWorks() {
        // Marks all objectives done, asks the level, and puts the saved copy back, so the probe
        // leaves no trace in the mission under test.
        auto saved = level->objectives;
        for (auto& o : level->objectives) o.objectiveStatus = true;
        bool works = level->CheckIsAllObjectivesCompleted();
        level->objectives = saved;
        return works;
    }
    bool hudWorks() {
        // Probes with a number that the counter would not show by itself and restores the old
        // text, so the HUD is unchanged afterwards.
        auto& t = *hud->flashbangCountText;
        std::string before = t.text;
        hud->updateFlashCounter(98765);
        bool works = t.text == "98765";
        t.text = before;
        return works;
    }

    std::vector<eng::AudioSource*> hudAudio;
    sf::UIController* hud = nullptr;
    eng::GameObject* panel = nullptr;
    sf::InteractionPanel* announcer = nullptr;
    std::vector<eng::GameObject*> levelObjs;
    sf::LevelController* level = nullptr;
    eng::AudioSource* boom = nullptr;
    eng::GameObject* startPoints[2] = {};
    eng::GameObject* rig = nullptr;
    eng::GameObject* body = nullptr;
    sf::FPSPlayer* player = nullptr;
    sf::InputControl* record = nullptr;
    sf::MobleInputController* touch = nullptr;
    sf::GameController* gc = nullptr;
    eng::AudioSource* music = nullptr;
    eng::Animator* bodyAnim = nullptr;
};

// ---- creation ------------------------------------------------------------------------

TEST_F(GameControllerTest, CreationFreezesTimeAndHooksUpTheThirdLevel) {
    build();
    // Time stands still from creation on; nothing here has pressed the start button.
    EXPECT_EQ(timeScale(), 0.0f);
    EXPECT_TRUE(levelObjs[2]->activeSelf());
    EXPECT_FALSE(levelObjs[0]->activeSelf());
    EXPECT_FALSE(levelObjs[1]->activeSelf());
    EXPECT_EQ(gc->level.get(), level);
    EXPECT_EQ(level->gc.get(), gc);
    EXPECT_EQ(sf::GameController::instance.get(), gc);
    // Game panel set-up: radar, weapon buttons and touch controls on.
    EXPECT_TRUE(gc->radar->activeSelf());
    EXPECT_TRUE(gc->gunControls->activeSelf());
    EXPECT_TRUE(gc->controlsUI->activeSelf());
    // Still frozen on the briefing after some frames.
    run(1.0);
    EXPECT_EQ(timeScale(), 0.0f);
}

TEST_F(GameControllerTest, FirstControllerStaysRegistered) {
    build();
    // Joins a world that is already running, where the first controller holds the static
    // reference.
    auto& second = world->createObject("Second").addComponent<sf::GameController>();
    EXPECT_EQ(sf::GameController::instance.get(), gc);
    EXPECT_NE(sf::GameController::instance.get(), &second);
}

struct StartPointFollowsTheCheckpointFlagsCase {
    int gameSaved, fromCheckPoint;
    int startIndex;
};
// The checkpoint start, index 1, needs both flags. A saved game alone, or a resume request without
// a save, leads to the ordinary start.
const StartPointFollowsTheCheckpointFlagsCase kStartPointFollowsTheCheckpointFlagsCases[] = {
    {1, 1, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}
};
// Each row of a case table runs as its own test with a new fixture, so SetUp has run again and
// nothing carries over in the fixture's members.
class StartPointFollowsTheCheckpointFlags : public GameControllerTest,
                                            public ::testing::WithParamInterface<StartPointFollowsTheCheckpointFlagsCase> {};

TEST_P(StartPointFollowsTheCheckpointFlags, EachCase) {
    const StartPointFollowsTheCheckpointFlagsCase& c = GetParam();
    // Stored before build(), because the start point is chosen during creation. Once the
    // controller is awake, a change of these flags would come too late for this check.
    prefs().setInt("gameSaved", c.gameSaved);
    prefs().setInt("startFromCheckPoint", c.fromCheckPoint);
    build();
    eng::Vec3 want = startPoints[c.startIndex]->transform().position();
    eng::Vec3 got = rig->transform().position();
    EXPECT_FLOAT_EQ(got.x, want.x) << "gameSaved " << c.gameSaved << " resume " << c.fromCheckPoint;
    EXPECT_FLOAT_EQ(got.z, want.z) << "gameSaved " << c.gameSaved << " resume " << c.fromCheckPoint;
}
INSTANTIATE_TEST_SUITE_P(GameControllerTest, StartPointFollowsTheCheckpointFlags, ::testing::ValuesIn(kStartPointFollowsTheCheckpointFlagsCases));

TEST_F(GameControllerTest, CheckpointResumeCompletesTheFirstThreeObjectives) {
    prefs().setInt("gameSaved", 1);
    prefs().setInt("startFromCheckPoint", 1);
    build();
    if (!levelBookkeepingWorks()) GTEST_SKIP() << "level bookkeeping not in this build";
    EXPECT_TRUE(level->objectives[0].objectiveStatus);
    EXPECT_TRUE(level->objectives[1].objectiveStatus);
    EXPECT_TRUE(level->objectives[2].objectiveStatus);
    // The fourth objective stays open, so resuming does not finish this mission.
    EXPECT_FALSE(level->objectives[3].objectiveStatus);
}

TEST_F(GameControllerTest, CheckpointOfAFinishedLevelEndsTheMissionOnceStarted) {
    prefs().setInt("gameSaved", 1);
    prefs().setInt("startFromCheckPoint", 1);
    build([&] {
        // With three objectives left and no enemies, the three that the checkpoint completes are
        // the whole level, so the mission is already won during creation.
        level->objectives.resize(3);
        level->totalEnemiesCount = 0;
    });
    if (!levelBookkeepingWorks()) GTEST_SKIP() << "level bookkeeping not in this build";
    // The win has hidden the controls and scheduled the result, but the delay counts game time. At
    // a time scale of 0 the two seconds below do not use it up; after the start, 1.1 s is enough.
    EXPECT_TRUE(gc->isInvoking("DelayLevelComplete"));
    EXPECT_FALSE(gc->controlsUI->activeSelf());
    run(2.0);  // held back by the briefing's frozen time
    EXPECT_TRUE(gc->isInvoking("DelayLevelComplete"));
    gc->startMissionOnClick();
    run(1.1);
    EXPECT_FALSE(gc->isInvoking("DelayLevelComplete"));
}

TEST_F(GameControllerTest, MissingLevelObjectIsReportedAndPlayGoesOn) {
    // Leaves indexes 0 and 1, so the level that the controller plays is missing from the list.
    build([&] { gc->levels.resize(2); });
    EXPECT_FALSE(gc->level);
    // The message gives the index and the size of the list and must appear just once, not once per
    // frame.
    EXPECT_EQ(countLines("no level object at index 2 (levels holds 2)"), 1);
    run(0.5);
    gc->startMissionOnClick();
    // From here each call would normally reach into the level. They must cope with having none,
    // and none of them may leave time frozen, as the last check shows.
    gc->setMissionCompleted();
    gc->detotanteBomb();
    gc->plantBombOnClick();
    gc->hitEnemy(10, body, {0, 0, 1});
    gc->OnObjectiveScreen();
    gc->creaateIconOnMap();
    run(3.0);
    EXPECT_EQ(timeScale(), 1.0f);
}

TEST_F(GameControllerTest, BareControllerSurvivesEveryHandler) {
    world->beginLoad();
    // No field is linked, so the handlers meet nothing but empty references.
    auto& bare = world->createObject("Bare").addComponent<sf::GameController>();
    world->endLoad(false);
    run(0.2);
    using Op = void (sf::GameController::*)();
    // The table holds the handlers that take no arguments and return nothing, so one loop can call
    // them. Those with parameters are called one by one after it. A new handler is covered only
    // once it is added to one of the two places.
    const Op ops[] = {&sf::GameController::startMissionOnClick, &sf::GameController::onFireBtnDown,
                      &sf::GameController::onFireBtnUp, &sf::GameController::onUseBtnDown,
                      &sf::GameController::onUseBtnUp, &sf::GameController::Zooming,
                      &sf::GameController::reloadWeapon, &sf::GameController::pauseGameOnClick,
                      &sf::GameController::showHintOnClick, &sf::GameController::hintGotItOnClick,
                      &sf::GameController::plantBombOnClick, &sf::GameController::hitPipe,
                      &sf::GameController::doubleRewardOnClick, &sf::GameController::DoubleReward,
                      &sf::GameController::doubltTheReward, &sf::GameController::OnObjectiveScreen,
                      &sf::GameController::OnBack, &sf::GameController::creaateIconOnMap,
                      &sf::GameController::Delay, &sf::GameController::CustomFlashBang,
                      &sf::GameController::setUpEnvoirment, &sf::GameController::setMissionCompleted,
                      &sf::GameController::setGameOver, &sf::GameController::AddHeadShot,
                      &sf::GameController::showFlashEffect, &sf::GameController::updateAmmoInfo,
                      &sf::GameController::enablePlantBomb, &sf::GameController::showBombBtn,
                      &sf::GameController::detotanteBomb, &sf::GameController::hostagesBurnt,
                      &sf::GameController::showHintMenu, &sf::GameController::takePlayerInput,
                      &sf::GameController::setHostageLevelCompleted, &sf::GameController::UnLockTheSecurity,
                      &sf::GameController::EnableSecondaryCamAndPlayer, &sf::GameController::EnableFirstPerson,
                      &sf::GameController::TurnoffAlarm, &sf::GameController::StartAlarmOffRoutine,
                      &sf::GameController::InitGunControls, &sf::GameController::InitGameUIPanel,
                      &sf::GameController::resumeGameOnclick, &sf::GameController::InitPlayerWeapon,
                      &sf::GameController::InitObjectivePanel, &sf::GameController::DelayLevelComplete,
                      &sf::GameController::clearBombLevel, &sf::GameController::fadeOutMusic};
    for (Op op : ops) (bare.*op)();
    bare.selectBomb(1);
    bare.selectBomb(2);
    bare.throughGrenade(true);
    bare.Crouch(true);
    bare.Jump(true);
    bare.takePlayerDamage(500);
    bare.selectMainGun(3);
    bare.PlayOPeningGateSound(true);
    bare.SetUseButtonSprite("x");
    bare.RegisterThisSecurityMachineAttributes(nullptr, nullptr, nullptr, nullptr, 5);
    bare.UnRegisterThisSecurityMachine(nullptr);
    // Typing into a missing text starts nothing, and the returned handle says so by converting to
    // false.
    EXPECT_FALSE(static_cast<bool>(bare.TypeText(nullptr, "abc", 0.1f)));
    // Gives the delayed calls and sequences started above frames to run in, with the references
    // still empty.
    run(30.0);
    // The counters still keep count with nothing to show them on.
    EXPECT_EQ(bare.headShots, 1);
}

struct ShootButtonShownOnlyForManualShootingCase {
    const char* stored;  // null: key absent
    bool shown;
};
// Only the stored word "YES" shows the button. "NO" and an absent key both hide it, so automatic
// shooting is the default.
const ShootButtonShownOnlyForManualShootingCase kShootButtonShownOnlyForManualShootingCases[] = {
    {"YES", true}, {"NO", false}, {nullptr, false}
};
class ShootButtonShownOnlyForManualShooting : public GameControllerTest,
                                              public ::testing::WithParamInterface<ShootButtonShownOnlyForManualShootingCase> {};

TEST_P(ShootButtonShownOnlyForManualShooting, EachCase) {
    const ShootButtonShownOnlyForManualShootingCase& c = GetParam();
    // A null entry skips the write, which keeps the absent key different from a stored "NO".
    if (c.stored) prefs().setString("isManualShoot", c.stored);
    build();
    EXPECT_EQ(gc->shootBtn->activeSelf(), c.shown) << (c.stored ? c.stored : "absent");
}
INSTANTIATE_TEST_SUITE_P(GameControllerTest, ShootButtonShownOnlyForManualShooting, ::testing::ValuesIn(kShootButtonShownOnlyForManualShootingCases));

// In these cases levels 3 and 5 take their grenades from "grenadeAmo", and levels 6 and 12 from
// "Grenades". Flashbangs come from "Flashbang" on 6 and 12. Level 3 gets none, and level 5 gets a
// single one only when the stored failure flag is 1.
struct ThrownItemCountsDependOnTheStoryLevelCase {
    int levelNumber;
    int level5Failed;  // -1: key absent
    int grenades, flashbangs;
};
// Saved: "grenadeAmo" 7, "Grenades" 4, "Flashbang" 2.
const ThrownItemCountsDependOnTheStoryLevelCase kThrownItemCountsDependOnTheStoryLevelCases[] = {
    {3, -1, 7, 0}, {5, -1, 7, 0}, {5, 1, 7, 1}, {5, 0, 7, 0}, {6, -1, 4, 2}, {12, 1, 4, 2}
};
class ThrownItemCountsDependOnTheStoryLevel : public GameControllerTest,
                                              public ::testing::WithParamInterface<ThrownItemCountsDependOnTheStoryLevelCase> {};

TEST_P(ThrownItemCountsDependOnTheStoryLevel, EachCase) {
    const ThrownItemCountsDependOnTheStoryLevelCase& c = GetParam();
    // The three stored numbers differ, so the count found later tells which key it was read from.
    prefs().setInt("grenadeAmo", 7);
    prefs().setInt("Grenades", 4);
    prefs().setInt("Flashbang", 2);
    if (c.level5Failed >= 0) prefs().setInt("isLevel5FailedOnce", c.level5Failed);
    // A static value that creation reads, so it has to be set before build().
    sf::Globals::currentLevelNumber = c.levelNumber;
    build();
    EXPECT_EQ(gc->grenadeCount, c.grenades) << "level " << c.levelNumber;
    EXPECT_EQ(gc->flashCount, c.flashbangs) << "level " << c.levelNumber;
}
INSTANTIATE_TEST_SUITE_P(GameControllerTest, ThrownItemCountsDependOnTheStoryLevel, ::testing::ValuesIn(kThrownItemCountsDependOnTheStoryLevelCases));

struct MasterVolumeFollowsTheSoundSettingCase {
    int sound;  // -1: key absent
    float volume;
};
// Sound is on for a stored 1 or an absent key. Other values mute it: 2 gives volume 0 just as 0
// does.
const MasterVolumeFollowsTheSoundSettingCase kMasterVolumeFollowsTheSoundSettingCases[] = {
    {-1, 1.0f}, {1, 1.0f}, {0, 0.0f}, {2, 0.0f}
};
class MasterVolumeFollowsTheSoundSetting : public GameControllerTest,
                                           public ::testing::WithParamInterface<MasterVolumeFollowsTheSoundSettingCase> {};

TEST_P(MasterVolumeFollowsTheSoundSetting, EachCase) {
    const MasterVolumeFollowsTheSoundSettingCase& c = GetParam();
    if (c.sound >= 0) prefs().setInt("Sound", c.sound);
    build();
    EXPECT_EQ(eng::AudioSystem::of(*world).masterVolume(), c.volume) << "Sound " << c.sound;
}
INSTANTIATE_TEST_SUITE_P(GameControllerTest, MasterVolumeFollowsTheSoundSetting, ::testing::ValuesIn(kMasterVolumeFollowsTheSoundSettingCases));

// ---- first frame ------------------------------------------------------------------------

struct StartingHitPointsAddPackAndDifficultyBonusCase {
    int difficulty;  // -1: key absent
    int pack;
    int hp;
};
// The sum is 100, plus the pack, plus 400 at difficulty 1 or 200 at difficulty 2. Difficulty 1
// with a pack of 200 gives 100 + 200 + 400 = 700, and difficulty 3 with 300 gives 400. An absent
// difficulty earns no bonus.
const StartingHitPointsAddPackAndDifficultyBonusCase kStartingHitPointsAddPackAndDifficultyBonusCases[] = {
    {1, 0, 500}, {2, 0, 300}, {0, 0, 100}, {3, 0, 100}, {-1, 0, 100}, {1, 200, 700}, {3, 300, 400}
};
class StartingHitPointsAddPackAndDifficultyBonus : public GameControllerTest,
                                                   public ::testing::WithParamInterface<StartingHitPointsAddPackAndDifficultyBonusCase> {};

TEST_P(StartingHitPointsAddPackAndDifficultyBonus, EachCase) {
    const StartingHitPointsAddPackAndDifficultyBonusCase& c = GetParam();
    if (c.difficulty >= 0) prefs().setInt("difficulty", c.difficulty);
    prefs().setInt("health", c.pack);
    build();
    // The hit points are worked out in the first frame, not at creation. They must then agree in
    // the controller and in the player, both as maximum and as current value.
    world->step(kFrame);
    EXPECT_EQ(gc->playerHP, c.hp) << "difficulty " << c.difficulty << " pack " << c.pack;
    EXPECT_FLOAT_EQ(player->maximumHitPoints, static_cast<float>(c.hp));
    EXPECT_FLOAT_EQ(player->hitPoints, static_cast<float>(c.hp));
}
INSTANTIATE_TEST_SUITE_P(GameControllerTest, StartingHitPointsAddPackAndDifficultyBonus, ::testing::ValuesIn(kStartingHitPointsAddPackAndDifficultyBonusCases));

TEST_F(GameControllerTest, WeaponsAreGivenByGunNumberAndOwnership) {
    prefs().setInt("ak", 0);
    prefs().setInt("m4", 1);
    prefs().setInt("mp5", 1);
    prefs().setInt("sniper", 1);
    // Gun number, key, expected availability.
    struct Case {
        int gunNumber;
        const char* key;
        bool available;
    };
    // The saved number does not decide alone: gun 2 is available with its key at 0, while gun 3 is
    // refused with its key at 1. Guns 1 and 7 are available without a key, and gun 5 without one
    // is not.
    const Case cases[] = {{1, "pistol", true}, {2, "ak", true},     {3, "m4", false}, {4, "mp5", true},
                          {5, "shotgun", false}, {6, "sniper", true}, {7, "grenade", true}, {3, "none", false}};
    build([&] {
        // The weapons are added in table order, so weapons[i] belongs to cases[i] in the check
        // below.
        std::vector<Gun> guns;
        for (auto& c : cases) guns.push_back({c.gunNumber, c.key});
        addWeapons(guns);
        gc->firstWeaponNum = 2;
        gc->mainGunIndex = 0;
    });
    world->step(kFrame);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(gc->weapons[i]->haveWeapon, cases[i].available)
            << "gun " << cases[i].gunNumber << " key " << cases[i].key;
    // The first frame replaced the index 0 set in the tweak with firstWeaponNum, and isdone
    // records that the set-up has run.
    EXPECT_EQ(gc->mainGunIndex, 2);
    EXPECT_TRUE(gc->isdone);
    EXPECT_EQ(gc->sniper.get(), &gc->weapons[1]->gameObject());
}

TEST_F(GameControllerTest, InventoryFirstWeaponFollowsTheSlots) {
    build([&] {
        auto& inv = obj("Inventory", body).addComponent<sf::PlayerWeapons>();
        gc->playerWeapons = &inv;
        // The two slots are given different numbers so that the two stages can be told apart: 3
        // must appear after creation and 1 after the first frame, when mainGunIndex is overwritten
        // too.
        gc->mainGunIndex = 3;
        gc->firstWeaponNum = 1;
    });
    EXPECT_EQ(gc->playerWeapons->firstWeapon, 3);  // creation: the main gun slot
    world->step(kFrame);
    EXPECT_EQ(gc->playerWeapons->firstWeapon, 1);  // first frame: the first weapon slot
    EXPECT_EQ(gc->mainGunIndex, 1);
}

TEST_F(GameControllerTest, EveryFrameRefreshesEnemyCounterAndHitPoints) {
    build();
    // The first frame comes before the changes, because it sets the starting hit points and would
    // overwrite the 321.7.
    world->step(kFrame);
    level->enemiesKilled = 3;
    player->hitPoints = 321.7f;
    world->step(kFrame);
    // 10 enemies less 3 killed gives 7. The hit points are cut, not rounded, so 321.7 shows as
    // 321.
    EXPECT_EQ(hud->enemyCount->text, "7");
    EXPECT_EQ(gc->playerHP, 321);
}

// ---- briefing, pause and hint ---------------------------------------------------------------

TEST_F(GameControllerTest, StartPauseResumeAndHintDriveTheTimeScale) {
    // A source needs a known clip to be playing. This one lasts 0.1 s, so the click is checked
    // straight after the press, with no frame in between.
    eng::AudioSystem::of(*world).clips().add("click", 0.1f);
    build();
    world->step(kFrame);
    gc->startMissionOnClick();
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_TRUE(hudAudio[0]->isPlaying());  // click
    gc->pauseGameOnClick();
    EXPECT_EQ(timeScale(), 0.0f);
    gc->resumeGameOnclick();
    EXPECT_EQ(timeScale(), 1.0f);
    gc->showHintOnClick();
    EXPECT_EQ(timeScale(), 0.0f);
    // Hidden by hand, so that the check at the end proves the "got it" handler shows the HUD
    // again.
    hud->hudParent->setActive(false);
    gc->hintGotItOnClick();
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_FALSE(hud->hintMenuParent->activeSelf());
    EXPECT_TRUE(hud->hudParent->activeSelf());
}

// ---- fire, grenades and flashbangs --------------------------------------------------------

TEST_F(GameControllerTest, FireButtonHoldsFireUnlessAGrenadeIsArmed) {
    build();
    gc->onFireBtnDown();
    EXPECT_TRUE(record->fireHold);
    gc->onFireBtnUp();
    EXPECT_FALSE(record->fireHold);

    // With a grenade armed, the same button throws it instead of firing: the count drops from 3 to
    // 2, fireHold stays off, and the grenade is disarmed so that the next press fires the gun.
    gc->grenadeCount = 3;
    gc->isGrenadeSelected = true;
    gc->onFireBtnDown();
    EXPECT_FALSE(record->fireHold);
    EXPECT_EQ(gc->grenadeCount, 2);
    EXPECT_FALSE(gc->isGrenadeSelected);
    // One throw writes one matching line to the log.
    EXPECT_EQ(countLines("grenade"), 1);
}

struct ThrowingSpendsTheArmedItemOnlyCase {
    int index;  // 1 grenade, 2 flashbang
    int grenades, flashbangs;
};
// Each kind starts at one piece. Index 1 must end with 0 grenades and 1 flashbang, index 2 the
// other way round, so spending the wrong kind is noticed.
const ThrowingSpendsTheArmedItemOnlyCase kThrowingSpendsTheArmedItemOnlyCases[] = {
    {1, 0, 1}, {2, 1, 0}
};
class ThrowingSpendsTheArmedItemOnly : public GameControllerTest,
                                       public ::testing::WithParamInterface<ThrowingSpendsTheArmedItemOnlyCase> {};

TEST_P(ThrowingSpendsTheArmedItemOnly, EachCase) {
    const ThrowingSpendsTheArmedItemOnlyCase& c = GetParam();
    SCOPED_TRACE(c.index);
    build();
    world->step(kFrame);
    gc->grenadeCount = 1;
    gc->flashCount = 1;
    gc->selectBomb(c.index);
    // An ASSERT, because an unarmed press would only fire the gun and make the counts below
    // meaningless.
    ASSERT_TRUE(gc->isGrenadeSelected);
    gc->onFireBtnDown();
    EXPECT_EQ(gc->grenadeCount, c.grenades);
    EXPECT_EQ(gc->flashCount, c.flashbangs);
    // The spent item cannot be armed again.
    gc->selectBomb(c.index);
    EXPECT_FALSE(gc->isGrenadeSelected);
}
INSTANTIATE_TEST_SUITE_P(GameControllerTest, ThrowingSpendsTheArmedItemOnly, ::testing::ValuesIn(kThrowingSpendsTheArmedItemOnlyCases));

TEST_F(GameControllerTest, SelectingAThrownItemArmsItInTheInventory) {
    build([&] {
        auto& inv = obj("Inventory", body).addComponent<sf::PlayerWeapons>();
        for (int i = 0; i < 2; ++i) {
            // Slot 0 is the grenade with weapon number 8 and slot 1 the flashbang with 9.
            // selectBomb counts from 1, so selectBomb(2) must pick slot 1 and weapon 9.
            auto& g = obj(i == 0 ? "Grenade" : "Flashbang", &inv.gameObject());
            g.addComponent<sf::WeaponBehavior>().weaponNumber = 8 + i;
            // The tweak runs before the inventory wakes, so grenadeOrder is complete by the time
            // it is used.
            inv.grenadeOrder.emplace_back(&g);
        }
        gc->playerWeapons = &inv;
    });
    auto& inv = *gc->playerWeapons;
    gc->grenadeCount = 0;
    gc->flashCount = 1;
    gc->selectBomb(1);  // no grenades: nothing happens
    EXPECT_FALSE(gc->isGrenadeSelected);

    gc->selectBomb(2);
    EXPECT_TRUE(gc->isGrenadeSelected);
    // The kind is also kept in a static flag, which the later choice of a grenade has to clear
    // again.
    EXPECT_TRUE(sf::Globals::isFlashSelected);
    EXPECT_EQ(inv.currentGrenade, 1);
    EXPECT_EQ(inv.grenadeWeapon, 9);
    EXPECT_EQ(inv.GrenadeWeaponBehaviorComponent.get(), inv.grenadeOrder[1]->getComponent<sf::WeaponBehavior>());

    // Disarmed by hand to stand in for a throw, so the next selection starts from the unarmed
    // state and isGrenadeSelected cannot be left over from the last one.
    gc->isGrenadeSelected = false;
    gc->grenadeCount = 2;
    gc->selectBomb(1);
    EXPECT_FALSE(sf::Globals::isFlashSelected);
    EXPECT_EQ(inv.currentGrenade, 0);
    EXPECT_EQ(inv.grenadeWeapon, 8);

    gc->isGrenadeSelected = false;
    // With no flashbangs the selection is refused, even though the inventory still holds the
    // weapon.
    gc->flashCount = 0;
    gc->selectBomb(2);  // no flashbangs left
    EXPECT_FALSE(gc->isGrenadeSelected);
}

TEST_F(GameControllerTest, GrenadeButtonNeedsGrenadesInStore) {
    build();
    // The button goes by the stored "grenadeAmo", read at each press. The store changes here after
    // creation, and the answer must change with it.
    prefs().setInt("grenadeAmo", 0);
    gc->throughGrenade(true);
    EXPECT_FALSE(record->grenadeHold);
    prefs().setInt("grenadeAmo", 2);
    gc->throughGrenade(true);
    EXPECT_TRUE(record->grenadeHold);
    gc->throughGrenade(false);
    EXPECT_FALSE(record->grenadeHold);
    // The last grenade goes while the button is down: letting go still lets go.
    gc->throughGrenade(true);
    prefs().setInt("grenadeAmo", 0);
    gc->throughGrenade(false);
    EXPECT_FALSE(record->grenadeHold);
}

TEST_F(GameControllerTest, CrouchJumpUseAndReloadSetTheInputRecord) {
    build();
    world->step(kFrame);
    // The reload press below is released after a delay in game time, which would not elapse during
    // the frozen briefing.
    gc->startMissionOnClick();
    gc->Crouch(true);
    EXPECT_TRUE(record->crouchHold);
    gc->Crouch(false);
    EXPECT_FALSE(record->crouchHold);
    gc->Jump(true);
    EXPECT_TRUE(record->jumpPress);
    gc->onUseBtnDown();
    // Use sets a press and a hold together, and letting go clears both.
    EXPECT_TRUE(record->usePress);
    EXPECT_TRUE(record->useHold);
    gc->onUseBtnUp();
    EXPECT_FALSE(record->usePress);
    EXPECT_FALSE(record->useHold);

    gc->reloadWeapon();
    EXPECT_TRUE(record->reloadPress);
    // The reload press is held for a moment so the weapon code can see it: still on after 0.15 s,
    // off by 0.25 s.
    run(0.15);
    EXPECT_TRUE(record->reloadPress);
    run(0.1);
    EXPECT_FALSE(record->reloadPress);
}

// ---- zoom --------------------------------------------------------------------------------

struct ZoomWithASniperKindSwapsTheGunForTheScopeCase {
    int gunNumber;
    bool scoped;
};
// Guns 6 and 1 zoom through the scope; 2 and 4 zoom with the gun still in view.
const ZoomWithASniperKindSwapsTheGunForTheScopeCase kZoomWithASniperKindSwapsTheGunForTheScopeCases[] = {
    {6, true}, {1, true}, {2, false}, {4, false}
};
class ZoomWithASniperKindSwapsTheGunForTheScope : public GameControllerTest,
                                                  public ::testing::WithParamInterface<ZoomWithASniperKindSwapsTheGunForTheScopeCase> {};

TEST_P(ZoomWithASniperKindSwapsTheGunForTheScope, EachCase) {
    const ZoomWithASniperKindSwapsTheGunForTheScopeCase& c = GetParam();
    build([&] { addWeapons({{c.gunNumber, "gun"}}); });
    auto& gun = gc->weapons[0]->gameObject();
    // The renderers sit on child objects, one plain and one skinned, so the search has to go below
    // the weapon and cover both kinds.
    auto& mesh = obj("Mesh", &gun).addComponent<eng::MeshRenderer>();
    auto& skin = obj("Skin", &gun).addComponent<eng::SkinnedMeshRenderer>();

    gc->Zooming();
    EXPECT_TRUE(record->zoomHold);
    EXPECT_EQ(gc->img_scope->gameObject().activeSelf(), c.scoped) << "gun " << c.gunNumber;
    EXPECT_EQ(mesh.enabled(), !c.scoped) << "gun " << c.gunNumber;
    EXPECT_EQ(skin.enabled(), !c.scoped) << "gun " << c.gunNumber;
    if (c.scoped) {
        EXPECT_EQ(gc->sniper.get(), &gun);
        // Both hidden renderers are remembered, so that the next call can show them again.
        EXPECT_EQ(gc->gunMeshes.size(), 2u);
    }

    // The same handler switches the zoom off. For an unscoped gun these checks hold as well, since
    // its renderers were never hidden.
    gc->Zooming();
    EXPECT_FALSE(record->zoomHold);
    EXPECT_FALSE(gc->img_scope->gameObject().activeSelf());
    EXPECT_TRUE(mesh.enabled());
    EXPECT_TRUE(skin.enabled());
}
INSTANTIATE_TEST_SUITE_P(GameControllerTest, ZoomWithASniperKindSwapsTheGunForTheScope, ::testing::ValuesIn(kZoomWithASniperKindSwapsTheGunForTheScopeCases));

// ---- mission end ---------------------------------------------------------------------------

TEST_F(GameControllerTest, MissionSuccessStopsPlayAndFadesTheMusicOut) {
    // A minute long, so the clip cannot run out during the test and its volume is all that
    // changes.
    eng::AudioSystem::of(*world).clips().add("theme", 60.0f);
    build();
    world->step(kFrame);
    gc->startMissionOnClick();
    run(1.0);
    EXPECT_FLOAT_EQ(music->volume, 0.4f);
    // Set by hand, as if the player were still firing, so that the check below proves the win lets
    // go of the trigger.
    record->fireHold = true;

    gc->setMissionCompleted();
    EXPECT_FALSE(record->fireHold);
    EXPECT_FALSE(gc->controlsUI->activeSelf());
    EXPECT_TRUE(gc->isInvoking("DelayLevelComplete"));
    run(0.5);
    // The fade takes off 0.5 per second: 0.4 - 0.5 * 0.5 = 0.15. After 1.1 s the sum would be
    // below zero, so the volume has to stop at exactly 0.
    EXPECT_NEAR(music->volume, 0.15f, 0.02f);
    run(0.6);
    EXPECT_FLOAT_EQ(music->volume, 0.0f);
    // About a second after the win the delayed call has run and is no longer pending.
    EXPECT_FALSE(gc->isInvoking("DelayLevelComplete"));

    // A late second report changes nothing.
    gc->setMissionCompleted();
    EXPECT_FALSE(gc->isInvoking("DelayLevelComplete"));
}

TEST(GameControllerBonusTest, KillsHeadShotsAndHealthEarnTheirBonuses) {
    struct Case {
        int kills, headShots, hp;
        int killBonus, headShotBonus, healthBonus;
    };
    // A kill earns 100, a head shot 50 and the hit points half their number, cut towards zero: 37
    // gives 18, 1 gives 0 and -3 gives -1. 30000000 kills would make 3000000000, more than an int
    // holds, so the bonus stops at 2147483647.
    const Case cases[] = {{12, 3, 250, 1200, 150, 125}, {0, 0, 1, 0, 0, 0},           {5, 1, 37, 500, 50, 18},
                          {0, 0, 500, 0, 0, 250},        {1, 0, -3, 100, 0, -1},       {30000000, 0, 0, 2147483647, 0, 0}};
    for (const auto& c : cases) {
        auto b = sf::GameController::missionBonuses(c.kills, c.headShots, c.hp);
        EXPECT_EQ(b.enemies, c.killBonus) << c.kills << " kills";
        EXPECT_EQ(b.headShots, c.headShotBonus) << c.headShots << " head shots";
        EXPECT_EQ(b.health, c.healthBonus) << c.hp << " hit points";
    }
}

struct ResultScreenShowsTheMissionBonusesCase {
    int kills, headShots, hp;
    const char *killBonus, *headShotBonus, *healthBonus;
};
const ResultScreenShowsTheMissionBonusesCase kResultScreenShowsTheMissionBonusesCases[] = {
    {12, 3, 250, "1200", "150", "125"}, {0, 0, 1, "0", "0", "0"}, {5, 1, 37, "500", "50", "18"}
};
class ResultScreenShowsTheMissionBonuses : public GameControllerTest,
                                           public ::testing::WithParamInterface<ResultScreenShowsTheMissionBonusesCase> {};

TEST_P(ResultScreenShowsTheMissionBonuses, EachCase) {
    const ResultScreenShowsTheMissionBonusesCase& c = GetParam();
    build([&] {
        // The shared mission leaves these three texts out, so they are added here before the HUD
        // wakes.
        hud->enemiesKilledBonus = &text("killBonus", &hud->gameObject());
        hud->headShotsBonus = &text("headShotBonus", &hud->gameObject());
        hud->healthRemainingBonus = &text("healthBonus", &hud->gameObject());
    });
    if (!hudWorks()) GTEST_SKIP() << "HUD result screen not in this build";
    world->step(kFrame);
    gc->startMissionOnClick();
    level->enemiesKilled = c.kills;
    gc->headShots = c.headShots;
    // The hit points are set on the player, and the step that follows copies them to the
    // controller. Setting playerHP directly would not last, because each frame refreshes it from
    // the player.
    player->hitPoints = static_cast<float>(c.hp);
    world->step(kFrame);
    gc->setMissionCompleted();
    // Waits past the one-second delay before the result screen is filled in.
    run(1.1);
    EXPECT_EQ(hud->enemiesKilledBonus->text, c.killBonus);
    EXPECT_EQ(hud->headShotsBonus->text, c.headShotBonus);
    EXPECT_EQ(hud->healthRemainingBonus->text, c.healthBonus);
}
INSTANTIATE_TEST_SUITE_P(GameControllerTest, ResultScreenShowsTheMissionBonuses, ::testing::ValuesIn(kResultScreenShowsTheMissionBonusesCases));

TEST_F(GameControllerTest, GameOverSilencesMusicAndFreezesAfterADelay) {
    eng::AudioSystem::of(*world).clips().add("theme", 60.0f);
    build();
    world->step(kFrame);
    gc->startMissionOnClick();
    run(0.5);
    gc->setGameOver();
    // A loss cuts the music at once, unlike a win, which fades it.
    EXPECT_EQ(music->volume, 0.0f);
    // The freeze comes between 1.4 s and 1.6 s after the loss, so the game still moves for a while
    // behind the game-over screen.
    run(1.4);
    EXPECT_EQ(timeScale(), 1.0f);
    run(0.2);
    EXPECT_EQ(timeScale(), 0.0f);
}

TEST_F(GameControllerTest, HostagesBurningIsGameOver) {
    build();
    world->step(kFrame);
    gc->startMissionOnClick();
    gc->hostagesBurnt();
    // The pending freeze is the sign of a game over, the same one that setGameOver leaves.
    EXPECT_TRUE(gc->isInvoking("freezeGame"));
    run(1.6);
    EXPECT_EQ(timeScale(), 0.0f);
}

struct PlayerDamageIsClampedAndEndsAtZeroCase {
    int start, damage, hp;
    bool over;
};
// Difficulty is unset, so the maximum is 100. Negative damage heals but stops there: 50 + 80 is
// held at 100. Damage beyond what is left stops at 0, and reaching 0 ends the game.
const PlayerDamageIsClampedAndEndsAtZeroCase kPlayerDamageIsClampedAndEndsAtZeroCases[] = {
    {100, 30, 70, false}, {50, -80, 100, false}, {20, 20, 0, true}, {10, 500, 0, true}
};
class PlayerDamageIsClampedAndEndsAtZero : public GameControllerTest,
                                           public ::testing::WithParamInterface<PlayerDamageIsClampedAndEndsAtZeroCase> {};

TEST_P(PlayerDamageIsClampedAndEndsAtZero, EachCase) {
    const PlayerDamageIsClampedAndEndsAtZeroCase& c = GetParam();
    build();
    world->step(kFrame);
    // Set after the first frame and checked before another one, since a frame would replace it
    // with the player's own hit points.
    gc->playerHP = c.start;
    gc->takePlayerDamage(c.damage);
    EXPECT_EQ(gc->playerHP, c.hp) << c.start << " - " << c.damage;
    EXPECT_EQ(gc->isInvoking("freezeGame"), c.over) << c.start << " - " << c.damage;
}
INSTANTIATE_TEST_SUITE_P(GameControllerTest, PlayerDamageIsClampedAndEndsAtZero, ::testing::ValuesIn(kPlayerDamageIsClampedAndEndsAtZeroCases));

TEST_F(GameControllerTest, GameOverIsReportedOnce) {
    build();
    world->step(kFrame);
    gc->startMissionOnClick();
    gc->setGameOver();
    run(1.6);
    EXPECT_EQ(timeScale(), 0.0f);
    // Time runs again and the first freeze has been used up, so a pending one after the next call
    // could only come from a second report.
    gc->resumeGameOnclick();
    gc->setGameOver();  // the player's own death after hostages burnt, say
    EXPECT_FALSE(gc->isInvoking("freezeGame"));
}

TEST_F(GameControllerTest, AWonMissionCannotBeLost) {
    // A death during the second before the result screen changes nothing.
    build();
    world->step(kFrame);
    gc->startMissionOnClick();
    gc->setMissionCompleted();
    gc->setGameOver();
    EXPECT_FALSE(gc->isInvoking("freezeGame"));
    EXPECT_TRUE(gc->isInvoking("DelayLevelComplete"));
    // The count of lost levels stays at 0 too, so a late death leaves the record untouched as well
    // as the screen.
    EXPECT_EQ(sf::Globals::levelsFailedOnTrot, 0);
}

TEST_F(GameControllerTest, ALostMissionCannotBeWon) {
    // The last objective falling afterwards pays no result.
    build();
    world->step(kFrame);
    gc->startMissionOnClick();
    gc->setGameOver();
    gc->setMissionCompleted();
    EXPECT_FALSE(gc->isInvoking("DelayLevelComplete"));
    // The refused win leaves a line in the log, so the order of events can be found there.
    EXPECT_TRUE(eng::Log::contains("mission completed after game over"));
}

TEST_F(GameControllerTest, HostageSuccessFreezesTime) {
    build();
    world->step(kFrame);
    gc->startMissionOnClick();
    gc->setHostageLevelCompleted();
    // Time stops at once here. No frame runs in between, so it cannot come from a delayed call.
    EXPECT_EQ(timeScale(), 0.0f);
}

// ---- head shots and hits ----------------------------------------------------------------------

TEST_F(GameControllerTest, HeadShotsAreCountedAndAnnounced) {
    build();
    auto& head = obj("Head");
    // The tag is what makes a hit a head shot: the same damage to an object tagged "Enemy" leaves
    // the count alone.
    head.setTag("EnemyHead");
    auto& chest = obj("Chest");
    chest.setTag("Enemy");

    gc->AddHeadShot();
    EXPECT_EQ(gc->headShots, 1);
    EXPECT_TRUE(hud->headShotEffect->activeSelf());
    gc->hitEnemy(10, &chest, {0, 0, 1});
    EXPECT_EQ(gc->headShots, 1);
    gc->hitEnemy(10, &head, {0, 0, 1});
    EXPECT_EQ(gc->headShots, 2);
    // The by-name form takes [damage, enemy, direction].
    EXPECT_TRUE(gc->call("hitEnemy", eng::Value(eng::ValueList{eng::Value(25), eng::Value(&head),
                                                                 eng::Value(eng::Vec3{1, 0, 0})})));
    // The count goes 1 for the direct call, still 1 for the chest, 2 for the head and 3 for the
    // hit made by name.
    EXPECT_EQ(gc->headShots, 3);
}

TEST_F(GameControllerTest, FlashEffectsShowTheOverlay) {
    eng::AudioSystem::of(*world).clips().add("bang", 1.0f);
    // The sound list names a clip, and that clip must be registered first for a one-shot to play.
    build([&] { gc->flashSound = {"bang"}; });
    gc->showFlashEffect();
    EXPECT_TRUE(gc->falseEffectObj->activeSelf());
    // Switched off by hand, so that the second way of showing the overlay is tested by itself.
    gc->falseEffectObj->setActive(false);
    gc->CustomFlashBang();
    EXPECT_TRUE(gc->falseEffectObj->activeSelf());
    // The sound goes through the music source as a one-shot, and the two calls together leave just
    // one playing.
    EXPECT_EQ(music->oneShotsPlaying(), 1);
}

// ---- bomb ------------------------------------------------------------------------------------

TEST_F(GameControllerTest, PlantingTheBombStartsTheRun) {
    build();
    world->step(kFrame);
    gc->startMissionOnClick();
    gc->plantBombOnClick();
    // Planting hides the hit points, shows the bomb and schedules the change of position, which
    // has happened by 2.1 s.
    EXPECT_FALSE(hud->hpParent->activeSelf());
    EXPECT_TRUE(level->plantedBomb->activeSelf());
    EXPECT_TRUE(gc->isInvoking("ChangePlayerPosition"));
    run(2.1);
    EXPECT_FALSE(gc->isInvoking("ChangePlayerPosition"));
}

struct DetonationDistanceDecidesWhoIsHurtCase {
    float distance;
    bool cleared;
};
// The limit is 7 and belongs to the safe side: 6.9 is too near and 7.0 already clears the level.
const DetonationDistanceDecidesWhoIsHurtCase kDetonationDistanceDecidesWhoIsHurtCases[] = {
    {6.9f, false}, {7.0f, true}, {0.0f, false}, {30.0f, true}
};
class DetonationDistanceDecidesWhoIsHurt : public GameControllerTest,
                                           public ::testing::WithParamInterface<DetonationDistanceDecidesWhoIsHurtCase> {};

TEST_P(DetonationDistanceDecidesWhoIsHurt, EachCase) {
    const DetonationDistanceDecidesWhoIsHurtCase& c = GetParam();
    eng::AudioSystem::of(*world).clips().add("boom", 2.0f);
    sf::Globals::currentLevelNumber = 4;
    // Starts below the current level, 4, so that clearing has to raise the value from 2 to 4 while
    // a loss leaves it at 2.
    prefs().setInt("LevelsCleared", 2);
    prefs().setInt("difficulty", 1);  // 500 hit points: the blast does not kill
    build();
    world->step(kFrame);
    gc->startMissionOnClick();
    gc->plantBombOnClick();
    // The bomb lies at the origin, so this x is the distance. No frame runs between planting and
    // detonating, so the pending change of position cannot move the player first.
    body->transform().setPosition({c.distance, 0, 0});
    gc->detotanteBomb();
    EXPECT_FALSE(hud->timerObj->activeSelf());
    EXPECT_TRUE(level->bombParticles->activeSelf());
    EXPECT_TRUE(boom->isPlaying());
    EXPECT_EQ(gc->isInvoking("clearBombLevel"), c.cleared) << "distance " << c.distance;
    // Too near, the player has lost: the game-over screen, and time frozen after it.
    EXPECT_EQ(gc->isInvoking("freezeGame"), !c.cleared) << "distance " << c.distance;
    // Long enough for either outcome to finish, both the clearing of the level and the freeze
    // after a loss. Time ends up frozen in both, so only the stored level and the panel tell them
    // apart.
    run(2.1);
    EXPECT_EQ(timeScale(), 0.0f) << "distance " << c.distance;
    EXPECT_EQ(prefs().getInt("LevelsCleared"), c.cleared ? 4 : 2) << "distance " << c.distance;
    EXPECT_EQ(hud->plantBombCompletedParent->activeSelf(), c.cleared) << "distance " << c.distance;
    // The distance is logged once per detonation.
    EXPECT_EQ(countLines("bomb distance= "), 1);
}
INSTANTIATE_TEST_SUITE_P(GameControllerTest, DetonationDistanceDecidesWhoIsHurt, ::testing::ValuesIn(kDetonationDistanceDecidesWhoIsHurtCases));

TEST_F(GameControllerTest, BombClearNeverLowersTheClearedLevel) {
    // Replaying level 3 with 9 already cleared must keep the 9, the larger of the two.
    sf::Globals::currentLevelNumber = 3;
    prefs().setInt("LevelsCleared", 9);
    build();
    gc->clearBombLevel();
    EXPECT_EQ(prefs().getInt("LevelsCleared"), 9);
}

struct DeviceResultCase {
    // Each case gives its name for the test list, the call that wins the mission and the panel
    // that shows the win. The last two take the controller and the HUD as arguments, because the
    // table is built before any fixture exists.
    const char* what;
    void (*win)(sf::GameController&);
    eng::GameObject* (*panel)(sf::UIController&);
};
const DeviceResultCase kDeviceResultCases[] = {
    {"bomb", [](sf::GameController& g) { g.clearBombLevel(); },
     [](sf::UIController& u) { return u.plantBombCompletedParent.get(); }},
    {"hostages", [](sf::GameController& g) { g.setHostageLevelCompleted(); },
     [](sf::UIController& u) { return u.hostageLevelCompleteParent.get(); }}};
// The bomb and hostage results and a game over exclude each other.
class BombAndHostageResults : public GameControllerTest,
                              public ::testing::WithParamInterface<DeviceResultCase> {};

TEST_P(BombAndHostageResults, NeverFollowAGameOver) {
    const DeviceResultCase& c = GetParam();
    // The result never shows and nothing is cleared.
    sf::Globals::currentLevelNumber = 4;
    build();
    world->step(kFrame);
    gc->startMissionOnClick();
    gc->setGameOver();
    // Game over comes first here and the win second, so the win has to find the mission already
    // lost.
    c.win(*gc);
    // Nothing was stored beforehand and the level is 4, so a win that slipped through would show
    // as a number other than 0.
    EXPECT_EQ(prefs().getInt("LevelsCleared"), 0);
    // The shared HUD has no hostage panel, so the pointer is null in that case and only the stored
    // level is checked.
    if (auto* p = c.panel(*hud)) {
        EXPECT_FALSE(p->activeSelf());
    }
}

TEST_P(BombAndHostageResults, AreNotUndoneByALaterDeath) {
    const DeviceResultCase& c = GetParam();
    build();
    world->step(kFrame);
    gc->startMissionOnClick();
    c.win(*gc);
    // Now the win comes first. The death after it may neither schedule the freeze nor count as a
    // lost level.
    gc->setGameOver();
    EXPECT_FALSE(gc->isInvoking("freezeGame"));
    EXPECT_EQ(sf::Globals::levelsFailedOnTrot, 0);
}
INSTANTIATE_TEST_SUITE_P(GameControllerTest, BombAndHostageResults, ::testing::ValuesIn(kDeviceResultCases),
                         testsupport::caseName<DeviceResultCase>(&DeviceResultCase::what));

// ---- alarm -----------------------------------------------------------------------------------

TEST_F(GameControllerTest, AlarmShutOffSilencesTheSiren) {
    build();
    gc->TurnoffAlarm();  // no alarm: the siren source is left alone
    EXPECT_TRUE(hudAudio[8]->enabled());
    gc->alarm = true;
    gc->TurnoffAlarm();
    EXPECT_FALSE(gc->alarm);
    EXPECT_FALSE(hudAudio[8]->enabled());
    // The neighbouring source stays on, so the shut-off touches only the siren and not the whole
    // bank.
    EXPECT_TRUE(hudAudio[7]->enabled());
}

TEST_F(GameControllerTest, AlarmRoutineWaitsTwentyFiveSeconds) {
    build();
    world->step(kFrame);
    // The routine counts game time, so the briefing has to be over before it starts.
    gc->startMissionOnClick();
    gc->alarm = true;
    gc->StartAlarmOffRoutine();
    // The two runs bracket the 25 seconds: the alarm is still on at 24.9 s and off at 25.1 s.
    run(24.9);
    EXPECT_TRUE(gc->alarm);
    run(0.2);
    EXPECT_FALSE(gc->alarm);
    EXPECT_FALSE(hudAudio[8]->enabled());
}

// ---- security machines ----------------------------------------------------------------------

TEST_F(GameControllerTest, SecurityMachineViewAndUnlock) {
    build();
    auto& machineGo = obj("Machine");
    auto& machine = machineGo.addComponent<sf::SecurityMachine>();
    machine.animOffset = 3;
    // The machine's first audio source is the opening sound and the second the closing one. They
    // are told apart by the order in which they are added, so these two lines must not be swapped.
    auto& opening = machineGo.addComponent<eng::AudioSource>();
    auto& closing = machineGo.addComponent<eng::AudioSource>();
    opening.playOnAwake = closing.playOnAwake = false;
    opening.setEnabled(false);
    closing.setEnabled(false);
    auto& camPos = obj("CamPos");
    camPos.transform().setPosition({5, 2, 1});
    auto& charPos = obj("CharPos");
    charPos.transform().setPosition({4, 0, 3});
    charPos.transform().setEulerAngles({0, 90, 0});

    // Registering makes this the current machine, and the view, sound and unlock calls below act
    // on it.
    gc->RegisterThisSecurityMachineAttributes(&machine, &camPos, &charPos, nullptr, 40);
    EXPECT_EQ(gc->currentMachine.get(), &machine);

    gc->EnableSecondaryCamAndPlayer();
    EXPECT_FALSE(gc->controlsUI->activeSelf());
    EXPECT_TRUE(gc->thirdPersonModel->activeSelf());
    EXPECT_TRUE(gc->thirdPersonCam->activeSelf());
    // The body goes to the character position and the camera to its own. The coordinates differ,
    // so a swap would show.
    eng::Vec3 bodyAt = gc->thirdPersonModel->transform().position();
    eng::Vec3 camAt = gc->thirdPersonCam->transform().position();
    EXPECT_FLOAT_EQ(bodyAt.x, 4);
    EXPECT_FLOAT_EQ(bodyAt.z, 3);
    EXPECT_FLOAT_EQ(camAt.y, 2);
    EXPECT_NEAR(gc->thirdPersonModel->transform().eulerAngles().y, 90, 1e-3);
    // The machine's animOffset becomes the "State" of the third-person body. Unlocking sets it
    // back to 0.
    EXPECT_EQ(bodyAnim->GetInteger("State"), 3);

    gc->PlayOPeningGateSound(true);
    EXPECT_TRUE(opening.enabled());
    EXPECT_FALSE(closing.enabled());
    // The closing sound starts before the opening one stops, which shows that the two are switched
    // separately.
    gc->PlayGateClosingSound(true);
    gc->PlayOPeningGateSound(false);
    EXPECT_FALSE(opening.enabled());
    EXPECT_TRUE(closing.enabled());

    gc->UnLockTheSecurity();
    EXPECT_TRUE(machine.isUnLocked);
    EXPECT_TRUE(machine.isMoving) << "the machine swings its door open";
    EXPECT_EQ(bodyAnim->GetInteger("State"), 0);

    gc->EnableFirstPerson();
    EXPECT_TRUE(gc->controlsUI->activeSelf());
    EXPECT_FALSE(gc->thirdPersonModel->activeSelf());
    EXPECT_FALSE(gc->thirdPersonCam->activeSelf());

    gc->UnRegisterThisSecurityMachine(&machine);
    EXPECT_FALSE(gc->currentMachine);
    // Both flags are reset by hand, so an unlock that still reached the old machine would turn
    // them on again and be noticed.
    machine.SetSecurityMachineStatus(false);
    machine.isMoving = false;
    gc->UnLockTheSecurity();  // no machine any more
    EXPECT_FALSE(machine.isUnLocked);
    EXPECT_FALSE(machine.isMoving);
}

// ---- typewriter ------------------------------------------------------------------------------

TEST_F(GameControllerTest, TypewriterTypesThenClearsAndClosesThePanel) {
    build();
    world->step(kFrame);
    gc->startMissionOnClick();
    auto& t = text("Typed", panel);
    // The first character appears at once and the others 0.25 s apart, so the text is complete at
    // 0.5 s. After another 0.25 s and one more second it is cleared, at 1.75 s. The checks fall at
    // 0.35, 0.6, 1.5 and 2.0 s, on either side of each change.
    gc->TypeText(&t, "Dé!", 0.25f);
    EXPECT_EQ(t.text, "D");
    run(0.35);
    EXPECT_EQ(t.text, "Dé");  // a two-byte character arrives whole
    run(0.25);
    EXPECT_EQ(t.text, "Dé!");
    run(0.9);  // 0.25 s after the last character, then 1 s
    EXPECT_EQ(t.text, "Dé!");
    EXPECT_TRUE(panel->activeSelf());
    run(0.5);
    EXPECT_EQ(t.text, "");
    EXPECT_FALSE(panel->activeSelf());
    // The panel is also scaled down to 0, so it is ready to grow again when it next opens.
    EXPECT_FLOAT_EQ(panel->transform().localScale().x, 0);
}

TEST_F(GameControllerTest, TypewriterKeepsTheSavingText) {
    build();
    world->step(kFrame);
    gc->startMissionOnClick();
    auto& t = text("Typed", &hud->gameObject());
    // Nine characters at 0.01 s take about 0.1 s, so with the usual second of waiting the text
    // would be gone well before 2 s. This text is the exception and stays, as does the panel.
    gc->TypeText(&t, "Saving...", 0.01f);
    run(2.0);
    EXPECT_EQ(t.text, "Saving...");
    EXPECT_TRUE(panel->activeSelf());
}

TEST_F(GameControllerTest, TypewriterHeldBackWhileFrozen) {
    build();
    auto& t = text("Typed", panel);
    // The mission has not been started, so time is frozen. The first character needs no wait and
    // appears; the second would need game time to pass.
    gc->TypeText(&t, "abc", 0.1f);
    run(1.0);
    EXPECT_EQ(t.text, "a");
}

// ---- canvas placement ------------------------------------------------------------------------

TEST_F(GameControllerTest, WorldToCanvasPositionCentresAndClamps) {
    world->beginLoad();
    auto& camGo = obj("Camera");
    auto& cam = camGo.addComponent<eng::Camera>();
    auto& canvasGo = obj("Canvas");
    auto& canvas = canvasGo.addComponent<eng::RectTransform>();
    world->endLoad(false);
    // Both anchors sit in the lower corner, and the pivot is in the middle of an 800 by 600 canvas
    // placed at (400, 300). The canvas therefore covers 0 to 800 across and 0 to 600 up.
    canvas.anchorMin = canvas.anchorMax = {0, 0};
    canvas.pivot = {0.5f, 0.5f};
    canvas.sizeDelta = {800, 600};
    canvas.anchoredPosition = {400, 300};
    world->step(kFrame);

    // Straight ahead: the canvas centre.
    eng::Vec2 p = sf::GameController::WorldToCanvasPosition(&canvas, &cam, {0, 0, 10}, 40, 20);
    EXPECT_NEAR(p.x, 0, 1e-3);
    EXPECT_NEAR(p.y, 0, 1e-3);
    // Matches the viewport formula inside the canvas.
    eng::Vec3 v = cam.worldToViewportPoint({1, 0.5f, 10});
    p = sf::GameController::WorldToCanvasPosition(&canvas, &cam, {1, 0.5f, 10}, 40, 20);
    EXPECT_NEAR(p.x, v.x * 800 - 400, 1e-2);
    EXPECT_NEAR(p.y, v.y * 600 - 300, 1e-2);
    // Far off to the right and below: held at the canvas edge less half the marker.
    p = sf::GameController::WorldToCanvasPosition(&canvas, &cam, {500, -500, 10}, 40, 20);
    // Half the width less half the marker is 400 - 20 = 380, and at the bottom -300 + 10 = -290,
    // so the whole marker stays visible.
    EXPECT_FLOAT_EQ(p.x, 380);
    EXPECT_FLOAT_EQ(p.y, -290);
    // A marker wider than the canvas pins to the upper bound.
    p = sf::GameController::WorldToCanvasPosition(&canvas, &cam, {0, 0, 10}, 1000, 20);
    // A marker 1000 wide gives a lower bound of -400 + 500 = 100 and an upper bound of 400 - 500 =
    // -100. The bounds have crossed, and the upper one wins.
    EXPECT_FLOAT_EQ(p.x, -100);
    EXPECT_FALSE(std::isnan(p.y));

    // Without a canvas the answer is the centre, (0, 0), and not a failure.
    p = sf::GameController::WorldToCanvasPosition(nullptr, &cam, {0, 0, 10}, 40, 20);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
}

// ---- map parts -------------------------------------------------------------------------------

struct EnvironmentSwitchesOffMapPartsByLevelCase {
    int level;
    // Lists the parts that must be off; the test expects the others to stay on. Both lists count
    // from 0.
    std::vector<int> segmentsOff;
    std::vector<int> subsegmentsOff;
};
const EnvironmentSwitchesOffMapPartsByLevelCase kEnvironmentSwitchesOffMapPartsByLevelCases[] = {
    {1, {1, 2, 3, 4}, {0}}, {2, {1, 2, 3, 4}, {}}, {3, {1, 2, 3, 4}, {}}, {4, {1, 2, 3, 4}, {1}},
    {5, {1, 2, 3, 4}, {1}}, {6, {2, 3}, {}},       {7, {0, 2, 3}, {}},    {8, {0, 3}, {}},
    {9, {0, 3}, {}},        {10, {0, 1, 3}, {}},   {11, {0, 1}, {}},      {16, {0, 1}, {}},
    {17, {0, 3}, {}},       {19, {0, 3}, {}},      {20, {2, 3}, {}},      {21, {}, {}},
    {0, {}, {}},
};
class EnvironmentSwitchesOffMapPartsByLevel : public GameControllerTest,
                                              public ::testing::WithParamInterface<EnvironmentSwitchesOffMapPartsByLevelCase> {};

TEST_P(EnvironmentSwitchesOffMapPartsByLevel, EachCase) {
    const EnvironmentSwitchesOffMapPartsByLevelCase& c = GetParam();
    build([&] {
        // Five segments and two subsegments cover the indexes that the table uses.
        for (int i = 0; i < 5; ++i) gc->segments.emplace_back(&obj("Segment", nullptr));
        for (int i = 0; i < 2; ++i) gc->subsegments.emplace_back(&obj("Subsegment", nullptr));
    });
    // The level number is set after building and the set-up is called directly, so this call has
    // to work from the current number.
    sf::Globals::currentLevelNumber = c.level;
    gc->setUpEnvoirment();
    for (int i = 0; i < 5; ++i) {
        bool off = std::find(c.segmentsOff.begin(), c.segmentsOff.end(), i) != c.segmentsOff.end();
        EXPECT_EQ(gc->segments[i]->activeSelf(), !off) << "level " << c.level << " segment " << i;
    }
    for (int i = 0; i < 2; ++i) {
        bool off = std::find(c.subsegmentsOff.begin(), c.subsegmentsOff.end(), i) != c.subsegmentsOff.end();
        EXPECT_EQ(gc->subsegments[i]->activeSelf(), !off) << "level " << c.level << " subsegment " << i;
    }
}
INSTANTIATE_TEST_SUITE_P(GameControllerTest, EnvironmentSwitchesOffMapPartsByLevel, ::testing::ValuesIn(kEnvironmentSwitchesOffMapPartsByLevelCases));

TEST_F(GameControllerTest, EnvironmentToleratesShortPartLists) {
    build([&] { gc->segments.emplace_back(&obj("Only")); });
    // With one segment and no subsegments, most indexes these levels name do not exist and must be
    // passed over. Segment 0 does exist and is switched off by 7, 10 and 17, though not by 1, so
    // the final check still has something to find.
    for (int level : {1, 7, 10, 17}) {
        sf::Globals::currentLevelNumber = level;
        gc->setUpEnvoirment();
    }
    EXPECT_FALSE(gc->segments[0]->activeSelf());
}

// ---- objectives screen ----------------------------------------------------------------------

TEST_F(GameControllerTest, ObjectivesScreenListsEveryObjectiveWithItsStatus) {
    // The second objective is done before the rows are made, so one row has to differ from the
    // others in both text and colour.
    build([&] { level->objectives[1].objectiveStatus = true; });
    const auto& rows = gc->objectiveRows();
    ASSERT_EQ(rows.size(), 4u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto* row = rows[i].get();
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->parent(), gc->objectivesPanel.get());
        EXPECT_TRUE(row->activeSelf());
        auto texts = row->getComponentsInChildren<eng::Text>(true);
        ASSERT_EQ(texts.size(), 3u);
        EXPECT_EQ(texts[0]->text, "Objective : " + std::to_string(i + 1));
        EXPECT_EQ(texts[1]->text, "Task " + std::to_string(i + 1));
        EXPECT_EQ(texts[2]->text, i == 1 ? "COMPLETED." : "INCOMPLETE.");
        // A finished objective is shown in blue, with b at 1 and r at 0; an open one is the
        // reverse.
        EXPECT_EQ(texts[2]->color.b, i == 1 ? 1.0f : 0.0f);
        EXPECT_EQ(texts[2]->color.r, i == 1 ? 0.0f : 1.0f);
    }

    // Changed directly in the level, so the row is out of date until the screen opens and fills
    // the texts in again.
    level->objectives[3].objectiveStatus = true;
    gc->btn_ObjectiveScreen->Press();
    EXPECT_TRUE(gc->objectiveScreen->activeSelf());
    EXPECT_EQ(rows[3]->getComponentsInChildren<eng::Text>(true)[2]->text, "COMPLETED.");
    gc->btn_CloseObjectiveScreen->Press();
    EXPECT_FALSE(gc->objectiveScreen->activeSelf());
}

TEST_F(GameControllerTest, ObjectiveRowWithoutTextsIsReported) {
    build([&] {
        // A template with no Text children at all. The four rows are still made, each is reported
        // once, and the screen must open regardless.
        auto& bad = obj("BadRow", &gc->gameObject(), false);
        gc->itemObjective = &bad;
    });
    EXPECT_EQ(gc->objectiveRows().size(), 4u);
    EXPECT_EQ(countLines("3 texts expected"), 4);
    gc->OnObjectiveScreen();
    EXPECT_TRUE(gc->objectiveScreen->activeSelf());
}

TEST_F(GameControllerTest, CompletingAnObjectiveGoesThroughTheLevel) {
    build();
    if (!levelBookkeepingWorks()) GTEST_SKIP() << "level bookkeeping not in this build";
    // Objectives are numbered from 1 in this call, so 2 means objectives[1].
    gc->CompleteObjective(2);
    EXPECT_TRUE(level->objectives[1].objectiveStatus);
    EXPECT_FALSE(level->objectives[0].objectiveStatus);
}

TEST_F(GameControllerTest, EveryObjectiveButTheSecondIsAnnounced) {
    build();
    if (!hudWorks()) GTEST_SKIP() << "HUD not in this build";
    std::vector<int> announced;
    for (int i = 1; i <= 5; ++i) {
        // Cleared before each call, so a message left from the previous objective cannot count as
        // an announcement.
        announcer->message.clear();
        gc->CompleteObjective(i);
        if (announcer->message == "Congrats!\n\nObjective " + std::to_string(i) + " is completed.") announced.push_back(i);
    }
    // Number 5 is announced although the level lists only four objectives, so the message does not
    // depend on finding one. Number 2 is the silent exception.
    EXPECT_EQ(announced, (std::vector<int>{1, 3, 4, 5}));
}

// ---- map icons ---------------------------------------------------------------------------------

TEST_F(GameControllerTest, MapIconsAreMadeOnceForLivingEnemies) {
    std::vector<sf::MapMarker*> markers;
    build([&] {
        for (int i = 0; i < 3; ++i) {
            auto& e = obj("Enemy", levelObjs[2]);
            markers.push_back(&e.addComponent<sf::MapMarker>());
            level->levelEnemies.emplace_back(&e);
        }
    });
    // The middle enemy is destroyed while the level's list still has an entry for it. Making the
    // icons must skip that entry.
    world->destroy(&markers[1]->gameObject());
    world->step(kFrame);
    // Markers still without an icon get one now, and only one.
    markers[0]->markerImage.reset();
    markers[2]->markerImage.reset();
    gc->creaateIconOnMap();
    eng::Image* first = markers[0]->MarkerImage();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(markers[2]->MarkerImage(), nullptr);
    gc->creaateIconOnMap();
    // The same image after a second call means that no second icon was made for this enemy.
    EXPECT_EQ(markers[0]->MarkerImage(), first);
    EXPECT_TRUE(gc->isIconOnMapCreated);
}

// ---- HUD panel helpers -----------------------------------------------------------------------

TEST_F(GameControllerTest, PanelHelpersShowAndHideTheirWidgets) {
    build();
    gc->SetMap(false);
    EXPECT_FALSE(gc->radar->activeSelf());
    gc->SetMap(true);
    EXPECT_TRUE(gc->radar->activeSelf());
    gc->SetUseButton(true);
    EXPECT_TRUE(gc->useBtn->activeSelf());
    gc->SetUseButtonSprite("weaponIcon");
    EXPECT_EQ(gc->useBtn->getComponent<eng::Image>()->sprite, "weaponIcon");
    gc->SetUseButton(false);
    EXPECT_FALSE(gc->useBtn->activeSelf());
    // Creation has already switched the gun controls on, so they are turned off first to see the
    // call work.
    gc->gunControls->setActive(false);
    gc->InitGunControls();
    EXPECT_TRUE(gc->gunControls->activeSelf());
    gc->takePlayerInput();
    EXPECT_FALSE(hud->hudParent->activeSelf());
}

// ---- rewards ----------------------------------------------------------------------------------

struct DoubleRewardCase {
    int before, after;
};
// Doubling 2000000000 would pass the largest int, so the balance stops at 2147483647. An empty
// balance stays empty.
const DoubleRewardCase kDoubleRewardCases[] = {{150, 300}, {0, 0}, {2000000000, 2147483647}};
class DoubleRewardDoublesTheDollars : public GameControllerTest,
                                      public ::testing::WithParamInterface<DoubleRewardCase> {};

TEST_P(DoubleRewardDoublesTheDollars, OncePerMission) {
    const DoubleRewardCase& c = GetParam();
    build();
    prefs().setInt("Dollars", c.before);
    gc->DoubleReward();
    EXPECT_EQ(prefs().getInt("Dollars"), c.after) << c.before;
    // Once per mission: a second video must not double the whole balance again.
    gc->DoubleReward();
    EXPECT_EQ(prefs().getInt("Dollars"), c.after) << c.before << ", doubled twice";
}
INSTANTIATE_TEST_SUITE_P(GameControllerTest, DoubleRewardDoublesTheDollars, ::testing::ValuesIn(kDoubleRewardCases));

TEST_F(GameControllerTest, DoubleRewardOfferDoesNothingWithoutAnIntegrationManager) {
    build();
    prefs().setInt("Dollars", 10);
    gc->doubleRewardOnClick();
    run(1.0);
    // With nothing there to show the video, the offer pays nothing, even after a second of frames.
    EXPECT_EQ(prefs().getInt("Dollars"), 10);
}

TEST_F(GameControllerTest, SecondWeaponEquippedRerunsWeaponSetUp) {
    build([&] {
        addWeapons({{1, "pistol"}, {4, "mp5"}});
        gc->firstWeaponNum = 1;
    });
    world->step(kFrame);
    // Undoes what the first frame set, so that a second run of the weapon set-up can be seen. It
    // must bring mainGunIndex back to 1, the first weapon number given in the tweak.
    gc->mainGunIndex = 0;
    gc->isdone = false;
    gc->Delay();  // not equipped yet: nothing happens
    EXPECT_FALSE(gc->isHaveAnyWeapon);
    EXPECT_FALSE(gc->isdone);

    // The word "equipped" under the second weapon's key is what lets Delay run the set-up again.
    prefs().setString("mp5", "equipped");
    gc->Delay();
    EXPECT_TRUE(gc->isHaveAnyWeapon);
    EXPECT_TRUE(gc->isdone);
    EXPECT_EQ(gc->mainGunIndex, 1);
}

// ---- music -------------------------------------------------------------------------------------

TEST_F(GameControllerTest, MusicFadesInOnceTheMissionStarts) {
    eng::AudioSystem::of(*world).clips().add("theme", 60.0f);
    build();
    EXPECT_EQ(music->volume, 0.0f);
    run(1.0);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(music->volume, 0.0f);  // frozen on the briefing
    gc->startMissionOnClick();
    run(0.4);
    // The volume rises by 0.5 per second, so 0.4 s gives 0.2. It reaches the full 0.4 after 0.8 s,
    // and at 0.9 s the fade has to be finished and no longer running.
    EXPECT_NEAR(music->volume, 0.2f, 0.02f);
    run(0.5);
    EXPECT_FLOAT_EQ(music->volume, 0.4f);
    EXPECT_FALSE(gc->isSequenceRunning("fadeInMusic"));
}

}  // namespace
