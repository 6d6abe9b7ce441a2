// The mission HUDs of the real gameplay scene, reached from the menu and played through
// their buttons, the movement stick and the result screens.
#include <cstdint>
#include <functional>

#include "SceneFixture.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/services/Services.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/economy/LevelReward.hpp"
#include "game/enemies/AI.hpp"
#include "game/mission/AlarmOff.hpp"
#include "game/mission/GameController.hpp"
#include "game/mission/GameManagerLevelMode.hpp"
#include "game/mission/InputControl.hpp"
#include "game/mission/LevelController.hpp"
#include "game/mission/LevelControllerLevelMode.hpp"
#include "game/mission/ScreenEffects.hpp"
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
    } wins[] = {{3, true}, {1, false}};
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
    EXPECT_FALSE(shown(popup)) << "the checkpoint is offered at the HQ door, not at the start";
    // At the HQ door's keypad.
    auto* keypad = object("/StoryMode/Levels/StoryLevel3/HQDoorKeypad");
    ASSERT_NE(keypad, nullptr);
    player()->gameObject().transform().setPosition(keypad->transform().position());
    run(0.2);
    ASSERT_TRUE(shown(popup));
    // The door itself waits for the cameras: its popup says so and is closed.
    ASSERT_TRUE(shown(std::string(kStoryHud) + "GenericPopup"));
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
    reachMenu();
    launchFirstLevel(/*byTouch=*/true);
    world->step(kFrame);
    tap(std::string(kLevelHud) + "Briefing/StartMissionButton");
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
            reachMenu();
            launchFirstLevel(/*byTouch=*/true);
            world->step(kFrame);
            tap(std::string(kLevelHud) + "Briefing/StartMissionButton");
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
    ASSERT_TRUE(eng::SceneManager::of(*world).loadSceneNow(2));
    const std::vector<std::string> bank = {"click", "counter", "gate_open", "gate_close", "climb",
                                           "door_open", "hacking", "typing", "siren"};
    for (const char* root : {"/StoryMode/HUD", "/LevelMode/HUD"}) {
        SCOPED_TRACE(root);
        auto sources = object(root)->getComponents<eng::AudioSource>();
        ASSERT_EQ(sources.size(), bank.size());
        for (std::size_t i = 0; i < bank.size(); ++i) {
            EXPECT_EQ(sources[i]->clip, bank[i]) << "slot " << i;
            // The devices' slots wait switched off until a device switches them on.
            EXPECT_EQ(sources[i]->enabled(), i < 2) << "slot " << i;
        }
    }

    object("/LevelMode")->setActive(true);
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
    ASSERT_TRUE(eng::SceneManager::of(*world).loadSceneNow(2));
    const std::pair<std::string, std::string> modes[] = {{"/StoryMode", "/LevelMode"}, {"/LevelMode", "/StoryMode"}};
    for (const auto& [own, other] : modes) {
        SCOPED_TRACE(own);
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

}  // namespace
}  // namespace shelltest
