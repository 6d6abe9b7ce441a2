#pragma once
// Shared set-up of the integration manager tests: fresh simulated services and saved
// settings, a world, a fixed 60 Hz frame step, and readers of the service log.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/GameWorldTest.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/services/Services.hpp"
#include "engine/settings/Prefs.hpp"
#include "game/integration/AdIdsManager.hpp"
#include "game/integration/IntegrationManager.hpp"
#include "game/shell/Globals.hpp"

namespace integtest {

using testsupport::kFrame;

class IntegrationManagerTest : public testsupport::GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        configureServices(eng::ServiceSettings{});
        sf::IntegrationManager::Instance.reset();
    }
    void TearDown() override {
        GameWorldTest::TearDown();
        // Leave the process-wide services as a fresh run finds them.
        configureServices(eng::ServiceSettings{});
    }

    // A new process start on the same saved settings, with fresh services.
    void freshRun() {
        world.reset();
        configureServices(eng::ServiceSettings{});
        eng::Application::resetQuitting();
        world = std::make_unique<eng::World>();
    }
    static void configureServices(const eng::ServiceSettings& settings) {
        auto& s = eng::Services::instance();
        s.configure(settings);
        s.log().clear();
    }
    static eng::Services& services() { return eng::Services::instance(); }
    static eng::SimulatedAdMediation& sim() { return *services().simulatedAds(); }
    static eng::SimulatedPurchases& store() { return *services().simulatedPurchases(); }

    // Changes the simulated advert network's settings.
    template <class F>
    static void simAds(F change) {
        eng::SimulatedAdSettings s = sim().settings();
        change(s);
        sim().setSettings(s);
    }
    template <class F>
    static void simStore(F change) {
        eng::SimulatedPurchaseSettings s = store().settings();
        change(s);
        store().setSettings(s);
    }

    // The scene object of the boot scene: configuration first, then the manager. With
    // configure null there is no configuration component.
    sf::IntegrationManager& makeManager(const std::function<void(sf::AdIdsManager&)>& configure = nullptr,
                                        bool withConfig = true) {
        auto& go = world->createObject("IntegrationManager");
        if (withConfig) {
            auto& cfg = go.addComponent<sf::AdIdsManager>();
            cfg.sku = {"remove_ads", "pack1", "pack2", "pack3"};
            if (configure) configure(cfg);
        }
        auto& im = go.addComponent<sf::IntegrationManager>();
        manager = &im;
        return im;
    }
    // A manager past its first frame, with its services ready.
    sf::IntegrationManager& startedManager(const std::function<void(sf::AdIdsManager&)>& configure = nullptr) {
        auto& im = makeManager(configure);
        step(2);
        return im;
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world->step(kFrame);
    }

    // Calls the advert service was given, by name ("loadInterstitial", "showRewardedVideo"...).
    static int adCalls(const std::string& call) { return serviceCalls("ads", call); }
    static int serviceCalls(const std::string& service, const std::string& call) {
        int n = 0;
        for (const auto& e : services().log().entriesFor(service))
            if (e.value("call", "") == call) ++n;
        return n;
    }
    static std::vector<nlohmann::json> callsOf(const std::string& service, const std::string& call) {
        std::vector<nlohmann::json> out;
        for (const auto& e : services().log().entriesFor(service))
            if (e.value("call", "") == call) out.push_back(e);
        return out;
    }
    // Event names sent on one analytics channel ("analytics" or "engine"), in order.
    static std::vector<std::string> sent(const std::string& channel = "analytics") {
        std::vector<std::string> out;
        for (const auto& e : services().analyticsEvents())
            if (e.value("channel", "") == channel) out.push_back(e.value("name", ""));
        return out;
    }

    eng::Ref<sf::IntegrationManager> manager;
};

}  // namespace integtest
