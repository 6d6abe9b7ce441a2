/*
 * Gives menu tests a ready world and a controller whose fields point at plain objects, so that
 * behaviour can be checked without loading scene content. SetUp clears state that outlives a
 * world. makeMenu then creates screens, popups and labels inside one load, hands them to the
 * controller and returns a Menu with pointers to the same objects. Tests act on the controller,
 * let time pass with run or settle, and read the result from those pointers or from the saved
 * settings.
 */
#pragma once
// A small main menu built in code: the controller with its screen panels, the cover,
// the top bar, the popups and the cash labels; fresh saved settings and a fixed 60 Hz
// frame step.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "common/GameWorldTest.hpp"
#include "engine/audio/AudioListener.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/services/Services.hpp"
#include "engine/settings/Prefs.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "game/integration/IntegrationManager.hpp"
#include "game/menu/GenericPopUp.hpp"
#include "game/menu/MainMenuController.hpp"
#include "game/menu/PolicyPopUp.hpp"
#include "game/menu/UIScreen.hpp"
#include "game/shell/GameConfiguration.hpp"
#include "game/shell/Globals.hpp"

namespace menutest {

constexpr float kFrame = 1.0f / 60.0f;
using sf::UIScreenType;

// Adds no teardown of its own. A test calls makeMenu only if it needs the controller; the popup
// tests, for instance, use just the world and the settings helpers.
class MenuTest : public testsupport::GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        // The service object and the static counter below belong to the process, not to the world.
        // Without a reset, links opened or popups counted in one test would show up in the next.
        eng::Services::instance().urls().clearHistory();
        sf::PolicyPopUp::PopUpEnablingCounter = 0;
    }

    // Tests rely on an absent key reading as 0, so where that difference matters they ask
    // prefs().hasKey() as well.
    static int getInt(const std::string& key) { return sf::GameConfiguration::GetIntegerGameKeyValue(key); }
    static void setInt(const std::string& key, int v) { sf::GameConfiguration::SetIntegerGameKeyValue(key, v); }


    // A stand-in for the boot scene's integration manager (its services are not needed).
    sf::IntegrationManager& addIntegration() {
        auto& go = world->createObject("IntegrationManager");
        auto& im = go.addComponent<sf::IntegrationManager>();
        // Set by hand so that code which goes through the static Instance finds this object.
        sf::IntegrationManager::Instance = &im;
        return im;
    }

    // Borrowed pointers: the world owns the objects, so a Menu must not be used after its world
    // has been replaced.
    struct Menu {
        sf::MainMenuController* controller = nullptr;
        std::vector<sf::UIScreen*> screens;
        eng::CanvasGroup* cover = nullptr;
        eng::GameObject* topBar = nullptr;
        eng::GameObject* mainMenuParent = nullptr;
        eng::GameObject* welcome = nullptr;
        eng::GameObject* exitDialog = nullptr;
        eng::GameObject* checkpoint = nullptr;
        eng::GameObject* popupObj = nullptr;
        sf::GenericPopUp* popup = nullptr;
        eng::GameObject* label = nullptr;
        eng::Text* cash = nullptr;
        eng::Image* soundsImg = nullptr;
        eng::Slider* slider = nullptr;

        // Gives nullptr for a type that was not passed to makeMenu, so ask only for listed screens
        // before dereferencing.
        sf::UIScreen* screen(UIScreenType t) const {
            for (auto* s : screens)
                if (s->screenID == t) return s;
            return nullptr;
        }
        UIScreenType active() const {
            auto* s = controller->activeScreen.get();
            // -1 stands for no active screen. It lets a test compare the result directly and fail,
            // where reading screenID through a null pointer would crash.
            return s ? s->screenID : static_cast<UIScreenType>(-1);
        }
    };

    sf::UIScreen& addScreen(eng::GameObject& parent, UIScreenType type, bool visible) {
        auto& go = world->createObject(sf::screenTypeName(type) + "Screen", &parent);
        auto& group = go.addComponent<eng::CanvasGroup>();
        // Alpha, raycast blocking and the screen's visibility flag have to agree, or a screen
        // could be unseen and still catch clicks.
        group.alpha = visible ? 1.0f : 0.0f;
        group.blocksRaycasts = visible;
        auto& screen = go.addComponent<sf::UIScreen>();
        screen.screenID = type;
        screen.visibility = visible;
        return screen;
    }

    // The controller with the given screens (the first listed one visible), created
    // in one load as a scene would be.
    Menu makeMenu(std::vector<UIScreenType> types = {UIScreenType::MainMenu, UIScreenType::Settings,
                                                      UIScreenType::DifficultyChoose, UIScreenType::Loading}) {
        Menu m;
        world->beginLoad();
        auto& root = world->createObject("UIRoot");
        // The controller's sound fields are not assigned here, yet tests find btnClick set: it
        // takes its sources from its own object. They must therefore exist before the load ends,
        // and stay silent until played.
        for (int i = 0; i < 3; ++i) root.addComponent<eng::AudioSource>().playOnAwake = false;
        auto& c = root.addComponent<sf::MainMenuController>();
        m.controller = &c;
        for (std::size_t i = 0; i < types.size(); ++i) m.screens.push_back(&addScreen(root, types[i], i == 0));

        auto& cover = world->createObject("DummyLoading");
        m.cover = &cover.addComponent<eng::CanvasGroup>();
        // The cover starts clear and lets clicks through, so it does not block the screens at the
        // start.
        m.cover->alpha = 0;
        m.cover->blocksRaycasts = false;
        c.dummyLoading = m.cover;
        m.topBar = &world->createObject("TopBar");
        m.topBar->setActive(false);
        c.topBar = m.topBar;
        m.mainMenuParent = &world->createObject("MainMenuParent");
        m.mainMenuParent->setActive(false);
        c.mainMenuParent = m.mainMenuParent;
        m.welcome = &world->createObject("Welcome");
        m.welcome->setActive(false);
        c.welcomeMsgObj = m.welcome;
        m.exitDialog = &world->createObject("ExitDialog");
        m.exitDialog->setActive(false);
        c.exitDialog = m.exitDialog;
        m.checkpoint = &world->createObject("CheckpointPanel");
        m.checkpoint->setActive(false);
        // This field takes the checkpoint panel, whatever its name suggests; the level page is a
        // separate object that tests build themselves.
        c.levelSelectionParent = m.checkpoint;
        m.popupObj = &world->createObject("GenericPopup");
        m.popup = &m.popupObj->addComponent<sf::GenericPopUp>();
        m.popupObj->setActive(false);
        c.genericPopup = m.popupObj;
        m.label = &world->createObject("CurrencyToAdd");
        // The controller receives only the label object, so the amount's text has to be among its
        // children.
        world->createObject("Amount", m.label).addComponent<eng::Text>();
        m.label->setActive(false);
        c.currencyToAdObj = m.label;
        m.cash = &world->createObject("CashText").addComponent<eng::Text>();
        c.totalDollarsText = m.cash;
        c.currencyParent = &world->createObject("CashGroup");
        m.soundsImg = &world->createObject("SoundButton").addComponent<eng::Image>();
        c.soundsImg = m.soundsImg;
        c.soundsOn = "sound_on";
        c.soundsOff = "sound_off";
        m.slider = &world->createObject("Sensitivity").addComponent<eng::Slider>();
        c.sensitivitySlider = m.slider;
        // Ends the load only now, when each field above is set, so the controller's start-up code
        // does not meet half-wired references.
        world->endLoad(true);
        return m;
    }

    // Changes screen and runs until the new one is shown and settled.
    void settle(double seconds = 3.5) { run(seconds); }

};

}  // namespace menutest
