#pragma once
// Controls of the simulated backends, read from JSON: the "simulated" section
// of the services settings and the headless runner's "service" steps.
//
// Settings (both places):
//   "rewardedAvailable", "interstitialAvailable", "offerWallAvailable",
//   "bannerAvailable", "purchasesAvailable", "repeatReward": true | false
//   "rewardedOutcome": "reward" | "close" | "fail"
//   "purchaseOutcome": "success" | "failure" | "cancel"
//   "rewardedSeconds", "interstitialSeconds", "offerWallSeconds",
//   "loadSeconds", "failedLoadSeconds": seconds, 0 to 3600
//   "offerWallCredits": integer >= 0
//   "prices": {"<product id>": "<price text>", ...}, "defaultPrice": text
// Actions (steps only; false means "do nothing"):
//   "closeAdvert": true      the player closes the advert on show (no reward)
//   "confirmPurchase": true  the player confirms the open purchase dialog
//   "cancelPurchase": true   the player cancels it
//   "advance": seconds       unscaled time passes for the services, 0 to 3600
// Any other key is an error.
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/services/SimulatedAdMediation.hpp"
#include "engine/services/SimulatedPurchases.hpp"

namespace eng {

struct SimulationStep {
    std::optional<bool> rewardedAvailable, interstitialAvailable, offerWallAvailable, bannerAvailable,
        purchasesAvailable, repeatReward;
    std::optional<SimulatedAdSettings::RewardedOutcome> rewardedOutcome;
    std::optional<SimulatedPurchaseSettings::Outcome> purchaseOutcome;
    std::optional<float> rewardedSeconds, interstitialSeconds, offerWallSeconds, loadSeconds, failedLoadSeconds;
    std::optional<int> offerWallCredits;
    std::optional<std::map<std::string, std::string>> prices;
    std::optional<std::string> defaultPrice;

    bool closeAdvert = false;
    bool confirmPurchase = false;
    bool cancelPurchase = false;
    std::optional<double> advance;

    // allowActions false refuses the action keys (settings files).
    static bool parse(const nlohmann::json& json, bool allowActions, SimulationStep& out, std::string& error);

    // Anything besides "advance": only a simulated backend can take it.
    bool needsSimulation() const;
    void applyTo(SimulatedAdSettings& ads, SimulatedPurchaseSettings& purchases) const;
};

}  // namespace eng
