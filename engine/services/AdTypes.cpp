/*
 * Turns the advert enums and events into the text and JSON used in the service log. adEventJson()
 * builds on adEventName() and adds fields by two rules: texts when they are not empty, numbers and
 * flags when the event type carries them.
 */
#include "engine/services/AdTypes.hpp"

#include "engine/core/Reflect.hpp"

namespace eng {

const char* adEventName(AdEventType type) {
    // There is no default case, so a compiler can warn when a new event type has no name here. A
    // value outside the enum falls through to "unknown".
    switch (type) {
        case AdEventType::Initialized: return "initialized";
        case AdEventType::InterstitialReady: return "interstitialReady";
        case AdEventType::InterstitialLoadFailed: return "interstitialLoadFailed";
        case AdEventType::InterstitialOpened: return "interstitialOpened";
        case AdEventType::InterstitialShowSucceeded: return "interstitialShowSucceeded";
        case AdEventType::InterstitialShowFailed: return "interstitialShowFailed";
        case AdEventType::InterstitialClicked: return "interstitialClicked";
        case AdEventType::InterstitialClosed: return "interstitialClosed";
        case AdEventType::BannerLoaded: return "bannerLoaded";
        case AdEventType::BannerLoadFailed: return "bannerLoadFailed";
        case AdEventType::BannerClicked: return "bannerClicked";
        case AdEventType::BannerScreenPresented: return "bannerScreenPresented";
        case AdEventType::BannerScreenDismissed: return "bannerScreenDismissed";
        case AdEventType::BannerLeftApplication: return "bannerLeftApplication";
        case AdEventType::RewardedAvailabilityChanged: return "rewardedAvailabilityChanged";
        case AdEventType::RewardedOpened: return "rewardedOpened";
        case AdEventType::RewardedStarted: return "rewardedStarted";
        case AdEventType::RewardedEnded: return "rewardedEnded";
        // The one reward event whose name does not repeat the "Rewarded" prefix; anything that
        // searches the log must look for "rewarded".
        case AdEventType::RewardedRewarded: return "rewarded";
        case AdEventType::RewardedClosed: return "rewardedClosed";
        case AdEventType::RewardedShowFailed: return "rewardedShowFailed";
        case AdEventType::OfferWallAvailabilityChanged: return "offerWallAvailabilityChanged";
        case AdEventType::OfferWallOpened: return "offerWallOpened";
        case AdEventType::OfferWallShowFailed: return "offerWallShowFailed";
        case AdEventType::OfferWallCredited: return "offerWallCredited";
        case AdEventType::OfferWallClosed: return "offerWallClosed";
    }
    return "unknown";
}

const char* adKindName(AdKind kind) {
    switch (kind) {
        case AdKind::Interstitial: return "interstitial";
        case AdKind::RewardedVideo: return "rewardedVideo";
        case AdKind::OfferWall: return "offerWall";
    }
    return "unknown";
}

const char* bannerPositionName(BannerPosition position) {
    // Any value other than Bottom reads as "top".
    return position == BannerPosition::Bottom ? "bottom" : "top";
}

// An OfferWallCredited event with rewardId "r1" and credits 50 becomes {"event":
// "offerWallCredited", "rewardId": "r1", "credits": 50}.
nlohmann::json adEventJson(const AdEvent& e) {
    nlohmann::json j{{"event", adEventName(e.type)}};
    if (!e.placement.empty()) j["placement"] = e.placement;
    if (!e.reason.empty()) j["reason"] = e.reason;
    if (!e.rewardId.empty()) j["rewardId"] = e.rewardId;
    // Chosen by type and not by value, so a reward with an empty name or an amount of 0 still
    // shows both fields.
    if (e.type == AdEventType::RewardedRewarded) {
        j["rewardName"] = e.rewardName;
        j["rewardAmount"] = e.rewardAmount;
    }
    if (e.type == AdEventType::OfferWallCredited) j["credits"] = e.credits;
    // Written for false too, since losing availability is as much news as gaining it.
    if (e.type == AdEventType::RewardedAvailabilityChanged || e.type == AdEventType::OfferWallAvailabilityChanged)
        j["available"] = e.available;
    return j;
}

}  // namespace eng
