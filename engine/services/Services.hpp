#pragma once
// The outside services of one run, in one place: adverts, purchases and
// analytics (simulated or null backends), downloads, the URL opener, the
// application and device identifiers, and the service log.
//
// pump(unscaledDt) must be called once per frame on the main thread with the
// frame's unscaled time: it moves the simulated adverts on, completes
// downloads, reaps finished URL-opener children and delivers every queued
// callback. Callbacks never run anywhere else, and they keep coming while the
// game's time scale is 0.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/services/AdMediation.hpp"
#include "engine/services/AnalyticsService.hpp"
#include "engine/services/AppIdentity.hpp"
#include "engine/services/HttpClient.hpp"
#include "engine/services/MainThreadQueue.hpp"
#include "engine/services/PurchaseService.hpp"
#include "engine/services/ServiceLog.hpp"
#include "engine/services/ServiceSettings.hpp"
#include "engine/services/SimulatedAdMediation.hpp"
#include "engine/services/SimulatedPurchases.hpp"
#include "engine/services/UrlOpener.hpp"

namespace eng {

class Prefs;

class Services {
public:
    // prefs: the saved settings the simulated store counts its transactions
    // in (null: Prefs::instance()). queue: where callbacks wait (null: a queue
    // of its own).
    explicit Services(ServiceSettings settings = {}, Prefs* prefs = nullptr, MainThreadQueue* queue = nullptr);
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    // The process-wide services; their queue is MainThreadQueue::main().
    static Services& instance();

    // Rebuilds the backends from new settings (call it at start-up, before
    // anyone keeps a reference to ads() and the others). Callbacks still queued
    // for the old backends are dropped; downloads in flight carry on.
    void configure(const ServiceSettings& settings);
    const ServiceSettings& settings() const { return settings_; }

    AdMediation& ads() { return *ads_; }
    PurchaseService& purchases() { return *purchases_; }
    AnalyticsService& analytics() { return *analytics_; }
    // Null unless the simulated backends are active.
    SimulatedAdMediation* simulatedAds() { return simAds_; }
    SimulatedPurchases* simulatedPurchases() { return simPurchases_; }

    HttpClient& http() { return http_; }
    UrlOpener& urls() { return urls_; }
    AppIdentity& identity() { return identity_; }
    ServiceLog& log() { return log_; }
    MainThreadQueue& queue() { return *queue_; }
    Prefs& prefs() { return *prefs_; }

    void pump(float unscaledDt);
    // Unscaled seconds pumped so far.
    double time() const { return time_; }

    // The headless runner's "service" step (keys in SimulationStep.hpp).
    // Checks everything before changing anything; false with a reason on error.
    bool applyServiceStep(const nlohmann::json& step, std::string& error);

    const std::vector<nlohmann::json>& recordedEvents() const { return log_.recordedEvents(); }
    const std::vector<nlohmann::json>& analyticsEvents() const { return log_.analyticsEvents(); }

    // Stops the download thread; safe to call more than once.
    void shutdown();

private:
    void build();

    ServiceSettings settings_;
    Prefs* prefs_;
    std::unique_ptr<MainThreadQueue> ownQueue_;
    MainThreadQueue* queue_;
    ServiceLog log_;
    HttpClient http_;
    UrlOpener urls_;
    AppIdentity identity_;
    std::unique_ptr<AdMediation> ads_;
    std::unique_ptr<PurchaseService> purchases_;
    std::unique_ptr<AnalyticsService> analytics_;
    SimulatedAdMediation* simAds_ = nullptr;
    SimulatedPurchases* simPurchases_ = nullptr;
    double time_ = 0;
};

}  // namespace eng
