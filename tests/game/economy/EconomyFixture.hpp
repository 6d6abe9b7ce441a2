#pragma once
// Shared set-up of the economy tests: fresh saved settings and services, a world with
// a fixed 60 Hz frame step, and stand-ins for the main menu controller and its
// message popup that record what the shop asked of them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/services/Services.hpp"
#include "engine/settings/Prefs.hpp"
#include "game/economy/GunSelection.hpp"
#include "game/economy/StoreManager.hpp"
#include "game/economy/WeaponPopupController.hpp"
#include "game/economy/WeaponSelectionController.hpp"
#include "game/integration/AdIdsManager.hpp"
#include "game/integration/IntegrationManager.hpp"
#include "game/shell/GameConfiguration.hpp"
#include "game/shell/Globals.hpp"

namespace econtest {

constexpr float kFrame = 1.0f / 60.0f;

// The main menu controller as the shop sees it: operations by name.
class EconomyTestMenu : public eng::Component {
    ENG_COMPONENT(EconomyTestMenu, eng::Component)
public:
    int clicks = 0;
    int counterUpdates = 0;
    int spendBursts = 0;
    int shownCash = -1;  // what the top bar shows: the menu cash as last read
    void PlayBtnClick() { ++clicks; }
    void updateDollarsText() {
        ++counterUpdates;
        shownCash = sf::GameConfiguration::GetIntegerGameKeyValue(sf::GameConfiguration::cash_key);
    }
    void showSpendCurrencyParticles() { ++spendBursts; }
};

// The message popup: filled through its list operation.
class EconomyTestPopup : public eng::Component {
    ENG_COMPONENT(EconomyTestPopup, eng::Component)
public:
    std::vector<std::string> texts;
    void setPopUp(eng::ValueList list) {
        texts.clear();
        for (auto& v : list) texts.push_back(v.as<std::string>() ? *v.as<std::string>() : "?");
    }
};

class EconomyTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Prefs::instance().openInMemory();
        eng::Log::clear();
        eng::Application::resetQuitting();
        sf::Globals::reset();
        configureServices();
        sf::IntegrationManager::Instance.reset();
        sf::StoreManager::isCreated = false;
        world = std::make_unique<eng::World>();
    }
    void TearDown() override {
        world.reset();
        configureServices();
    }

    static void configureServices() {
        auto& s = eng::Services::instance();
        s.configure(eng::ServiceSettings{});
        s.log().clear();
    }

    static eng::Prefs& prefs() { return eng::Prefs::instance(); }
    static int stored(const std::string& key, int absent = 0) { return prefs().getInt(key, absent); }
    static void put(const std::string& key, int v) { prefs().setInt(key, v); }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world->step(kFrame);
    }
    void run(double seconds) { step(static_cast<int>(std::ceil(seconds * 60.0 - 1e-6))); }

    eng::GameObject& obj(const std::string& name, eng::GameObject* parent = nullptr) {
        return world->createObject(name, parent);
    }
    EconomyTestMenu& makeMenu() { return obj("MainMenu").addComponent<EconomyTestMenu>(); }
    // An inactive popup object, as the menu keeps it.
    EconomyTestPopup& makePopup() {
        auto& go = obj("GenericPopup");
        auto& p = go.addComponent<EconomyTestPopup>();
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

    std::unique_ptr<eng::World> world;
};

}  // namespace econtest
