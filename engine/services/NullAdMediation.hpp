#pragma once
// No advert service at all: nothing is ever ready or available. Shows and
// banner loads report their failure; interstitial loads stay silent (there is
// nothing to wait for, and a caller that reloads on failure would otherwise
// spin every frame).
#include "engine/services/AdMediation.hpp"

namespace eng {

class NullAdMediation : public AdMediation {
public:
    using AdMediation::AdMediation;

    const char* backendName() const override { return "null"; }
    bool isInterstitialReady() const override { return false; }
    bool isRewardedVideoAvailable() const override { return false; }
    bool isOfferWallAvailable() const override { return false; }
    BannerView banner() const override { return {}; }

    static constexpr const char* kReason = "no advert service on this platform";

protected:
    void doInit(const MediationConfig& config) override;
    void doLoadInterstitial() override {}
    void doShowInterstitial(const std::string& placement) override;
    void doShowRewardedVideo(const std::string& placement) override;
    void doShowOfferWall(const std::string& placement) override;
    void doLoadBanner(BannerPosition position) override;

private:
    void fail(AdEventType type, const std::string& placement);
};

}  // namespace eng
