/*
 * Answers each show and banner request with a failure event, built by one shared helper that
 * attaches the same fixed reason before posting it.
 */
#include "engine/services/NullAdMediation.hpp"

namespace eng {

void NullAdMediation::doInit(const MediationConfig&) { initialized_ = true; }

void NullAdMediation::fail(AdEventType type, const std::string& placement) {
    AdEvent e;
    e.type = type;
    e.placement = placement;
    e.reason = kReason;
    post(e);
}

void NullAdMediation::doShowInterstitial(const std::string& placement) {
    fail(AdEventType::InterstitialShowFailed, placement);
}

void NullAdMediation::doShowRewardedVideo(const std::string& placement) {
    fail(AdEventType::RewardedShowFailed, placement);
}

void NullAdMediation::doShowOfferWall(const std::string& placement) { fail(AdEventType::OfferWallShowFailed, placement); }

// A banner request names no placement, so the event carries an empty one.
void NullAdMediation::doLoadBanner(BannerPosition) { fail(AdEventType::BannerLoadFailed, {}); }

}  // namespace eng
