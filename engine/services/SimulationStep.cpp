/*
 * Turns a JSON object into a SimulationStep and copies its settings into the simulated advert and
 * purchase backends. parse goes through the keys one by one and stops at the first problem,
 * leaving a message in error; a setting that is absent keeps its optional empty. needsSimulation
 * then tells whether the step holds anything besides advance, and applyTo writes just the settings
 * that were given, so several steps can be laid over one another. The actions and advance are not
 * touched by applyTo: the caller has to read them from the parsed step.
 */
#include "engine/services/SimulationStep.hpp"

#include "engine/core/Reflect.hpp"

#include <cmath>

namespace eng {
namespace {
using json = nlohmann::json;

// Limits the duration settings and advance alike. readSeconds spells the same number out in its
// message, so change both together.
constexpr double kMaxSeconds = 3600.0;

// No conversion is tried: null, 0 and a quoted "true" are all refused, and out is written only on
// success.
bool readBool(const json& v, const std::string& key, std::optional<bool>& out, std::string& error) {
    if (!v.is_boolean()) {
        error = "'" + key + "' must be true or false, not " + v.dump();
        return false;
    }
    out = v.get<bool>();
    return true;
}

bool readSeconds(const json& v, const std::string& key, double& out, std::string& error) {
    // The type test comes first because get<double>() throws on a value that is not a number. Both
    // ends are allowed: 0 and 3600 pass, -1 and 3600.5 do not.
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0 || v.get<double>() > kMaxSeconds) {
        error = "'" + key + "' must be a number of seconds from 0 to 3600, not " + v.dump();
        return false;
    }
    out = v.get<double>();
    return true;
}

// Used only in the unknown-key message. parse does not consult these lists, so a key added there
// has to be added here by hand.
const char* kSettingKeys =
    "rewardedAvailable, interstitialAvailable, offerWallAvailable, bannerAvailable, purchasesAvailable, "
    "repeatReward, rewardedOutcome, purchaseOutcome, rewardedSeconds, interstitialSeconds, offerWallSeconds, "
    "loadSeconds, failedLoadSeconds, offerWallCredits, prices, defaultPrice";
const char* kActionKeys = "closeAdvert, confirmPurchase, cancelPurchase, advance";

}  // namespace

bool SimulationStep::parse(const json& j, bool allowActions, SimulationStep& out, std::string& error) {
    // Starting from a blank step means nothing from an earlier parse survives. After a false
    // return, out may still hold the keys read before the bad one.
    out = SimulationStep{};
    if (!j.is_object()) {
        error = "expected an object, not " + j.dump();
        return false;
    }
    // These tables map a key to the field it fills. A new on/off or duration setting needs an
    // entry here and its own line in needsSimulation and applyTo. The pointers lead into out, so
    // the tables are good for this call only.
    std::map<std::string, std::optional<bool>*> bools{
        {"rewardedAvailable", &out.rewardedAvailable},   {"interstitialAvailable", &out.interstitialAvailable},
        {"offerWallAvailable", &out.offerWallAvailable}, {"bannerAvailable", &out.bannerAvailable},
        {"purchasesAvailable", &out.purchasesAvailable}, {"repeatReward", &out.repeatReward}};
    std::map<std::string, std::optional<float>*> seconds{{"rewardedSeconds", &out.rewardedSeconds},
                                                         {"interstitialSeconds", &out.interstitialSeconds},
                                                         {"offerWallSeconds", &out.offerWallSeconds},
                                                         {"loadSeconds", &out.loadSeconds},
                                                         {"failedLoadSeconds", &out.failedLoadSeconds}};
    std::map<std::string, bool*> actions{{"closeAdvert", &out.closeAdvert},
                                         {"confirmPurchase", &out.confirmPurchase},
                                         {"cancelPurchase", &out.cancelPurchase}};

    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        if (auto b = bools.find(key); b != bools.end()) {
            if (!readBool(v, key, *b->second, error)) return false;
        } else if (auto s = seconds.find(key); s != seconds.end()) {
            // The range is checked on the double, before the value is narrowed to the float field.
            double d = 0;
            if (!readSeconds(v, key, d, error)) return false;
            *s->second = static_cast<float>(d);
        } else if (key == "rewardedOutcome") {
            // A value that is not a string becomes empty text, which matches none of the names and
            // so ends in the same error as a misspelt one.
            const std::string t = v.is_string() ? v.get<std::string>() : "";
            if (t == "reward") out.rewardedOutcome = SimulatedAdSettings::RewardedOutcome::Reward;
            else if (t == "close") out.rewardedOutcome = SimulatedAdSettings::RewardedOutcome::Close;
            else if (t == "fail") out.rewardedOutcome = SimulatedAdSettings::RewardedOutcome::Fail;
            else {
                error = "'rewardedOutcome' must be \"reward\", \"close\" or \"fail\", not " + v.dump();
                return false;
            }
        } else if (key == "purchaseOutcome") {
            const std::string t = v.is_string() ? v.get<std::string>() : "";
            if (t == "success") out.purchaseOutcome = SimulatedPurchaseSettings::Outcome::Success;
            else if (t == "failure") out.purchaseOutcome = SimulatedPurchaseSettings::Outcome::Failure;
            else if (t == "cancel") out.purchaseOutcome = SimulatedPurchaseSettings::Outcome::Cancel;
            else {
                error = "'purchaseOutcome' must be \"success\", \"failure\" or \"cancel\", not " + v.dump();
                return false;
            }
        } else if (key == "offerWallCredits") {
            // 2.0 is refused too, since JSON stores it as a floating-point number. The upper bound
            // keeps the cast below inside a 32-bit int, whose largest value is 2147483647.
            if (!v.is_number_integer() || v.get<std::int64_t>() < 0 || v.get<std::int64_t>() > 1000000000) {
                error = "'offerWallCredits' must be a whole number from 0, not " + v.dump();
                return false;
            }
            out.offerWallCredits = static_cast<int>(v.get<std::int64_t>());
        } else if (key == "prices") {
            if (!v.is_object()) {
                error = "'prices' must be an object of product id to price text, not " + v.dump();
                return false;
            }
            // Filled on the side so that a bad entry leaves out.prices unset. An empty object
            // still sets it, to an empty map.
            std::map<std::string, std::string> prices;
            for (auto p = v.begin(); p != v.end(); ++p) {
                if (!p.value().is_string()) {
                    error = "'prices." + p.key() + "' must be text, not " + p.value().dump();
                    return false;
                }
                prices[p.key()] = p.value().get<std::string>();
            }
            out.prices = std::move(prices);
        } else if (key == "defaultPrice") {
            if (!v.is_string()) {
                error = "'defaultPrice' must be text, not " + v.dump();
                return false;
            }
            out.defaultPrice = v.get<std::string>();
        } else if (auto a = actions.find(key); allowActions && a != actions.end()) {
            // Reached only with allowActions true; otherwise an action key falls through to the
            // unknown-key error at the end of the chain.
            if (!v.is_boolean()) {
                error = "'" + key + "' must be true or false, not " + v.dump();
                return false;
            }
            *a->second = v.get<bool>();
        } else if (allowActions && key == "advance") {
            double d = 0;
            if (!readSeconds(v, key, d, error)) return false;
            out.advance = d;
        } else {
            error = "unknown key '" + key + "' (accepted: " + kSettingKeys +
                    (allowActions ? std::string(", ") + kActionKeys : std::string()) + ")";
            return false;
        }
    }
    // Checked after the loop because either key may come first. One true and the other false is
    // accepted.
    if (out.confirmPurchase && out.cancelPurchase) {
        error = "'confirmPurchase' and 'cancelPurchase' cannot both be true";
        return false;
    }
    return true;
}

// Settings count by presence, actions by value: {"bannerAvailable": false} gives true, while
// {"closeAdvert": false} gives false.
bool SimulationStep::needsSimulation() const {
    return rewardedAvailable || interstitialAvailable || offerWallAvailable || bannerAvailable || purchasesAvailable ||
           repeatReward || rewardedOutcome || purchaseOutcome || rewardedSeconds || interstitialSeconds ||
           offerWallSeconds || loadSeconds || failedLoadSeconds || offerWallCredits || prices || defaultPrice ||
           closeAdvert || confirmPurchase || cancelPurchase;
}

// Tests whether each optional is set, not what it holds, so an explicit false or 0 does overwrite
// the old value.
void SimulationStep::applyTo(SimulatedAdSettings& a, SimulatedPurchaseSettings& p) const {
    if (rewardedAvailable) a.rewardedAvailable = *rewardedAvailable;
    if (interstitialAvailable) a.interstitialAvailable = *interstitialAvailable;
    if (offerWallAvailable) a.offerWallAvailable = *offerWallAvailable;
    if (bannerAvailable) a.bannerAvailable = *bannerAvailable;
    if (repeatReward) a.repeatReward = *repeatReward;
    if (rewardedOutcome) a.rewardedOutcome = *rewardedOutcome;
    if (rewardedSeconds) a.rewardedSeconds = *rewardedSeconds;
    if (interstitialSeconds) a.interstitialSeconds = *interstitialSeconds;
    if (offerWallSeconds) a.offerWallSeconds = *offerWallSeconds;
    if (loadSeconds) a.loadSeconds = *loadSeconds;
    if (failedLoadSeconds) a.failedLoadSeconds = *failedLoadSeconds;
    if (offerWallCredits) a.offerWallCredits = *offerWallCredits;
    if (purchasesAvailable) p.available = *purchasesAvailable;
    if (purchaseOutcome) p.outcome = *purchaseOutcome;
    // Merged by product id: with a and b already priced, a step that names only b changes b and
    // keeps a.
    if (prices)
        for (const auto& [id, price] : *prices) p.prices[id] = price;
    if (defaultPrice) p.defaultPrice = *defaultPrice;
}

}  // namespace eng
