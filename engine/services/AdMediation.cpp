/*
 * Gives each advert call the same two steps: an entry goes to the service log, then the backend's
 * matching do-hook runs, so the log shows the request even when the hook does nothing. Results
 * come back through post(), which puts an AdEvent in the main-thread queue; when the queue runs
 * it, the event is logged and then emitted to subscribers.
 */
#include "engine/services/AdMediation.hpp"

#include "engine/core/Reflect.hpp"

namespace eng {

AdMediation::AdMediation(MainThreadQueue& queue, ServiceLog& log) : queue_(queue), log_(log) {}

AdMediation::~AdMediation() = default;

void AdMediation::recordCall(const char* call, nlohmann::json details) {
    nlohmann::json entry{{"service", "ads"}, {"backend", backendName()}, {"call", call}};
    // Details are merged over the standard fields, so a detail named "service", "backend" or
    // "call" would replace the one set above.
    for (auto it = details.begin(); it != details.end(); ++it) entry[it.key()] = it.value();
    log_.record(std::move(entry));
}

void AdMediation::post(AdEvent event) {
    std::weak_ptr<int> alive = alive_;
    queue_.post([this, alive, event = std::move(event)] {
        // alive_ dies with this object, so a delivery that is still queued then ends here, before
        // it touches a member.
        if (alive.expired()) return;
        auto entry = adEventJson(event);
        entry["service"] = "ads";
        entry["backend"] = backendName();
        log_.record(std::move(entry));
        events_.emit(event);
    });
}

// Logs only whether an app key is set, not the key. initialized_ is left for the backend to set.
void AdMediation::init(const MediationConfig& config) {
    recordCall("init", {{"appKeySet", !config.appKey.empty()},
                        {"userId", config.userId},
                        {"consent", config.consent},
                        {"testMode", config.testMode}});
    doInit(config);
}

void AdMediation::loadInterstitial() {
    recordCall("loadInterstitial");
    doLoadInterstitial();
}

void AdMediation::showInterstitial(const std::string& placement) {
    recordCall("showInterstitial", {{"placement", placement}});
    doShowInterstitial(placement);
}

void AdMediation::showRewardedVideo(const std::string& placement) {
    recordCall("showRewardedVideo", {{"placement", placement}});
    doShowRewardedVideo(placement);
}

void AdMediation::showOfferWall(const std::string& placement) {
    recordCall("showOfferWall", {{"placement", placement}});
    doShowOfferWall(placement);
}

void AdMediation::loadBanner(BannerPosition position) {
    recordCall("loadBanner", {{"position", bannerPositionName(position)}});
    doLoadBanner(position);
}

void AdMediation::displayBanner() {
    recordCall("displayBanner");
    doDisplayBanner();
}

void AdMediation::hideBanner() {
    recordCall("hideBanner");
    doHideBanner();
}

void AdMediation::destroyBanner() {
    recordCall("destroyBanner");
    doDestroyBanner();
}

void AdMediation::closeAdvert() {
    recordCall("closeAdvert");
    doCloseAdvert();
}

}  // namespace eng
