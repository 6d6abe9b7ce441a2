/*
 * Builds a complete level-mode scene in memory and gives tests direct pointers into it. SetUp
 * registers the audio clips, build creates the HUD, input, player, weapons, level and manager and
 * links them to each other inside one load, and startPlay moves from the briefing into play. That
 * order matters: the scene pointers stay null until build has run, and startPlay dereferences gm.
 * The world owns the objects, so the pointers are only good while that world and the objects in it
 * live.
 */
#pragma once
// A small level-mode gameplay scene built in code: the level-mode controller with its
// HUD, touch binding and input record, the player with vitals and an inventory of
// weapons, and one level object. Fresh in-memory saved settings, a clean log and a
// fixed 60 Hz frame step.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "common/GameWorldTest.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/settings/Prefs.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/mission/GameManagerLevelMode.hpp"
#include "game/mission/InputControl.hpp"
#include "game/mission/LevelControllerLevelMode.hpp"
#include "game/mission/MobleInputController.hpp"
#include "game/mission/UIController.hpp"
#include "game/player/FPSPlayer.hpp"
#include "game/player/PlayerWeapons.hpp"
#include "game/player/WeaponBehavior.hpp"
#include "game/shell/Globals.hpp"

namespace lmtest {

constexpr float kFrame = 1.0f / 60.0f;

class LevelModeTest : public testsupport::GameWorldTest {
protected:
    // Gun numbers of the inventory slots (slot 1 is the sniper slot of `weapons[1]`).
    static constexpr int kGunNumbers[] = {1, 6, 2, 4, 5, 3, 2};

    void SetUp() override {
        // The base class goes first because the lines after it use world.
        GameWorldTest::SetUp();
        auto& clips = eng::AudioSystem::of(*world).clips();
        for (const char* c : {"theme", "die1", "die2", "bang"}) clips.add(c, 60.0f);
    }


    // Builds the scene as one load, so every object wakes in scene order.
    void build() {
        auto& w = *world;
        // A second build in the same test would otherwise leave the first scene's weapons at the
        // front of the list.
        weapons.clear();
        // Nothing wakes until endLoad, so the links assigned below, even those between objects
        // created far apart, are in place before a component can read them.
        w.beginLoad();
        auto& hudObj = w.createObject("HUD");
        ui = &hudObj.addComponent<sf::UIController>();
        auto panel = [&](const char* name) {
            auto& go = w.createObject(name, &hudObj);
            go.setActive(false);
            auto& g = go.addComponent<eng::CanvasGroup>();
            // A panel starts inactive, fully transparent and not catching pointer input, so a test
            // can tell a shown panel by a change in these values.
            g.alpha = 0;
            g.blocksRaycasts = false;
            return &g;
        };
        ui->youWinPanel = panel("YouWin");
        ui->levelRewardPanel = panel("LevelReward");
        ui->enemyCount = &w.createObject("EnemyCount", &hudObj).addComponent<eng::Text>();
        auto hidden = [&](const char* name) {
            auto& go = w.createObject(name, &hudObj);
            go.setActive(false);
            return &go;
        };
        ui->fader = hidden("Fader");
        ui->headShotEffect = hidden("HeadShotEffect");
        ui->hudParent = hidden("HudParent");
        ui->hpParent = &w.createObject("HpParent", &hudObj);
        ui->timerObj = &w.createObject("Timer", &hudObj);
        ui->hintMenuParent = &w.createObject("HintMenu", &hudObj);

        auto& inputObj = w.createObject("Input");
        record = &inputObj.addComponent<sf::InputControl>();
        binding = &inputObj.addComponent<sf::MobleInputController>();
        binding->input = record;

        player = &w.createObject("Player");
        player->setTag("Player");
        fps = &player->addComponent<sf::FPSPlayer>();
        auto& holder = w.createObject("Weapons", player);
        inv = &holder.addComponent<sf::PlayerWeapons>();
        // gunNumber comes from the table while weaponNumber is the slot index: slot 6 gets gun
        // number 2, weapon number 6 and key "gun6". Gun number 2 also sits in slot 2, so a gun
        // number alone does not identify a slot.
        for (std::size_t i = 0; i < std::size(kGunNumbers); ++i) {
            auto& wo = w.createObject("Gun" + std::to_string(i), &holder);
            auto& wb = wo.addComponent<sf::WeaponBehavior>();
            wb.gunNumber = kGunNumbers[i];
            wb.weaponNumber = static_cast<int>(i);
            wb.weaponKey = "gun" + std::to_string(i);
            wo.addComponent<eng::MeshRenderer>();
            // weaponOrder and weapons grow together, so the same index means the same gun in both.
            inv->weaponOrder.emplace_back(&wo);
            weapons.push_back(&wb);
        }
        // The two throwables share gun number 7 and differ by weapon number, 10 and 11. They go
        // into grenadeOrder only, which keeps them out of the fixture's weapons and so out of the
        // manager's list.
        for (int i = 0; i < 2; ++i) {
            auto& go = w.createObject(i == 0 ? "Grenade" : "Flashbang", &holder);
            go.setActive(false);
            auto& wb = go.addComponent<sf::WeaponBehavior>();
            wb.gunNumber = 7;
            wb.weaponNumber = 10 + i;
            inv->grenadeOrder.emplace_back(&go);
        }

        auto& levelObj = w.createObject("Level1");
        lvl = &levelObj.addComponent<sf::LevelControllerLevelMode>();
        lvl->totalEnemiesCount = 3;
        lvl->hintText = "Find the cellar door";
        lvl->inputController = record;
        auto& trigger = w.createObject("Activation", &levelObj);
        // The activation trigger stays active, while the bomb and its particles start inactive, so
        // that a test can see the level switch them.
        lvl->activationTrigger = &trigger;
        auto& bomb = w.createObject("PlantedBomb", &levelObj);
        bomb.setActive(false);
        lvl->plantedBomb = &bomb;
        auto& blast = w.createObject("BombParticles", &levelObj);
        blast.setActive(false);
        lvl->bombParticles = &blast;

        auto& gmObj = w.createObject("GameManagerLevelMode");
        auto& musicObj = w.createObject("Music", &gmObj);
        music = &musicObj.addComponent<eng::AudioSource>();
        // Turned off before endLoad, so that waking the source does not start the theme by itself.
        music->playOnAwake = false;
        music->clip = "theme";
        gm = &gmObj.addComponent<sf::GameManagerLevelMode>();
        gm->ui = ui;
        gm->input = binding;
        gm->playerWeapons = inv;
        gm->fpsPlayer = player;
        gm->mainPlayer = player;
        gm->music = music;
        gm->level = lvl;
        // The manager and the level point at each other, so this half of the link has to wait
        // until the manager exists.
        lvl->gc = gm;
        // Copies the slot order, so index i in the manager's list is also inventory slot i.
        for (auto* wb : weapons) gm->weapons.emplace_back(wb);
        auto& controls = w.createObject("Controls", &gmObj);
        controls.setActive(false);
        gm->controlsUI = &controls;
        gm->mainGunBottun = &w.createObject("MainGunButton", &gmObj);
        gm->seceondryGunButton = &w.createObject("SecondaryGunButton", &gmObj);
        auto& scope = w.createObject("Scope", &gmObj);
        scope.setActive(false);
        gm->img_scope = &scope.addComponent<eng::Image>();
        w.endLoad(true);
    }

    // Runs whole frames until at least `seconds` of unscaled time have passed.
    // Runs frames until pred holds (at most maxSeconds); returns whether it did.
    // Past the briefing: the first frame has run and the start button was pressed.
    void startPlay() {
        // The frame has to come before the button press, so that the scene has had its first
        // update when the mission starts.
        world->step(kFrame);
        gm->startMissionOnClick();
    }
    float timeScale() const { return world->time().timeScale; }

    sf::GameManagerLevelMode* gm = nullptr;
    sf::LevelControllerLevelMode* lvl = nullptr;
    sf::UIController* ui = nullptr;
    sf::InputControl* record = nullptr;
    sf::MobleInputController* binding = nullptr;
    sf::PlayerWeapons* inv = nullptr;
    sf::FPSPlayer* fps = nullptr;
    eng::GameObject* player = nullptr;
    eng::AudioSource* music = nullptr;
    // Indexed by inventory slot, without the two throwables.
    std::vector<sf::WeaponBehavior*> weapons;
};

}  // namespace lmtest
