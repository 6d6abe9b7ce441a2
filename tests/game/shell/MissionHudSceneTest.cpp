// The mission HUDs of the real gameplay scene, reached from the menu and played through
// their buttons, the movement stick and the result screens.
#include <cstdint>
#include <functional>

#include "SceneFixture.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/services/Services.hpp"
#include "engine/services/SimulatedAdMediation.hpp"
#include "game/shell/Globals.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/PointerEvents.hpp"
#include "engine/ui/TouchPad.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/input/Screen.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/economy/LevelReward.hpp"
#include "game/enemies/AI.hpp"
#include "game/mission/AlarmOff.hpp"
#include "game/mission/CamBlurController.hpp"
#include "game/mission/GameController.hpp"
#include "game/mission/GameManagerLevelMode.hpp"
#include "game/mission/InputControl.hpp"
#include "game/mission/LevelController.hpp"
#include "game/mission/LevelControllerLevelMode.hpp"
#include "game/mission/ScreenEffects.hpp"
#include "game/mission/SecurityMachine.hpp"
#include "game/mission/TimerController.hpp"
#include "game/mission/UIController.hpp"
#include "game/player/CharacterDamage.hpp"
#include "game/player/FPSPlayer.hpp"
#include "game/player/PlayerWeapons.hpp"
#include "game/player/WeaponBehavior.hpp"
#include "game/shell/GameConfiguration.hpp"

namespace shelltest {
namespace {

class MissionHudSceneTest : public SceneTest {
protected:
    static constexpr const char* kLevelHud = "/LevelMode/HUD/";
    static constexpr const char* kStoryHud = "/StoryMode/HUD/";

    sf::UIController* hud() const { return sf::UIController::instanse.get(); }
    // The live mode's player (the other mode's rig lies switched off in the scene).
    sf::FPSPlayer* player() const { return world->findObjectOfType<sf::FPSPlayer>(); }
    sf::InputControl* record() const { return world->findObjectOfType<sf::InputControl>(); }
    std::string text(const std::string& path) const {
        auto* go = object(path);
        auto* t = go ? go->getComponent<eng::Text>() : nullptr;
        return t ? t->text : "<no text at " + path + ">";
    }
    void show(const std::string& path) {
        auto* go = object(path);
        ASSERT_NE(go, nullptr) << path;
        go->setActive(true);
        world->step(kFrame);
    }
    // A finger held on a control for a while, then lifted.
    void hold(const std::string& path, double seconds) {
        int id = touchDown(path);
        run(seconds);
        lift(id);
    }
    bool shown(const std::string& path) const {
        auto* go = object(path);
        return go && go->activeInHierarchy();
    }
    static bool under(const eng::GameObject* go, const eng::GameObject* ancestor) {
        for (; go; go = go->parent())
            if (go == ancestor) return true;
        return false;
    }
    int intKey(const std::string& key) const { return sf::GameConfiguration::GetIntegerGameKeyValue(key); }

    // The story mission from the menu, started with its START button.
    void startStory() {
        reachMenu();
        launchStory(/*byTouch=*/true);
        world->step(kFrame);
        tap(std::string(kStoryHud) + "Briefing/StartMissionButton");
        ASSERT_EQ(world->time().timeScale, 1.0f);
    }
    // Level mode's first level from the menu, started with its START button.
    void startLevelOne() {
        reachMenu();
        launchFirstLevel(/*byTouch=*/true);
        world->step(kFrame);
        tap(std::string(kLevelHud) + "Briefing/StartMissionButton");
    }
    // Every soldier of the active level falls to the player.
    void killTheLevel(eng::GameObject* level) {
        auto* body = player() ? &player()->gameObject() : nullptr;
        for (auto* cd : level->getComponentsInChildren<sf::CharacterDamage>())
            cd->ApplyDamage(1000.0f, {}, body ? body->transform().position() : eng::Vec3{}, body, true, false,
                            nullptr, 0.0f);
    }
    // Level mode after a win: through the reward panel when it comes, to the result screen.
    bool reachLevelResult() {
        const std::string reward = std::string(kLevelHud) + "LevelReward";
        bool collected = false;
        bool ok = runUntil([&] {
            auto* panel = hud() ? hud()->levelRewardPanel.get() : nullptr;
            if (!collected && panel && panel->alpha == 1.0f) {
                collected = true;
                tap(reward + "/CloseButton");
            }
            return shown(std::string(kLevelHud) + "MissionComplete");
        }, 12.0);
        run(1.5);  // the rows and buttons grow in
        return ok;
    }
};

// A won level is left through the result screen's NEXT, which opens level 2; the rows
// of the result add up to its total; level 2's stick hint answers the first drag; the
// shield button starts each mission with 8 charges.
TEST_F(MissionHudSceneTest, LevelModeWinLeadsToLevelTwoWhoseStickHintAnswersTheFirstDrag) {
    // The win draws whether the reward panel comes first; these seeds give both.
    const struct {
        std::uint64_t seed;
        bool rewardPanel;
    } wins[] = {{3, true}, {2, false}};
    for (const auto& win : wins) {
        SCOPED_TRACE(win.rewardPanel ? "through the reward panel" : "straight to the result");
        restartWorld();
        eng::Log::clear();
        reachMenu();
        sf::GameConfiguration::SetIntegerGameKeyValue("inv_count", 2);  // spent in an earlier mission
        sf::GameConfiguration::SetIntegerGameKeyValue("lvlSelected", 1);
        launchFirstLevel(/*byTouch=*/true);
        world->step(kFrame);
        tap(std::string(kLevelHud) + "Briefing/StartMissionButton");
        EXPECT_EQ(intKey("inv_count"), 8);
        EXPECT_EQ(text(std::string(kLevelHud) + "Controls/InvulnerabilityButton/Count"), "8");

        auto* gm = sf::GameManagerLevelMode::instance.get();
        ASSERT_NE(gm, nullptr);
        ASSERT_NE(gm->level.get(), nullptr);
        world->random().setSeed(win.seed);
        killTheLevel(&gm->level->gameObject());
        ASSERT_TRUE(reachLevelResult());
        EXPECT_EQ(eng::Log::contains("rew given"), win.rewardPanel);

        // Kills, head shots, health and the level's own reward make the total.
        const std::string rows = std::string(kLevelHud) + "MissionComplete/Panel/KillResult/";
        EXPECT_TRUE(shown(rows + "LevelRewardRow"));
        EXPECT_EQ(text(rows + "LevelRewardRow/Bonus"), std::to_string(gm->level->levelReward));
        int sum = 0;
        for (const char* row : {"EnemiesKilledRow", "HeadShotsRow", "HealthBonusRow", "LevelRewardRow"})
            sum += std::stoi(text(rows + row + "/Bonus"));
        EXPECT_EQ(std::to_string(sum), text(rows + "TotalReward/Value"));

        // The you-win banner stays up under the result screen; NEXT still takes the touch.
        tap(rows + "Buttons/NextButton");
        ASSERT_TRUE(runUntil([&] { return countLines("Loaded scene Gameplay") == 2; }, 4.0));
        world->step(kFrame);
        EXPECT_EQ(activeLevels(), std::vector<int>{1});
        EXPECT_EQ(intKey("lvlSelected"), 2);
    }

    tap(std::string(kLevelHud) + "Briefing/StartMissionButton");
    const std::string tipStick = std::string(kLevelHud) + "Controls/TipStick";
    const std::string tipRun = std::string(kLevelHud) + "Controls/TipRun";
    EXPECT_TRUE(shown(tipStick));
    EXPECT_FALSE(shown(tipRun));
    auto* body = &player()->gameObject();
    const eng::Vec3 before = body->transform().position();
    int finger = touchDown(std::string(kLevelHud) + "Controls/Joystick");
    slide(finger, {0, 90}, 10);
    EXPECT_FALSE(shown(tipStick));
    EXPECT_TRUE(shown(tipRun));
    run(1.0);
    lift(finger);
    EXPECT_GT(eng::Vec3::distance(body->transform().position(), before), 1.0f) << "the stick walks the player";
    run(4.5);
    EXPECT_FALSE(shown(tipRun)) << "the second hint goes after 5 s";
    EXPECT_FALSE(shown(tipStick));
}

// RUN, JUMP and CROUCH act while held and stop on release; the stick adds to RUN
// instead of wiping it.
TEST_F(MissionHudSceneTest, StoryRunJumpAndCrouchButtonsHoldUntilReleased) {
    startStory();
    auto* in = record();
    ASSERT_NE(in, nullptr);
    auto* body = &player()->gameObject();
    const std::string controls = std::string(kStoryHud) + "Controls/";

    const eng::Vec3 start = body->transform().position();
    int run_ = touchDown(controls + "RunButton");
    run(0.5);
    EXPECT_TRUE(in->sprintHold);
    EXPECT_GE(in->moveY, 1.0f);
    // A sideways push on the stick while running keeps the run.
    int stick = touchDown(controls + "Joystick");
    slide(stick, {60, 0}, 6);
    EXPECT_TRUE(in->sprintHold);
    EXPECT_GE(in->moveY, 1.0f);
    EXPECT_GT(in->moveX, 0.5f);
    lift(stick);
    run(0.5);
    EXPECT_GT(body->transform().position().z - start.z, 2.0f) << "RUN moves the player forward";
    lift(run_);
    EXPECT_FALSE(in->sprintHold);
    run(0.3);
    EXPECT_EQ(in->moveY, 0.0f) << "the run eases out once released";

    int jump = touchDown(controls + "JumpButton");
    EXPECT_TRUE(in->jumpPress);
    const float ground = body->transform().position().y;
    float top = ground;
    for (int i = 0; i < 20; ++i) {
        world->step(kFrame);
        top = std::max(top, body->transform().position().y);
    }
    EXPECT_GT(top - ground, 0.2f) << "JUMP lifts the player";
    lift(jump);
    EXPECT_FALSE(in->jumpPress);

    int crouch = touchDown(controls + "CrouchButton");
    run(0.3);
    EXPECT_TRUE(in->crouchHold);
    lift(crouch);
    EXPECT_FALSE(in->crouchHold) << "CROUCH is released with the finger";
}

// A first death offers the continue; the video revives the player at the stage's spawn
// point; the final death offers nothing; health never reads below 0.
TEST_F(MissionHudSceneTest, StoryContinueRevivesAtTheSpawnPointAndTheFinalDeathOffersNoContinue) {
    startStory();
    auto* gc = sf::GameController::instance.get();
    ASSERT_NE(gc, nullptr);
    // One revival point per stage, picked by the stage reached.
    ASSERT_GT(gc->spawnPoints.size(), static_cast<std::size_t>(gc->currentStageNum));
    ASSERT_NE(gc->spawnPoints[static_cast<std::size_t>(gc->currentStageNum)].get(), nullptr);
    const eng::Vec3 spawn = gc->spawnPoints[static_cast<std::size_t>(gc->currentStageNum)]->transform().position();
    auto* p = player();
    auto* body = &p->gameObject();
    const std::string controls = std::string(kStoryHud) + "Controls/";
    int stick = touchDown(controls + "Joystick");
    slide(stick, {0, 100}, 10);
    run(1.5);
    lift(stick);
    ASSERT_GT(eng::Vec3::distance(body->transform().position(), spawn), 3.0f) << "walked away from the start";

    const std::string hp = controls + "HPText";
    const std::string offer = std::string(kStoryHud) + "GameOver/ContinueOffer";
    const std::string before = text(hp);
    ASSERT_NE(p->PlayerWeaponsComponent.get(), nullptr);
    const int heldBefore = p->PlayerWeaponsComponent->currentWeapon;
    p->ApplyDamage(p->hitPoints + 5.0f, nullptr, false);  // enemy fire
    EXPECT_EQ(text(hp), before) << "only the controller writes the percentage, once a frame";
    run(0.1);
    EXPECT_EQ(text(hp), "0");
    ASSERT_TRUE(shown(std::string(kStoryHud) + "GameOver"));
    EXPECT_EQ(hud()->missionFailedPanel->alpha, 1.0f);
    run(3.5);  // the advert shown at the death closes first
    tap(offer + "/ContinueButton");
    run(6.0);  // the rewarded video plays its length
    EXPECT_EQ(p->hitPoints, 100.0f);
    EXPECT_FALSE(shown(std::string(kStoryHud) + "GameOver"));
    EXPECT_LT(eng::Vec3::distance(body->transform().position(), spawn), 0.5f) << "revived at the spawn point";
    // The gun the death dropped is back in hand, not the grenade that was drawn instead.
    auto* weapons = p->PlayerWeaponsComponent.get();
    ASSERT_NE(weapons, nullptr);
    EXPECT_EQ(weapons->currentWeapon, heldBefore) << "revived with the gun the death dropped";
    ASSERT_NE(weapons->currentWeaponBehavior(), nullptr);
    EXPECT_TRUE(weapons->currentWeaponBehavior()->haveWeapon);

    // The revived player looks around again: a drag on the look pad turns the view.
    auto* cam = p->cameraObj.get();
    ASSERT_NE(cam, nullptr);
    const float yaw = cam->transform().eulerAngles().y;
    auto* pad = object(controls + "UI_Aim")->getComponent<eng::RectTransform>();
    const eng::Rect r = pad->screenRect();
    const eng::Vec2 at{r.min.x + r.size.x * 0.3f, r.min.y + r.size.y * 0.55f};  // clear of the buttons
    const int look = ++touchId_;
    eng::Input::of(*world).beginTouch(look, at);
    fingers_[look] = at;
    world->step(kFrame);
    slide(look, {150, 0}, 10);
    lift(look);
    run(0.3);
    float turned = std::fabs(cam->transform().eulerAngles().y - yaw);
    if (turned > 180.0f) turned = 360.0f - turned;
    EXPECT_GT(turned, 5.0f) << "the view turns after the continue";

    p->ApplyDamage(200.0f, nullptr, false);
    run(0.1);
    EXPECT_EQ(text(hp), "0");
    ASSERT_TRUE(shown(std::string(kStoryHud) + "GameOver"));
    EXPECT_EQ(hud()->missionFailedPanel->alpha, 0.0f) << "no continue offer after the final death";
    eng::Services::instance().log().clear();
    tap(offer + "/ContinueButton");
    run(6.0);
    EXPECT_LT(p->hitPoints, 1.0f);
    for (const auto& e : eng::Services::instance().log().recordedEvents())
        EXPECT_EQ(e.dump().find("showRewardedVideo"), std::string::npos) << e.dump();
}

// The story HUD's SAVE types its confirmation and saves the checkpoint, which the menu
// then offers; the shield button keeps the player from harm for 7 s, from 8 charges at
// every mission start.
TEST_F(MissionHudSceneTest, StorySaveButtonSavesTheCheckpointAndTheShieldSpendsACharge) {
    prefs().setInt("inv_count", 11);  // bought or won before
    startStory();
    EXPECT_EQ(intKey("inv_count"), 8);
    EXPECT_EQ(intKey("gameSaved"), 0);
    const std::string popup = std::string(kStoryHud) + "GameSavedPopup";
    const std::string status = popup + "/Status/Box/Text";
    EXPECT_FALSE(shown(popup)) << "the checkpoint is offered at the second door, not over the briefing";
    // The door to the second stage offers it; this yard has none, so one is put where
    // the player stands (its cameras are still on: it stays shut and says so).
    auto& door = world->createObject("TestDoor2");
    door.transform().setPosition(player()->gameObject().transform().position());
    door.addComponent<eng::BoxCollider>().isTrigger = true;
    door.addComponent<sf::SecurityMachine>().doorNum = 2;
    ASSERT_TRUE(runUntil([&] { return shown(popup); }, 1.0));
    tap(std::string(kStoryHud) + "GenericPopup/OkButton");
    tap(popup + "/SaveButton");
    EXPECT_EQ(intKey("gameSaved"), 1);
    run(3.0);
    EXPECT_EQ(text(status), "Saving...");
    run(4.2);
    EXPECT_EQ(text(status), "Saved");
    run(2.1);
    EXPECT_FALSE(shown(popup));

    auto* p = player();
    const std::string shield = std::string(kStoryHud) + "Controls/InvulnerabilityButton";
    tap(shield);
    EXPECT_EQ(intKey("inv_count"), 7);
    EXPECT_EQ(text(shield + "/Count"), "7");
    EXPECT_TRUE(p->invulnerable);
    const float hp = p->hitPoints;
    p->ApplyDamage(50.0f, nullptr, false);
    EXPECT_EQ(p->hitPoints, hp);
    tap(shield);  // while it lasts a tap spends nothing
    EXPECT_EQ(intKey("inv_count"), 7);
    run(7.1);
    EXPECT_FALSE(p->invulnerable);

    // The saved checkpoint is offered by the menu and resumes at the level's second start.
    tap(std::string(kStoryHud) + "Controls/PauseButton");
    tap(std::string(kStoryHud) + "PauseMenu/HomeButton");
    ASSERT_TRUE(runUntil([&] { return active() == "MainMenu"; }, 4.0));
    world->step(kFrame);
    run(2.1);
    tap(std::string(kMain) + "StoryButton");
    run(3.5);
    tap("/Canvas/UIRoot/DifficultyScreen/EasyButton");
    ASSERT_TRUE(shown("/Canvas/UIRoot/DifficultyScreen/CheckpointPanel"));
    tap("/Canvas/UIRoot/DifficultyScreen/CheckpointPanel/ContinueButton");
    waitForGameplay();
    world->step(kFrame);
    auto* level = sf::GameController::instance ? sf::GameController::instance->level.get() : nullptr;
    ASSERT_TRUE(level && level->playerStartingPosition.size() > 1 && level->playerStartingPosition[1]);
    EXPECT_EQ(player()->gameObject().transform().position(), level->playerStartingPosition[1]->transform().position());
}

// The countdowns have their length and text; switching the alarm off ends the hunt and
// the siren; a bomb that goes off clear of the player fells the soldiers.
TEST_F(MissionHudSceneTest, StoryCountdownsAlarmAndBomb) {
    startStory();
    auto* gc = sf::GameController::instance.get();
    auto* ui = hud();
    ASSERT_TRUE(gc && ui && gc->level);
    const std::string timer = std::string(kStoryHud) + "Timer";

    auto* countdown = object(timer)->getComponent<sf::TimerController>();
    ASSERT_NE(countdown, nullptr);
    // The hostage countdown: scene data gives it its length.
    ui->showHintAndTimer();
    run(1.1);
    EXPECT_EQ(countdown->tempTime, 28);
    EXPECT_EQ(text(timer), "28 sec until the fire reaches the hostages");
    run(2.0);
    EXPECT_FALSE(eng::Log::contains("timer ran out")) << "it does not expire at once";
    EXPECT_FALSE(shown(std::string(kStoryHud) + "GameOver"));
    tap(std::string(kStoryHud) + "HintMenu/GotItButton");
    EXPECT_EQ(world->time().timeScale, 1.0f);
    object(timer)->setActive(false);  // as the pipe shot stops it

    // The alarm: a hunting soldier gives up once it is switched off, and the siren stops.
    auto* siren = ui->gameObject().getComponents<eng::AudioSource>().at(8);
    auto* hunter = gc->level->gameObject().getComponentInChildren<sf::AI>();
    ASSERT_NE(hunter, nullptr);
    hunter->huntPlayer = true;
    gc->alarm = true;
    siren->setEnabled(true);
    // The story yard has no alarm switch; one is put where the player stands.
    auto& alarmSwitch = world->createObject("TestAlarmSwitch");
    alarmSwitch.transform().setPosition(player()->gameObject().transform().position());
    alarmSwitch.addComponent<eng::BoxCollider>().isTrigger = true;
    alarmSwitch.addComponent<sf::AlarmOff>();
    const std::string alarmButton = std::string(kStoryHud) + "Controls/AlarmOffButton";
    ASSERT_TRUE(runUntil([&] { return shown(alarmButton); }, 1.0));
    tap(alarmButton);
    EXPECT_FALSE(hunter->huntPlayer);
    EXPECT_FALSE(siren->enabled());
    EXPECT_FALSE(gc->alarm);

    // Nor a bomb site: the bomb goes far from the player, and the site's trigger makes
    // the bomb button usable.
    auto& bomb = world->createObject("TestBomb");
    bomb.transform().setPosition(player()->gameObject().transform().position() + eng::Vec3{0, 0, 30});
    bomb.setActive(false);
    gc->level->plantedBomb = &bomb;
    gc->showBombBtn();
    gc->enablePlantBomb();
    tap(std::string(kStoryHud) + "Controls/BombButton");
    EXPECT_TRUE(bomb.activeSelf());
    EXPECT_FALSE(shown(std::string(kStoryHud) + "Controls/Health")) << "the health group gives way to the countdown";
    EXPECT_TRUE(shown(std::string(kStoryHud) + "Controls/HPText")) << "the health figure stays: the blast can hurt";
    run(1.1);
    EXPECT_EQ(countdown->tempTime, 13);
    EXPECT_EQ(text(timer), "13 sec  to move away from the bomb");
    const auto soldiers = gc->level->gameObject().getComponentsInChildren<sf::CharacterDamage>();
    ASSERT_FALSE(soldiers.empty());
    ASSERT_TRUE(runUntil([&] { return !shown(timer); }, 16.0));
    world->step(kFrame);
    for (auto* s : soldiers) EXPECT_EQ(s->hitPoints, 0.0f) << s->gameObject().path();
}

// Level mode's bomb countdown tells its own controller: the blast fells the soldiers,
// which wins the level.
TEST_F(MissionHudSceneTest, LevelModeBombClearOfThePlayerFellsTheSoldiers) {
    startLevelOne();
    auto* gm = sf::GameManagerLevelMode::instance.get();
    ASSERT_TRUE(gm && gm->level);
    auto& bomb = world->createObject("TestBomb");
    bomb.transform().setPosition(player()->gameObject().transform().position() + eng::Vec3{0, 0, 30});
    bomb.setActive(false);
    gm->level->plantedBomb = &bomb;
    gm->showBombBtn();
    gm->enablePlantBomb();
    tap(std::string(kLevelHud) + "Controls/BombButton");
    const auto soldiers = gm->level->gameObject().getComponentsInChildren<sf::CharacterDamage>();
    ASSERT_FALSE(soldiers.empty());
    run(15.0);
    for (auto* s : soldiers) EXPECT_EQ(s->hitPoints, 0.0f) << s->gameObject().path();
    EXPECT_EQ(gm->level->enemiesKilled, static_cast<int>(soldiers.size()));
}

// A flash whitens the screen and clears again, in both HUDs.
TEST_F(MissionHudSceneTest, FlashOverlayFadesAndHidesInBothHuds) {
    for (bool story : {true, false}) {
        SCOPED_TRACE(story ? "story" : "level mode");
        restartWorld();
        if (story) {
            startStory();
        } else {
            startLevelOne();
        }
        const std::string overlay = std::string(story ? kStoryHud : kLevelHud) + "FlashEffect";
        for (int flash = 0; flash < 2; ++flash) {
            if (story)
                sf::GameController::instance->showFlashEffect();
            else
                sf::GameManagerLevelMode::instance->showFlashEffect();
            run(0.3);
            ASSERT_TRUE(shown(overlay));
            auto* image = object(overlay + "/Flash")->getComponent<eng::Image>();
            EXPECT_EQ(image->color.a, 1.0f);
            run(1.3);
            EXPECT_EQ(image->color.a, 0.0f);
            EXPECT_FALSE(shown(overlay)) << "the screen clears";
        }
    }
}

// Values the shipped scene must keep: the HUD sound bank by slot, the reward pictures
// by reward.
TEST_F(MissionHudSceneTest, HudSoundBankAndRewardPicturesMatchTheirSlots) {
    useContent();
    const std::vector<std::string> bank = {"click", "counter", "gate_open", "gate_close", "climb",
                                           "door_open", "hacking", "typing", "siren"};
    // Level mode last: its reward pictures follow.
    for (const auto& [typee, root] : {std::pair{0, "/StoryMode/HUD"}, std::pair{1, "/LevelMode/HUD"}}) {
        SCOPED_TRACE(root);
        sf::GameConfiguration::SetIntegerGameKeyValue("typee", typee);
        ASSERT_TRUE(eng::SceneManager::of(*world).loadSceneNow(2));
        ASSERT_NE(object(root), nullptr);
        auto sources = object(root)->getComponents<eng::AudioSource>();
        ASSERT_EQ(sources.size(), bank.size());
        for (std::size_t i = 0; i < bank.size(); ++i) {
            EXPECT_EQ(sources[i]->clip, bank[i]) << "slot " << i;
            // The devices' slots wait switched off until a device switches them on.
            EXPECT_EQ(sources[i]->enabled(), i < 2) << "slot " << i;
        }
    }

    world->step(kFrame);
    auto* reward = object("/LevelMode/HUD/LevelReward")->getComponent<sf::LevelReward>();
    ASSERT_NE(reward, nullptr);
    struct Case {
        void (sf::LevelReward::*give)();
        const char* picture;
    };
    const Case cases[] = {{&sf::LevelReward::GiveSniper, "SNIPER RIFLE"}, {&sf::LevelReward::GiveShotgun, "SHOTGUN"},
                          {&sf::LevelReward::GiveCash, "+ CASH"}, {&sf::LevelReward::GiveHealth, "+ HEALTH"},
                          {&sf::LevelReward::GiveGrenade, "+ GRENADES"}};
    for (const auto& c : cases) {
        for (auto& pic : reward->levelRewards) pic->setActive(false);
        (reward->*c.give)();
        std::vector<std::string> visible;
        for (auto& pic : reward->levelRewards)
            if (pic->activeSelf()) visible.push_back(pic->getComponent<eng::Text>()->text);
        EXPECT_EQ(visible, std::vector<std::string>{c.picture});
    }
}

// Each mode's controller, HUD, player and bound buttons reach only their own mode's
// objects (or the shared scene), and the HUD references the controllers rely on hold
// what the controllers need.
TEST_F(MissionHudSceneTest, EachModeIsWiredWithinItselfAndItsHudReferencesHoldWhatIsUsed) {
    useContent();
    const std::pair<std::string, std::string> modes[] = {{"/StoryMode", "/LevelMode"}, {"/LevelMode", "/StoryMode"}};
    for (const auto& [own, other] : modes) {
        SCOPED_TRACE(own);
        sf::GameConfiguration::SetIntegerGameKeyValue("typee", own == "/StoryMode" ? 0 : 1);
        ASSERT_TRUE(eng::SceneManager::of(*world).loadSceneNow(2));
        EXPECT_EQ(object(other), nullptr) << "one mode's part at a time";
        auto* root = object(own);
        ASSERT_NE(root, nullptr);
        int ownLinks = 0;
        std::function<void(const eng::json&, const std::string&)> check = [&](const eng::json& j,
                                                                              const std::string& where) {
            if (j.is_string()) {
                const std::string& path = j.get_ref<const std::string&>();
                if (path.rfind(other + "/", 0) == 0 || path == other) ADD_FAILURE() << where << " -> " << path;
                if (path.rfind(own + "/", 0) == 0) ++ownLinks;
            } else if (j.is_structured()) {
                for (const auto& item : j) check(item, where);
            }
        };
        for (auto* c : root->getComponentsInChildren<eng::Component>(true))
            for (const auto* f : c->typeInfo().allFields())
                check(f->get(*c), c->gameObject().path() + " " + c->typeInfo().name + "." + f->name);
        EXPECT_GT(ownLinks, 100) << "the references were read";

        auto* ui = root->getComponentInChildren<sf::UIController>(true);
        ASSERT_NE(ui, nullptr);
        ASSERT_NE(ui->timerObj.get(), nullptr);
        auto* timer = ui->timerObj->getComponent<sf::TimerController>();
        ASSERT_NE(timer, nullptr);
        EXPECT_NE(timer->timerText.get(), nullptr);
        EXPECT_GT(timer->totalTime, 0);
        // The flash hides its parent: it sits on a child of the overlay.
        eng::GameObject* overlay = nullptr;
        if (auto* gc = root->getComponentInChildren<sf::GameController>(true)) overlay = gc->falseEffectObj.get();
        if (auto* gm = root->getComponentInChildren<sf::GameManagerLevelMode>(true)) overlay = gm->falseEffectObj.get();
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->getComponent<sf::FlashEffectController>(), nullptr);
        EXPECT_EQ(overlay->getComponentsInChildren<sf::FlashEffectController>(true).size(), 1u);
        ASSERT_NE(ui->missionFailedPanel.get(), nullptr);
        EXPECT_TRUE(under(&ui->missionFailedPanel->gameObject(), ui->gameOverParent.get()));
        ASSERT_NE(ui->levelReward.get(), nullptr);
        EXPECT_TRUE(under(&ui->levelReward->gameObject(), ui->missionCompleteParent.get()));
        ASSERT_NE(ui->saveGamePopup.get(), nullptr);
        const auto& popup = ui->saveGamePopup->children();
        ASSERT_GT(popup.size(), 3u);
        ASSERT_FALSE(popup[3]->children().empty());
        ASSERT_GT(popup[3]->children()[0]->children().size(), 1u);
        EXPECT_NE(popup[3]->children()[0]->children()[1]->getComponent<eng::Text>(), nullptr) << "the save status line";
    }
}


// The HUD's HINT shows the level's own hint over a frozen game, in both modes, once a
// mission; GOT IT resumes play with the controls back.
TEST_F(MissionHudSceneTest, HintButtonShowsTheLevelsHintAndGotItResumes) {
    for (bool story : {true, false}) {
        SCOPED_TRACE(story ? "story" : "level mode");
        restartWorld();
        std::string hint;
        const std::string root = story ? kStoryHud : kLevelHud;
        if (story) {
            startStory();
            hint = sf::GameController::instance->level->hintText;
        } else {
            startLevelOne();
            hint = sf::GameManagerLevelMode::instance->level->hintText;
            EXPECT_FALSE(hint.empty());
        }
        run(0.5);
        tap(root + "Controls/HintButton");
        EXPECT_EQ(world->time().timeScale, 0.0f);
        EXPECT_TRUE(shown(root + "HintMenu/HintDetails"));
        EXPECT_FALSE(shown(root + "Controls")) << "the hint covers the controls";
        EXPECT_EQ(text(root + "HintMenu/HintDetails"), hint);
        tap(root + "HintMenu/GotItButton");
        EXPECT_EQ(world->time().timeScale, 1.0f);
        EXPECT_FALSE(shown(root + "HintMenu"));
        EXPECT_TRUE(shown(root + "Controls"));
        EXPECT_FALSE(object(root + "Controls/HintButton")->activeSelf()) << "the hint is spent";
    }
}

// OBJECTIVES lists every objective of the level, one row under another, with its status;
// a completed objective reads so the next time the screen opens; BACK closes it.
TEST_F(MissionHudSceneTest, StoryObjectivesScreenListsTheObjectivesWithTheirStatus) {
    startStory();
    auto* gc = sf::GameController::instance.get();
    ASSERT_TRUE(gc && gc->level);
    const auto objectives = gc->level->GetLevelObjectives();
    ASSERT_FALSE(objectives.empty());
    const std::string screen = std::string(kStoryHud) + "ObjectivesScreen";
    EXPECT_FALSE(shown(screen));
    tap(std::string(kStoryHud) + "Controls/ObjectivesButton");
    ASSERT_TRUE(shown(screen));

    auto rows = [&] {
        std::vector<eng::GameObject*> out;
        for (auto* c : object(screen + "/List")->children())
            if (c->activeSelf()) out.push_back(c);
        return out;
    };
    auto status = [](eng::GameObject* row) { return row->children()[2]->getComponent<eng::Text>(); };
    ASSERT_EQ(rows().size(), objectives.size());
    float lastTop = 1e9f;
    for (std::size_t i = 0; i < objectives.size(); ++i) {
        auto* row = rows()[i];
        EXPECT_EQ(row->children()[0]->getComponent<eng::Text>()->text,
                  "Objective : " + std::to_string(objectives[i].objectiveIndex));
        EXPECT_EQ(row->children()[1]->getComponent<eng::Text>()->text, objectives[i].objectiveDetail);
        EXPECT_EQ(status(row)->text, "INCOMPLETE.");
        const eng::Rect r = row->getComponent<eng::RectTransform>()->screenRect();
        EXPECT_LE(r.max().y, lastTop + 0.5f) << "row " << i << " stands below the one before";
        lastTop = r.min.y;
    }
    tap(screen + "/CloseObjectivesButton");
    EXPECT_FALSE(shown(screen));

    gc->CompleteObjective(objectives[0].objectiveIndex);
    tap(std::string(kStoryHud) + "Controls/ObjectivesButton");
    EXPECT_EQ(status(rows()[0])->text, "COMPLETED.");
    EXPECT_NE(status(rows()[0])->color, eng::Color::white());
    tap(screen + "/CloseObjectivesButton");
    EXPECT_FALSE(shown(screen));
}

// +100 HP plays a rewarded video and heals a hurt player by 100, once; +AMMO adds spare
// rounds by the weapon's number (the AK 120, the sniper rifle 30); without a video +AMMO
// says so in the popup.
TEST_F(MissionHudSceneTest, StoryDoubleHealthAndDoubleAmmoOffers) {
    startStory();
    run(3.0);  // the guns are drawn
    auto* p = player();
    const std::string controls = std::string(kStoryHud) + "Controls/";
    p->ApplyDamage(250.0f, nullptr, false);
    const float hurt = p->hitPoints;
    p->invulnerable = true;  // no soldier's shot muddles the figures
    ASSERT_LT(hurt + 100.0f, p->maximumHitPoints);
    eng::Services::instance().log().clear();
    tap(controls + "Health/DoubleHealthButton");
    run(6.0);  // the video plays its length
    EXPECT_EQ(p->hitPoints, hurt + 100.0f);
    EXPECT_FALSE(shown(controls + "Health/DoubleHealthButton")) << "the offer is used up";
    bool clicked = false;
    for (const auto& e : eng::Services::instance().log().recordedEvents())
        clicked |= e.dump().find("double_health_reward_clicked") != std::string::npos;
    EXPECT_TRUE(clicked);

    auto* inv = p->PlayerWeaponsComponent.get();
    ASSERT_NE(inv, nullptr);
    const struct {
        const char* button;
        int slot, added;
    } guns[] = {{"SniperButton", 1, 30}, {"AK47Button", 2, 120}};
    for (const auto& g : guns) {
        SCOPED_TRACE(g.button);
        tap(controls + "GunControls/" + g.button);
        ASSERT_TRUE(runUntil([&] { return inv->currentWeapon == g.slot && !inv->switching; }, 3.0));
        auto* w = inv->currentWeaponBehavior();
        ASSERT_NE(w, nullptr);
        const int before = w->ammo;
        object(controls + "DoubleAmmoOffer/DoubleAmmoButton")->setActive(true);  // offered again for the next gun
        tap(controls + "DoubleAmmoOffer/DoubleAmmoButton");
        run(6.0);
        EXPECT_EQ(w->ammo, before + g.added);
        EXPECT_FALSE(shown(controls + "DoubleAmmoOffer/DoubleAmmoButton"));
    }

    eng::Services::instance().simulatedAds()->setRewardedAvailable(false);
    object(controls + "DoubleAmmoOffer/DoubleAmmoButton")->setActive(true);
    const int before = inv->currentWeaponBehavior()->ammo;
    tap(controls + "DoubleAmmoOffer/DoubleAmmoButton");
    ASSERT_TRUE(shown(std::string(kStoryHud) + "GenericPopup"));
    EXPECT_EQ(text(std::string(kStoryHud) + "GenericPopup/Message"), "Sorry, video not available right now.");
    EXPECT_EQ(text(std::string(kStoryHud) + "GenericPopup/OkButton/Text"), "OK");
    tap(std::string(kStoryHud) + "GenericPopup/OkButton");
    EXPECT_FALSE(shown(std::string(kStoryHud) + "GenericPopup"));
    run(6.0);
    EXPECT_EQ(inv->currentWeaponBehavior()->ammo, before);
    EXPECT_EQ(world->time().timeScale, 1.0f);
    eng::Services::instance().simulatedAds()->setRewardedAvailable(true);
}

// Firing with every round spent freezes the game under the in-mission store; its CLOSE
// takes the store away and play goes on: time runs, the stick walks, a refilled gun fires.
TEST_F(MissionHudSceneTest, StoryStoreOpensWhenEverythingIsSpentAndCloseGoesBackToPlay) {
    startStory();
    run(3.0);  // the guns are drawn
    auto* p = player();
    p->invulnerable = true;  // no soldier ends the mission meanwhile
    auto* inv = p->PlayerWeaponsComponent.get();
    ASSERT_NE(inv, nullptr);
    auto* w = inv->currentWeaponBehavior();
    ASSERT_NE(w, nullptr);
    w->ammo = 0;
    w->bulletsLeft = 0;
    const std::string controls = std::string(kStoryHud) + "Controls/";
    const std::string store = std::string(kStoryHud) + "Store";
    if (!shown(controls + "ShootButton")) tap(controls + "AutoAimButton");
    hold(controls + "ShootButton", 0.2);
    ASSERT_TRUE(shown(store));
    EXPECT_EQ(world->time().timeScale, 0.0f);

    tap(store + "/CloseButton");
    EXPECT_FALSE(shown(store)) << "CLOSE takes the store off the game";
    EXPECT_EQ(world->time().timeScale, 1.0f);
    auto* body = &p->gameObject();
    const eng::Vec3 before = body->transform().position();
    int finger = touchDown(controls + "Joystick");
    slide(finger, {0, 90}, 10);
    run(1.0);
    lift(finger);
    EXPECT_GT(eng::Vec3::distance(body->transform().position(), before), 1.0f) << "the stick walks the player";
    w->ammo = w->bulletsPerClip;
    hold(controls + "ShootButton", 0.5);  // the first press reloads the empty magazine
    ASSERT_TRUE(runUntil([&] { return !w->reloading && w->bulletsLeft > 0; }, 4.0));
    const int loaded = w->bulletsLeft;
    ASSERT_GT(loaded, 0);
    hold(controls + "ShootButton", 0.35);
    EXPECT_LT(w->bulletsLeft, loaded) << "the gun fires again";
    EXPECT_FALSE(shown(store));
}

// The story gun buttons draw the gun they name and SWITCH alternates the two; the ammunition
// bar follows the clip in hand.
TEST_F(MissionHudSceneTest, StoryGunButtonsSwitchWeapons) {
    startStory();
    run(3.0);
    auto* inv = player()->PlayerWeaponsComponent.get();
    ASSERT_NE(inv, nullptr);
    const std::string guns = std::string(kStoryHud) + "Controls/GunControls/";
    ASSERT_TRUE(shown(guns + "SwitchButton"));
    EXPECT_EQ(inv->currentWeapon, 2);
    tap(guns + "SniperButton");
    ASSERT_TRUE(runUntil([&] { return inv->currentWeapon == 1 && !inv->switching; }, 3.0));
    tap(guns + "SwitchButton");
    ASSERT_TRUE(runUntil([&] { return inv->currentWeapon == 2 && !inv->switching; }, 3.0)) << "SWITCH draws the AK";
    tap(guns + "SwitchButton");
    ASSERT_TRUE(runUntil([&] { return inv->currentWeapon == 1 && !inv->switching; }, 3.0)) << "and back";
    tap(guns + "AK47Button");
    ASSERT_TRUE(runUntil([&] { return inv->currentWeapon == 2 && !inv->switching; }, 3.0));

    auto* fill = object(std::string(kStoryHud) + "Controls/AmmoFill")->getComponent<eng::Image>();
    EXPECT_EQ(fill->fillAmount, 1.0f);
    if (!shown(std::string(kStoryHud) + "Controls/ShootButton")) tap(std::string(kStoryHud) + "Controls/AutoAimButton");
    run(1.0);  // the drawn gun comes ready
    hold(std::string(kStoryHud) + "Controls/ShootButton", 0.35);
    run(0.1);
    auto* w = inv->currentWeaponBehavior();
    ASSERT_LT(w->bulletsLeft, w->bulletsPerClip);
    EXPECT_NEAR(fill->fillAmount, static_cast<float>(w->bulletsLeft) / static_cast<float>(w->bulletsPerClip), 1e-4f);
}

// A level's kill result: the kill rows, their rule and total, grown in from nothing;
// DOUBLE REWARD doubles the total and pays it again through a video; HOME leaves for the
// menu.
TEST_F(MissionHudSceneTest, KillResultShowsItsRowsDoublesAndLeavesByItsButtons) {
    startLevelOne();
    auto* gm = sf::GameManagerLevelMode::instance.get();
    ASSERT_TRUE(gm && gm->level);
    world->random().setSeed(2);  // straight to the result
    const int cashBefore = intKey("cashKey");
    killTheLevel(&gm->level->gameObject());
    ASSERT_TRUE(reachLevelResult());
    const std::string kill = std::string(kLevelHud) + "MissionComplete/Panel/KillResult/";
    for (const char* row : {"LevelClear", "EnemiesKilledRow", "HeadShotsRow", "HealthBonusRow", "LevelRewardRow",
                            "CenterLine", "TotalReward", "Buttons", "DoubleRewardButton"}) {
        EXPECT_TRUE(shown(kill + row)) << row;
        EXPECT_EQ(object(kill + row)->transform().localScale(), eng::Vec3::one()) << row;
    }
    EXPECT_FALSE(shown(std::string(kLevelHud) + "ObjectiveLevelComplete")) << "not the task layout";
    EXPECT_EQ(text(kill + "EnemiesKilledRow/Value"), std::to_string(gm->level->enemiesKilled));
    EXPECT_EQ(text(kill + "EnemiesKilledRow/Bonus"), std::to_string(gm->level->enemiesKilled * 100));
    const int total = std::stoi(text(kill + "TotalReward/Value"));
    EXPECT_EQ(intKey("cashKey"), cashBefore + total);
    run(3.5);  // the advert after the result closes first
    tap(kill + "DoubleRewardButton");
    run(6.0);
    EXPECT_EQ(text(kill + "TotalReward/Value"), std::to_string(2 * total));
    EXPECT_EQ(intKey("cashKey"), cashBefore + 2 * total);
    tap(kill + "Buttons/HomeButton");
    ASSERT_TRUE(runUntil([&] { return active() == "MainMenu"; }, 4.0));
}

// Story level 5, lost once: the flashbang instructions stand in for the controls until
// GOT IT, which brings the FLASH button.
TEST_F(MissionHudSceneTest, FlashbangInstructionsShowOnLevelFiveOnceFailed) {
    startStory();
    sf::GameConfiguration::SetIntegerGameKeyValue("isLevel5FailedOnce", 1);
    const int was = sf::Globals::currentLevelNumber;
    sf::Globals::currentLevelNumber = 5;
    hud()->setUpHUdButton();
    sf::Globals::currentLevelNumber = was;
    const std::string popup = std::string(kStoryHud) + "FlashBangInstructions";
    ASSERT_TRUE(shown(popup));
    EXPECT_FALSE(shown(std::string(kStoryHud) + "Controls"));
    tap(popup + "/GotItButton");
    EXPECT_FALSE(shown(popup));
    EXPECT_TRUE(shown(std::string(kStoryHud) + "Controls/FlashbangButton"));
    EXPECT_FALSE(shown(std::string(kStoryHud) + "Controls/GrenadeButton"));
}

// The shipped HUDs at a 16:9 and a wide phone screen: no two touchable widgets on show
// overlap, in play and on each screen; the look pad keeps most of its area for a finger.
TEST_F(MissionHudSceneTest, NoTwoTouchableWidgetsOverlapAtEitherScreenSize) {
    struct Size {
        int w, h;
    };
    for (Size size : {Size{1280, 720}, Size{2400, 1080}}) {
        for (bool story : {true, false}) {
            SCOPED_TRACE((story ? "story " : "level mode ") + std::to_string(size.w) + "x" + std::to_string(size.h));
            restartWorld();
            eng::Screen::of(*world).setSize(size.w, size.h);
            const std::string root = story ? kStoryHud : kLevelHud;
            if (story) {
                startStory();
            } else {
                startLevelOne();
            }
            world->step(kFrame);
            auto check = [&](const std::string& where, bool looking = false) {
                SCOPED_TRACE(where);
                std::vector<std::pair<std::string, eng::Rect>> widgets;
                eng::GameObject* pad = nullptr;
                // On show and taking touches: a faded group (the reward panel waiting at
                // alpha 0) lets them through.
                auto touchable = [](eng::GameObject* go) {
                    for (; go; go = go->parent())
                        if (auto* g = go->getComponent<eng::CanvasGroup>(); g && (g->alpha <= 0 || !g->blocksRaycasts))
                            return false;
                    return true;
                };
                for (auto* c : object(root)->getComponentsInChildren<eng::Component>()) {
                    if (dynamic_cast<eng::TouchPad*>(c)) pad = &c->gameObject();
                    if (!dynamic_cast<eng::IPointerDownHandler*>(c) || dynamic_cast<eng::TouchPad*>(c)) continue;
                    if (!touchable(&c->gameObject())) continue;
                    auto* rt = c->gameObject().getComponent<eng::RectTransform>();
                    if (!rt) continue;
                    const std::string path = c->gameObject().path();
                    if (!widgets.empty() && widgets.back().first == path) continue;
                    widgets.emplace_back(path, rt->screenRect());
                }
                ASSERT_GE(widgets.size(), 1u);
                const eng::Vec2 screen{static_cast<float>(size.w), static_cast<float>(size.h)};
                for (std::size_t i = 0; i < widgets.size(); ++i) {
                    const eng::Rect& a = widgets[i].second;
                    EXPECT_TRUE(a.min.x >= -0.5f && a.min.y >= -0.5f && a.max().x <= screen.x + 0.5f &&
                                a.max().y <= screen.y + 0.5f)
                        << widgets[i].first << " leaves the screen";
                    for (std::size_t j = i + 1; j < widgets.size(); ++j) {
                        const eng::Rect& b = widgets[j].second;
                        const float dx = std::min(a.max().x, b.max().x) - std::max(a.min.x, b.min.x);
                        const float dy = std::min(a.max().y, b.max().y) - std::max(a.min.y, b.min.y);
                        EXPECT_FALSE(dx > 0.5f && dy > 0.5f) << widgets[i].first << " overlaps " << widgets[j].first;
                    }
                }
                if (!looking) return;
                ASSERT_TRUE(pad && pad->activeInHierarchy());
                // A grid over the right 65 % of the screen: most points reach the pad.
                auto* es = eng::EventSystem::current(*world);
                ASSERT_NE(es, nullptr);
                int free = 0, total = 0;
                for (float fx = 0.36f; fx < 1.0f; fx += 0.04f)
                    for (float fy = 0.02f; fy < 1.0f; fy += 0.04f, ++total)
                        free += es->raycast({screen.x * fx, screen.y * fy}) == pad;
                EXPECT_GT(free, total * 7 / 10) << "the look pad is covered";
            };
            check("in play", true);
            // Each button a device or a pickup brings up, one at a time as the player meets
            // them, among the controls on show.
            std::vector<eng::GameObject*> offered;
            for (auto* c : object(root + "Controls")->getComponentsInChildren<eng::Component>(true))
                if (dynamic_cast<eng::IPointerDownHandler*>(c) && !c->gameObject().activeInHierarchy() &&
                    (offered.empty() || offered.back() != &c->gameObject()))
                    offered.push_back(&c->gameObject());
            for (auto* go : offered) {
                // A button that takes turns with another in the same place (MAIN and
                // SIDEARM) stands in for it.
                const eng::Rect at = go->getComponent<eng::RectTransform>()->screenRect();
                std::vector<eng::GameObject*> standIns;
                for (auto* c : object(root + "Controls")->getComponentsInChildren<eng::Component>())
                    if (dynamic_cast<eng::IPointerDownHandler*>(c) &&
                        c->gameObject().getComponent<eng::RectTransform>()->screenRect() == at)
                        standIns.push_back(&c->gameObject());
                for (auto* other : standIns) other->setActive(false);
                go->setActive(true);
                world->step(kFrame);
                check("with " + go->path(), true);
                go->setActive(false);
                for (auto* other : standIns) other->setActive(true);
            }
            world->step(kFrame);
            if (story) {
                show(root + "GameSavedPopup");
                check("checkpoint offer", true);
                object(root + "GameSavedPopup")->setActive(false);
                tap(root + "Controls/ObjectivesButton");
                check("objectives");
                tap(root + "ObjectivesScreen/CloseObjectivesButton");
            }
            tap(root + "Controls/HintButton");
            check("hint");
            tap(root + "HintMenu/GotItButton");
            tap(root + "Controls/PauseButton");
            check("pause");
            tap(root + "PauseMenu/ResumeButton");
            if (story) {
                sf::GameController::instance->setMissionCompleted();
                ASSERT_TRUE(runUntil([&] { return shown(root + "MissionComplete"); }, 5.0));
                run(1.5);
            } else {
                killTheLevel(&sf::GameManagerLevelMode::instance->level->gameObject());
                ASSERT_TRUE(reachLevelResult());
            }
            check("result");
        }
    }
}


// The mission opens from black once START lets time run; the pause menu blurs the world
// behind it and RESUME clears it.
TEST_F(MissionHudSceneTest, MissionOpensFromBlackAndThePauseMenuBlursTheWorld) {
    reachMenu();
    launchStory(/*byTouch=*/true);
    world->step(kFrame);
    auto* fader = object(std::string(kStoryHud) + "Fader")->getComponent<eng::Image>();
    ASSERT_NE(fader, nullptr);
    run(1.0);
    EXPECT_EQ(fader->color.a, 1.0f) << "black while the briefing holds time";
    tap(std::string(kStoryHud) + "Briefing/StartMissionButton");
    run(1.0);
    EXPECT_NEAR(fader->color.a, 0.5f, 0.05f);
    run(1.1);
    EXPECT_EQ(fader->color.a, 0.0f);

    auto* blur = player()->cameraObj->getComponent<sf::CamBlurController>();
    ASSERT_NE(blur, nullptr);
    tap(std::string(kStoryHud) + "Controls/PauseButton");
    EXPECT_TRUE(blur->isBlurred);
    tap(std::string(kStoryHud) + "PauseMenu/ResumeButton");
    EXPECT_FALSE(blur->isBlurred);
    EXPECT_TRUE(shown(std::string(kStoryHud) + "Controls"));
}

}  // namespace
}  // namespace shelltest
