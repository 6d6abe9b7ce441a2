/*
 * Simulates adverts with timers: requests change a small state and post events, and update() moves
 * that state on. An interstitial goes from None through Loading to Ready and back to None when
 * shown; rewarded videos and offer walls need no load. One advert shows at a time, held in
 * advert_, and it ends in finishAdvert(), either after its full length or early, when no reward is
 * paid. doInit() has to run first, since availability, showing and banner loading depend on
 * initialized_.
 */
#include "engine/services/SimulatedAdMediation.hpp"

namespace eng {

SimulatedAdMediation::SimulatedAdMediation(MainThreadQueue& queue, ServiceLog& log, SimulatedAdSettings settings)
    : AdMediation(queue, log), settings_(settings) {
    banner_.label = kBannerLabel;
}

// Availability can be switched off after loading; the loaded state is kept, so switching it on
// again makes the same interstitial ready once more.
bool SimulatedAdMediation::isInterstitialReady() const {
    return initialized_ && interstitial_ == Load::Ready && settings_.interstitialAvailable;
}

bool SimulatedAdMediation::isRewardedVideoAvailable() const { return initialized_ && settings_.rewardedAvailable; }

bool SimulatedAdMediation::isOfferWallAvailable() const { return initialized_ && settings_.offerWallAvailable; }

void SimulatedAdMediation::setSettings(const SimulatedAdSettings& s) {
    // The old flags are put back below so that the setters see a difference: for rewarded videos
    // and the offer wall, false to true posts an event once initialised, while true to true posts
    // nothing.
    const SimulatedAdSettings old = settings_;
    settings_ = s;
    // The setters report the change (they compare against the current value).
    settings_.rewardedAvailable = old.rewardedAvailable;
    settings_.interstitialAvailable = old.interstitialAvailable;
    settings_.offerWallAvailable = old.offerWallAvailable;
    setRewardedAvailable(s.rewardedAvailable);
    setInterstitialAvailable(s.interstitialAvailable);
    setOfferWallAvailable(s.offerWallAvailable);
}

void SimulatedAdMediation::setRewardedAvailable(bool available) {
    if (settings_.rewardedAvailable == available) return;
    settings_.rewardedAvailable = available;
    // Before initialisation the new value is stored silently; doInit() reports it.
    if (!initialized_) return;
    AdEvent e;
    e.type = AdEventType::RewardedAvailabilityChanged;
    e.available = available;
    post(e);
}

void SimulatedAdMediation::setInterstitialAvailable(bool available) {
    settings_.interstitialAvailable = available;
    // A load that was going to fail succeeds as soon as there is fill again.
    if (available && interstitial_ == Load::Loading) loadTimer_ = 0;
}

void SimulatedAdMediation::setOfferWallAvailable(bool available) {
    if (settings_.offerWallAvailable == available) return;
    settings_.offerWallAvailable = available;
    if (!initialized_) return;
    AdEvent e;
    e.type = AdEventType::OfferWallAvailabilityChanged;
    e.available = available;
    post(e);
}

void SimulatedAdMediation::doInit(const MediationConfig&) {
    if (initialized_) return;
    initialized_ = true;
    post(AdEvent{AdEventType::Initialized});
    AdEvent e;
    e.type = AdEventType::RewardedAvailabilityChanged;
    e.available = settings_.rewardedAvailable;
    post(e);
}

void SimulatedAdMediation::fail(AdEventType type, const std::string& placement, const std::string& reason) {
    AdEvent e;
    e.type = type;
    e.placement = placement;
    e.reason = reason;
    post(e);
}

// Rewarded videos and offer walls draw from one counter, so their ids do not collide: with the
// counter at 4, a video gets reward-5 and an offer wall after it reward-6.
std::string SimulatedAdMediation::nextRewardId() { return "reward-" + std::to_string(++shownCount_); }

void SimulatedAdMediation::doLoadInterstitial() {
    // An interstitial that is ready is announced again, and a load in progress is left to finish
    // with its timer untouched. One that is loaded but switched off falls through and starts a new
    // load.
    if (interstitial_ == Load::Ready && isInterstitialReady()) {
        post(AdEvent{AdEventType::InterstitialReady});
        return;
    }
    if (interstitial_ == Load::Loading) return;
    interstitial_ = Load::Loading;
    // Picks just the waiting time; update() decides the outcome from the settings in force when
    // the timer runs out.
    loadTimer_ = initialized_ && settings_.interstitialAvailable ? settings_.loadSeconds : settings_.failedLoadSeconds;
}

void SimulatedAdMediation::doShowInterstitial(const std::string& placement) {
    // A refused show leaves interstitial_ unchanged, so one blocked by another advert can still be
    // shown later. Past these checks it is used up and the next show needs another load.
    if (advert_) return fail(AdEventType::InterstitialShowFailed, placement, "another advert is showing");
    if (!isInterstitialReady()) return fail(AdEventType::InterstitialShowFailed, placement, "no interstitial is loaded");
    interstitial_ = Load::None;
    advert_ = AdvertView{AdKind::Interstitial, kInterstitialLabel, placement, settings_.interstitialSeconds,
                         settings_.interstitialSeconds, true, {}};
    AdEvent e;
    e.placement = placement;
    e.type = AdEventType::InterstitialOpened;
    post(e);
    e.type = AdEventType::InterstitialShowSucceeded;
    post(e);
}

void SimulatedAdMediation::doShowRewardedVideo(const std::string& placement) {
    const AdEventType failed = AdEventType::RewardedShowFailed;
    if (!initialized_) return fail(failed, placement, "the advert service is not initialised");
    if (advert_) return fail(failed, placement, "another advert is showing");
    if (!settings_.rewardedAvailable) return fail(failed, placement, "no rewarded video is available");
    if (settings_.rewardedOutcome == SimulatedAdSettings::RewardedOutcome::Fail)
        return fail(failed, placement, "simulated show failure");
    advert_ = AdvertView{AdKind::RewardedVideo, kRewardedLabel, placement, settings_.rewardedSeconds,
                         settings_.rewardedSeconds, true, nextRewardId()};
    // This outcome closes the video at the next update() whatever its length, so it pays no
    // reward.
    closeAtNextUpdate_ = settings_.rewardedOutcome == SimulatedAdSettings::RewardedOutcome::Close;
    AdEvent e;
    e.placement = placement;
    e.rewardId = advert_->rewardId;
    e.type = AdEventType::RewardedOpened;
    post(e);
    e.type = AdEventType::RewardedStarted;
    post(e);
}

void SimulatedAdMediation::doShowOfferWall(const std::string& placement) {
    const AdEventType failed = AdEventType::OfferWallShowFailed;
    if (!initialized_) return fail(failed, placement, "the advert service is not initialised");
    if (advert_) return fail(failed, placement, "another advert is showing");
    if (!settings_.offerWallAvailable) return fail(failed, placement, "the offer wall is not available");
    advert_ = AdvertView{AdKind::OfferWall, kOfferWallLabel, placement, settings_.offerWallSeconds,
                         settings_.offerWallSeconds, true, nextRewardId()};
    AdEvent e;
    e.type = AdEventType::OfferWallOpened;
    e.placement = placement;
    post(e);
}

void SimulatedAdMediation::doCloseAdvert() {
    // Closing by hand counts as not running the full length, so no reward or credits are posted.
    if (advert_ && advert_->closable) finishAdvert(false);
}

void SimulatedAdMediation::finishAdvert(bool ranItsLength) {
    if (!advert_) return;
    // Copied because reset() destroys the view while the events still need its placement and
    // reward id.
    const AdvertView ad = *advert_;
    advert_.reset();
    closeAtNextUpdate_ = false;
    AdEvent e;
    e.placement = ad.placement;
    e.rewardId = ad.rewardId;
    switch (ad.kind) {
        case AdKind::Interstitial:
            e.type = AdEventType::InterstitialClosed;
            post(e);
            break;
        case AdKind::RewardedVideo:
            // The order for a full run is Ended, Rewarded, Closed. With repeatReward, Rewarded
            // goes out twice with the same rewardId, which lets a listener recognise the second as
            // a duplicate.
            if (ranItsLength) {
                e.type = AdEventType::RewardedEnded;
                post(e);
                e.type = AdEventType::RewardedRewarded;
                e.rewardName = "reward";
                e.rewardAmount = 1;
                post(e);
                if (settings_.repeatReward) post(e);
            }
            e.type = AdEventType::RewardedClosed;
            // e is reused, so the reward is cleared to keep it out of the Closed event; rewardId
            // stays.
            e.rewardName.clear();
            e.rewardAmount = 0;
            post(e);
            break;
        case AdKind::OfferWall:
            if (ranItsLength) {
                e.type = AdEventType::OfferWallCredited;
                e.credits = settings_.offerWallCredits;
                post(e);
                if (settings_.repeatReward) post(e);
            }
            e.type = AdEventType::OfferWallClosed;
            e.credits = 0;
            post(e);
            break;
    }
}

void SimulatedAdMediation::update(float dt) {
    // A negative step would lengthen the timers.
    if (dt < 0) dt = 0;
    if (interstitial_ == Load::Loading) {
        loadTimer_ -= dt;
        // With a timer of 1 and steps of 0.4 it stands at 0.6, 0.2 and then -0.2, so the third
        // update ends the load.
        if (loadTimer_ <= 0) {
            if (initialized_ && settings_.interstitialAvailable) {
                interstitial_ = Load::Ready;
                post(AdEvent{AdEventType::InterstitialReady});
            } else {
                interstitial_ = Load::None;
                fail(AdEventType::InterstitialLoadFailed, {},
                     initialized_ ? "no interstitial to fill (simulated)" : "the advert service is not initialised");
            }
        }
    }
    if (advert_) {
        if (closeAtNextUpdate_) {
            finishAdvert(false);
        } else {
            advert_->remainingSeconds -= dt;
            if (advert_->remainingSeconds <= 0) finishAdvert(true);
        }
    }
}

void SimulatedAdMediation::doLoadBanner(BannerPosition position) {
    // A failed load returns before banner_ is touched, so a banner loaded earlier stays as it was.
    if (!initialized_) return fail(AdEventType::BannerLoadFailed, {}, "the advert service is not initialised");
    if (!settings_.bannerAvailable) return fail(AdEventType::BannerLoadFailed, {}, "no banner to fill (simulated)");
    banner_.loaded = true;
    banner_.position = position;
    post(AdEvent{AdEventType::BannerLoaded});
}

void SimulatedAdMediation::doDisplayBanner() {
    // A request without a loaded banner is dropped, not remembered for when one loads.
    if (banner_.loaded) banner_.visible = true;
}

// loaded stays set, so the banner can be displayed again without another load; after
// doDestroyBanner() it cannot.
void SimulatedAdMediation::doHideBanner() { banner_.visible = false; }

void SimulatedAdMediation::doDestroyBanner() {
    banner_.loaded = false;
    banner_.visible = false;
}

}  // namespace eng
