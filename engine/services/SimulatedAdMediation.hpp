#pragma once
// The desktop's stand-in for an advert network: nothing is fetched, nothing
// is earned. A "shown" advert is a clearly labelled full-screen state
// (currentAdvert()) that the front end draws and that counts down in unscaled
// seconds. Letting a rewarded video run its length reports the reward and then
// the close; closing it early reports only the close. Availability and
// outcomes are set by the headless runner's service steps or by settings.
#include <optional>
#include <string>

#include "engine/services/AdMediation.hpp"

namespace eng {

struct SimulatedAdSettings {
    enum class RewardedOutcome { Reward, Close, Fail };

    bool rewardedAvailable = true;
    bool interstitialAvailable = true;
    bool offerWallAvailable = false;
    bool bannerAvailable = true;
    // Reward: runs its length and pays; Close: the viewer closes it at once;
    // Fail: the show fails and nothing is displayed.
    RewardedOutcome rewardedOutcome = RewardedOutcome::Reward;
    // Report every reward twice, as a flaky network might.
    bool repeatReward = false;
    float rewardedSeconds = 5.0f;
    float interstitialSeconds = 3.0f;
    float offerWallSeconds = 5.0f;
    // A load completes after this long; a failing one after failedLoadSeconds,
    // which keeps a retry-on-failure caller from spinning every frame.
    float loadSeconds = 0.0f;
    float failedLoadSeconds = 2.0f;
    int offerWallCredits = 100;
};

class SimulatedAdMediation : public AdMediation {
public:
    SimulatedAdMediation(MainThreadQueue& queue, ServiceLog& log, SimulatedAdSettings settings = {});

    const char* backendName() const override { return "simulated"; }
    bool isInterstitialReady() const override;
    bool isRewardedVideoAvailable() const override;
    bool isOfferWallAvailable() const override;
    BannerView banner() const override { return banner_; }
    std::optional<AdvertView> currentAdvert() const override { return advert_; }
    void update(float unscaledDt) override;

    const SimulatedAdSettings& settings() const { return settings_; }
    // Applies every field; availability changes are reported as events.
    void setSettings(const SimulatedAdSettings& settings);
    void setRewardedAvailable(bool available);
    void setInterstitialAvailable(bool available);
    void setOfferWallAvailable(bool available);

    static constexpr const char* kInterstitialLabel = "SIMULATED ADVERT - interstitial - not a real advert";
    static constexpr const char* kRewardedLabel = "SIMULATED ADVERT - rewarded video - not a real advert";
    static constexpr const char* kOfferWallLabel = "SIMULATED OFFER WALL - no real offers";
    static constexpr const char* kBannerLabel = "SIMULATED BANNER";

protected:
    void doInit(const MediationConfig& config) override;
    void doLoadInterstitial() override;
    void doShowInterstitial(const std::string& placement) override;
    void doShowRewardedVideo(const std::string& placement) override;
    void doShowOfferWall(const std::string& placement) override;
    void doLoadBanner(BannerPosition position) override;
    void doDisplayBanner() override;
    void doHideBanner() override;
    void doDestroyBanner() override;
    void doCloseAdvert() override;

private:
    enum class Load { None, Loading, Ready };

    void finishAdvert(bool ranItsLength);
    void fail(AdEventType type, const std::string& placement, const std::string& reason);
    std::string nextRewardId();

    SimulatedAdSettings settings_;
    Load interstitial_ = Load::None;
    float loadTimer_ = 0;
    std::optional<AdvertView> advert_;
    bool closeAtNextUpdate_ = false;
    BannerView banner_;
    int shownCount_ = 0;
};

}  // namespace eng
