#pragma once
// Plain types shared by the advert mediation backends and their users.
#include <string>

#include <nlohmann/json.hpp>

namespace eng {

enum class AdKind { Interstitial, RewardedVideo, OfferWall };
enum class BannerPosition { Top = 0, Bottom = 1 };

enum class AdEventType {
    Initialized,
    InterstitialReady,
    InterstitialLoadFailed,
    InterstitialOpened,
    InterstitialShowSucceeded,
    InterstitialShowFailed,
    InterstitialClicked,
    InterstitialClosed,
    BannerLoaded,
    BannerLoadFailed,
    BannerClicked,
    BannerScreenPresented,
    BannerScreenDismissed,
    BannerLeftApplication,
    RewardedAvailabilityChanged,
    RewardedOpened,
    RewardedStarted,
    RewardedEnded,
    RewardedRewarded,  // carries rewardId: pay once per id
    RewardedClosed,
    RewardedShowFailed,
    OfferWallAvailabilityChanged,
    OfferWallOpened,
    OfferWallShowFailed,
    OfferWallCredited,  // carries rewardId and credits
    OfferWallClosed,
};

struct AdEvent {
    AdEvent() = default;
    explicit AdEvent(AdEventType t) : type(t) {}

    AdEventType type = AdEventType::Initialized;
    std::string placement;
    std::string reason;      // failures
    std::string rewardId;    // unique per shown advert within one run
    std::string rewardName;  // RewardedRewarded
    int rewardAmount = 0;    // RewardedRewarded
    int credits = 0;         // OfferWallCredited
    bool available = false;  // *AvailabilityChanged
};

// What a full-screen advert on show looks like; the desktop front end draws it.
struct AdvertView {
    AdKind kind = AdKind::Interstitial;
    std::string label;  // says plainly that it is not a real advert
    std::string placement;
    float durationSeconds = 0;
    float remainingSeconds = 0;  // unscaled: runs while the game is paused
    bool closable = true;        // closing before the end forfeits any reward
    std::string rewardId;
};

struct BannerView {
    bool loaded = false;
    bool visible = false;
    BannerPosition position = BannerPosition::Top;
    std::string label;
};

struct MediationConfig {
    std::string appKey;  // a setting; empty by default
    std::string userId;  // the device identifier
    bool consent = false;
    bool testMode = false;
};

const char* adEventName(AdEventType type);
const char* adKindName(AdKind kind);
const char* bannerPositionName(BannerPosition position);
// The event as a log entry: {"event": name, ...non-empty fields}.
nlohmann::json adEventJson(const AdEvent& event);

}  // namespace eng
