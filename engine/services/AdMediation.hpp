#pragma once
// The advert mediation service as the game sees it, whatever the backend:
// interstitials (load, ready, show), rewarded videos (availability, show,
// reward, closed, failed), the offer wall and a banner.
//
// Outcomes arrive as AdEvents through subscribe(). They are queued and
// delivered on the main thread by the services pump, never inside the call
// that caused them, and they do not depend on the game's time scale.
// Every call is recorded in the service log.
#include <memory>
#include <optional>
#include <string>

#include "engine/services/AdTypes.hpp"
#include "engine/services/EventChannel.hpp"
#include "engine/services/MainThreadQueue.hpp"
#include "engine/services/ServiceLog.hpp"

namespace eng {

class AdMediation {
public:
    AdMediation(MainThreadQueue& queue, ServiceLog& log);
    virtual ~AdMediation();
    AdMediation(const AdMediation&) = delete;
    AdMediation& operator=(const AdMediation&) = delete;

    virtual const char* backendName() const = 0;

    void init(const MediationConfig& config);
    bool initialized() const { return initialized_; }

    void loadInterstitial();
    virtual bool isInterstitialReady() const = 0;
    void showInterstitial(const std::string& placement = {});

    virtual bool isRewardedVideoAvailable() const = 0;
    void showRewardedVideo(const std::string& placement = {});

    virtual bool isOfferWallAvailable() const = 0;
    void showOfferWall(const std::string& placement = {});

    void loadBanner(BannerPosition position);
    void displayBanner();
    void hideBanner();
    void destroyBanner();
    virtual BannerView banner() const = 0;

    // The full-screen advert on show, if any.
    virtual std::optional<AdvertView> currentAdvert() const { return std::nullopt; }
    // The player's close button: ends the advert now, without a reward.
    void closeAdvert();

    // Unscaled seconds since the last call; the services pump calls it.
    virtual void update(float /*unscaledDt*/) {}

    [[nodiscard]] Subscription subscribe(EventChannel<AdEvent>::Handler handler) {
        return events_.subscribe(std::move(handler));
    }
    EventChannel<AdEvent>& events() { return events_; }

protected:
    virtual void doInit(const MediationConfig& config) = 0;
    virtual void doLoadInterstitial() = 0;
    virtual void doShowInterstitial(const std::string& placement) = 0;
    virtual void doShowRewardedVideo(const std::string& placement) = 0;
    virtual void doShowOfferWall(const std::string& placement) = 0;
    virtual void doLoadBanner(BannerPosition position) = 0;
    virtual void doDisplayBanner() {}
    virtual void doHideBanner() {}
    virtual void doDestroyBanner() {}
    virtual void doCloseAdvert() {}

    // Queues an event for delivery on the next pump.
    void post(AdEvent event);
    void recordCall(const char* call, nlohmann::json details = nlohmann::json::object());

    bool initialized_ = false;

private:
    MainThreadQueue& queue_;
    ServiceLog& log_;
    EventChannel<AdEvent> events_;
    // Queued deliveries check it, so a replaced backend never gets called back.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace eng
