/*
 * Builds a complete mission HUD in memory, so tests can drive a UIController without a scene file.
 * buildHud makes a canvas with the HUD object under it, fills the controller's widget fields, lets
 * the caller change them and then ends the load, so the controller wakes with its references in
 * place. storyFor and levelModeFor come after it: they create mission data under an inactive
 * holder and link it to both the HUD and the controller's static instance. The widgets belong to
 * the world, so a test that replaces the world has to call buildHud again before using any of
 * them.
 */
#pragma once
// A HUD built in code: every widget the screen layer touches, on a canvas, plus an
// inactive story controller, level and player that the tests link in when a case
// needs them (inactive, so only their data is used).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "common/GameWorldTest.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/settings/Prefs.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "game/mission/GameController.hpp"
#include "game/mission/GameManagerLevelMode.hpp"
#include "game/mission/LevelController.hpp"
#include "game/mission/LevelControllerLevelMode.hpp"
#include "game/mission/TimerController.hpp"
#include "game/mission/UIController.hpp"
#include "game/player/FPSPlayer.hpp"
#include "game/shell/Globals.hpp"

namespace hudtest {

// Seconds in one step at 60 frames a second, about 0.0167.
constexpr float kFrame = 1.0f / 60.0f;

// A test starts without a HUD, so it can set preferences and globals first; several are read while
// the HUD wakes.
class UIControllerTest : public testsupport::GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        // Has to be saved before buildHud, because the HUD picks its fire mode as it wakes. A test
        // for automatic fire overwrites it with NO before building.
        eng::Prefs::instance().setString("isManualShoot", "YES");  // as every start leaves it
    }



    // Without a parent the object goes under the canvas, beside the HUD object rather than inside
    // it. Names repeat (the loop in buildHud calls each object Widget), so tests reach widgets
    // through the controller's fields.
    eng::GameObject& obj(const std::string& name, eng::GameObject* parent = nullptr) {
        return world->createObject(name, parent ? parent : canvas);
    }
    eng::Ref<eng::Text> text(const std::string& name, eng::GameObject* parent = nullptr) {
        return &obj(name, parent).addComponent<eng::Text>();
    }
    // Starts transparent and lets clicks through, so alpha 1 with blocked raycasts later shows
    // that a screen was opened.
    eng::Ref<eng::CanvasGroup> group(const std::string& name) {
        auto& g = obj(name).addComponent<eng::CanvasGroup>();
        g.alpha = 0;
        g.blocksRaycasts = false;
        return &g;
    }

    // The HUD object with every widget; `fill` may change fields before it wakes.
    template <class Fill>
    sf::UIController& buildHud(Fill fill) {
        // Holds back waking until endLoad, so the fields below can be filled in any order.
        world->beginLoad();
        canvas = &world->createObject("Canvas");
        canvas->addComponent<eng::RectTransform>();
        canvas->addComponent<eng::Canvas>();
        hudObj = &world->createObject("HUD", canvas);
        auto& ui = hudObj->addComponent<sf::UIController>();
        // The order of these two lines decides the roles: source 0 is expected in btnClick and
        // source 1 in counterSound, so swapping them swaps the sounds.
        hudObj->addComponent<eng::AudioSource>();  // click
        hudObj->addComponent<eng::AudioSource>();  // counter

        ui.youWinPanel = group("YouWin");
        ui.levelRewardPanel = group("LevelReward");
        ui.missionCompletePanel = group("MissionComplete");
        ui.missionFailedPanel = group("MissionFailed");
        // The list holds the addresses of the fields, so the assignment in the loop writes into
        // the controller itself and gives each field an object of its own.
        for (auto* f : {&ui.fader, &ui.store, &ui.doubleAmmoPopup, &ui.genericPopup, &ui.hudParent,
                        &ui.levelStartParent, &ui.missionCompleteParent, &ui.hpParent, &ui.gameOverParent,
                        &ui.hintMenuParent, &ui.hintBtnObj, &ui.hintDeatilObj, &ui.hostageLevelCompleteParent,
                        &ui.loadingScreen, &ui.flashBangInstructionPopup, &ui.plantBombCompletedParent,
                        &ui.pauseMenuParent, &ui.enemiesLevelCompleteUI, &ui.btn_doubleHealth, &ui.btn_doubleAmmo,
                        &ui.btn_alarmOff, &ui.btn_climb, &ui.btn_typing, &ui.btn_openDoorBtn, &ui.startMissionBtn,
                        &ui.flashbangBtn, &ui.grenadeBtn, &ui.fireButton, &ui.autoShootBtn, &ui.btn_UnLockSecurity,
                        &ui.levelClearHeading, &ui.enemiesKilledRow, &ui.headShotsRow, &ui.healtBonusRow,
                        &ui.buttonParent, &ui.totalRewardParent, &ui.centerLine, &ui.joystickParent})
            *f = &obj("Widget");
        // Panels that start hidden in the scene.
        for (auto* f : {&ui.levelStartParent, &ui.missionCompleteParent, &ui.gameOverParent, &ui.hintMenuParent,
                        &ui.hintDeatilObj, &ui.hostageLevelCompleteParent, &ui.loadingScreen,
                        &ui.flashBangInstructionPopup, &ui.pauseMenuParent, &ui.enemiesLevelCompleteUI,
                        &ui.genericPopup, &ui.startMissionBtn})
            f->get()->setActive(false);

        // The task result keeps its reward text at child 3.
        auto& task = obj("ObjectiveComplete");
        // Four rows make index 3 valid; Row3 is the one whose text the task result rewrites.
        for (int i = 0; i < 4; ++i) obj("Row" + std::to_string(i), &task).addComponent<eng::Text>();
        task.setActive(false);
        ui.objectiveLevelCompleteUI = &task;

        // The save popup keeps its line at child 1 of child 0 of child 3.
        auto& save = obj("SavePopup");
        for (int i = 0; i < 4; ++i) obj("P" + std::to_string(i), &save);
        auto& inner = obj("Inner", save.children()[3]);
        // Title is there to push Line to index 1. Inner is the only child of P3 and so sits at
        // index 0.
        obj("Title", &inner);
        saveLine = &obj("Line", &inner).addComponent<eng::Text>();
        // Not empty, so a test can see the line being cleared.
        saveLine->text = "old";
        ui.saveGamePopup = &save;

        auto& timer = obj("Timer");
        timer.setActive(false);
        auto& tc = timer.addComponent<sf::TimerController>();
        tc.timerText = text("TimerText", &timer);
        ui.timerObj = &timer;

        for (auto* f : {&ui.hintDetailText, &ui.missionDetailText, &ui.ObjectiveDetailsText, &ui.totalRewardText,
                        &ui.enemiesKilledVal, &ui.headShotsVal, &ui.healthRemainingVal, &ui.enemiesKilledBonus,
                        &ui.headShotsBonus, &ui.healthRemainingBonus, &ui.HPText, &ui.grenadeCountText,
                        &ui.flashbangCountText, &ui.enemyCount, &ui.levelReward, &ui.amoLeftText, &ui.totalAmo})
            *f = text("Text");

        ui.bombBtn = &obj("Bomb").addComponent<eng::Button>();
        ui.doubleRewardBtn = &obj("DoubleReward").addComponent<eng::Button>();
        // Starts disabled, so an enabled button later can only come from a result screen.
        ui.doubleRewardBtn->interactable = false;
        auto& aim = obj("AutoAim");
        // Image and button share one object, because the tests read the sprite through the
        // button's own object.
        aim.addComponent<eng::Image>();
        ui.autoAimBtn = &aim.addComponent<eng::Button>();

        ui.headShotEffect = &obj("HeadShot");
        auto& ammo = obj("AmmoFill").addComponent<eng::Image>();
        ammo.type = eng::ImageType::Filled;
        ui.ammoFillImage = &ammo;
        ui.soundsImg = &obj("Sounds").addComponent<eng::Image>();
        ui.soundsOn = "sound_on";
        ui.soundsOff = "sound_off";
        ui.autoShoot = "auto";
        ui.notAutoShoot = "manual";
        ui.sensitivityslider = &obj("Sensitivity").addComponent<eng::Slider>();
        auto& bar = obj("UnlockBar");
        bar.setActive(false);
        ui.unlockSecurityBar = &bar.addComponent<eng::Slider>();
        // With a maximum of 3 the bar needs five steps of 0.5, as it completes at 2.5.
        ui.increasingOffset = 0.5f;
        auto& marker = obj("Marker");
        marker.addComponent<eng::RectTransform>();
        obj("MarkerText", &marker).addComponent<eng::Text>();
        ui.uiElement = &marker;
        ui._canvas = canvas->getComponent<eng::RectTransform>();

        // Runs after the defaults, so the caller's changes win, and before the HUD wakes, so it
        // sees them.
        fill(ui);
        world->endLoad(false);
        return ui;
    }
    sf::UIController& buildHud() {
        return buildHud([](sf::UIController&) {});
    }

    // An inactive story controller with its level and player, linked to the HUD.
    sf::GameController& storyFor(sf::UIController& ui, int levelReward = 0) {
        auto& holder = world->createObject("StoryData");
        // Switched off before the components are added, so they do not wake; that is why the
        // instance is set by hand below.
        holder.setActive(false);
        auto& gc = world->createObject("GameController", &holder).addComponent<sf::GameController>();
        auto& level = world->createObject("Level", &holder).addComponent<sf::LevelController>();
        level.levelReward = levelReward;
        gc.level = &level;
        gc._fpsPlayer = &world->createObject("Player", &holder).addComponent<sf::FPSPlayer>();
        ui.gc = &gc;
        sf::GameController::instance = &gc;  // the live mission, as its creation registers it
        return gc;
    }
    // An inactive level-mode controller with its level, linked to the HUD.
    sf::GameManagerLevelMode& levelModeFor(sf::UIController& ui, int levelReward) {
        // May be called twice on one HUD: the second call links a new controller and leaves the
        // earlier one unused in the world.
        auto& holder = world->createObject("LevelModeData");
        holder.setActive(false);
        auto& gm = world->createObject("GameManagerLevelMode", &holder).addComponent<sf::GameManagerLevelMode>();
        auto& level = world->createObject("Level", &holder).addComponent<sf::LevelControllerLevelMode>();
        level.levelReward = levelReward;
        gm.level = &level;
        ui.gm = &gm;
        sf::GameManagerLevelMode::instance = &gm;  // the live mission, as its creation registers it
        return gm;
    }

    // Reads the object's own switch, so a widget inside a hidden panel still counts as shown. A
    // null or destroyed reference counts as hidden.
    static bool shown(const eng::Ref<eng::GameObject>& go) { return go && go->activeSelf(); }
    template <class C>
    static bool shownOwner(const eng::Ref<C>& c) {
        return c && c->gameObject().activeSelf();
    }
    // The marker keeps a missing text widget apart from one that is empty.
    static std::string textOf(const eng::Ref<eng::Text>& t) { return t ? t->text : "<none>"; }

    // These point into the current world without owning anything. They are null until buildHud and
    // stale once the world is replaced, until buildHud runs again.
    eng::GameObject* canvas = nullptr;
    eng::GameObject* hudObj = nullptr;
    eng::Text* saveLine = nullptr;
};

}  // namespace hudtest
