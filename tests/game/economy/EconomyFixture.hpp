#pragma once
// Shared set-up of the economy tests: fresh saved settings and services, a world with
// a fixed 60 Hz frame step, and a bare main menu controller and message popup whose
// sound, counter, burst and texts show what the shop asked of them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "common/GameWorldTest.hpp"
#include "engine/audio/AudioClipBank.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/NullAudioBackend.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/services/Services.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/settings/Prefs.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/economy/GunSelection.hpp"
#include "game/economy/StoreManager.hpp"
#include "game/economy/WeaponPopupController.hpp"
#include "game/economy/WeaponSelectionController.hpp"
#include "game/integration/AdIdsManager.hpp"
#include "game/integration/IntegrationManager.hpp"
#include "game/menu/GenericPopUp.hpp"
#include "game/menu/MainMenuController.hpp"
#include "game/shell/GameConfiguration.hpp"
#include "game/shell/Globals.hpp"

namespace econtest {

using testsupport::kFrame;

// A bare main menu controller with what the shop touches (click sound, cash counter,
// spend burst), read back as the player would notice it.
class MenuProbe {
public:
    static constexpr const char* kClickClip = "click";
    static constexpr const char* kUnrefreshed = "-";  // the counter before the shop refreshes it
    static constexpr int kBurstSize = 15;            // particles of one spend burst

    MenuProbe(eng::World& world, eng::GameObject& root) : world_(world) {
        eng::AudioSystem::of(world).clips().add(kClickClip, 0.2f);
        world.beginLoad();
        for (int i = 0; i < 3; ++i) root.addComponent<eng::AudioSource>().playOnAwake = false;
        root.getComponents<eng::AudioSource>().front()->clip = kClickClip;
        counter = &world.createObject("CashText", &root).addComponent<eng::Text>();
        burst = &world.createObject("SpendParticles", &root).addComponent<eng::ParticleSystem>();
        controller = &root.addComponent<sf::MainMenuController>();
        controller->totalDollarsText = counter;
        controller->spendCurrenyParticles = burst;
        world.endLoad(false);
        counter->text = kUnrefreshed;
    }

    int clicks() const {
        auto* rec = eng::AudioSystem::of(world_).recorder();
        return rec ? rec->countStarted(kClickClip) : -1;
    }
    int spendBursts() const { return burst->totalEmitted() / kBurstSize; }
    bool counterRefreshed() const { return counter->text != kUnrefreshed; }
    // What the top bar shows (-1 before the first refresh).
    int shownCash() const { return counterRefreshed() ? std::stoi(counter->text) : -1; }
    void updateDollarsText() { controller->updateDollarsText(); }

    sf::MainMenuController* controller = nullptr;
    eng::Text* counter = nullptr;
    eng::ParticleSystem* burst = nullptr;

private:
    eng::World& world_;
};

// The popup's texts as filled: [title, message, button, action].
inline std::vector<std::string> popupTexts(const sf::GenericPopUp& p) {
    return {p.shownTitle(), p.shownMessage(), p.shownButton(), p.action};
}

class EconomyTest : public testsupport::GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        configureServices();
        sf::IntegrationManager::Instance.reset();
        sf::StoreManager::isCreated = false;
        menus_.clear();
    }
    void TearDown() override {
        menus_.clear();
        GameWorldTest::TearDown();
        configureServices();
    }

    static void configureServices() {
        auto& s = eng::Services::instance();
        s.configure(eng::ServiceSettings{});
        s.log().clear();
    }

    static int stored(const std::string& key, int absent = 0) { return eng::Prefs::instance().getInt(key, absent); }
    static void put(const std::string& key, int v) { eng::Prefs::instance().setInt(key, v); }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world->step(kFrame);
    }

    eng::GameObject& obj(const std::string& name, eng::GameObject* parent = nullptr) {
        return world->createObject(name, parent);
    }
    MenuProbe& makeMenu() {
        menus_.push_back(std::make_unique<MenuProbe>(*world, obj("MainMenu")));
        return *menus_.back();
    }
    // An inactive popup object, as the menu keeps it.
    sf::GenericPopUp& makePopup() {
        auto& go = obj("GenericPopup");
        auto& p = go.addComponent<sf::GenericPopUp>();
        go.setActive(false);
        return p;
    }
    // Adds T to an object whose fields are set before it wakes (like scene data).
    template <class T, class Fill>
    T& make(const std::string& name, Fill fill, eng::GameObject* parent = nullptr) {
        world->beginLoad();
        auto& t = world->createObject(name, parent).template addComponent<T>();
        fill(t);
        world->endLoad(false);
        return t;
    }
    // The boot scene's integration manager, past its first frames.
    sf::IntegrationManager& startedManager() {
        auto& go = obj("IntegrationManager");
        auto& cfg = go.addComponent<sf::AdIdsManager>();
        cfg.sku = {"remove_ads", "pack1", "pack2", "pack3"};
        auto& im = go.addComponent<sf::IntegrationManager>();
        step(2);
        return im;
    }
    static std::vector<std::string> sentEvents() {
        std::vector<std::string> out;
        for (const auto& e : eng::Services::instance().analyticsEvents())
            if (e.value("channel", "") == "analytics") out.push_back(e.value("name", ""));
        return out;
    }

    static bool on(const eng::Ref<eng::GameObject>& go) { return go && go->activeSelf(); }

    // A touch pressed and released at the centre of an element, a frame apart: whatever
    // the event system finds there (the element, or what covers it) gets it.
    void tap(const std::string& path) {
        auto* go = world->find(path);
        ASSERT_NE(go, nullptr) << path;
        ASSERT_TRUE(go->activeInHierarchy()) << path;
        auto* rt = go->getComponent<eng::RectTransform>();
        ASSERT_NE(rt, nullptr) << path;
        const eng::Vec2 at = rt->screenRect().center();
        auto& input = eng::Input::of(*world);
        input.beginTouch(++touchId_, at);
        step();
        input.endTouch(touchId_, at);
        step();
    }


private:
    std::vector<std::unique_ptr<MenuProbe>> menus_;
    int touchId_ = 0;
};

}  // namespace econtest
