#pragma once
// The desktop's stand-in for a store: nothing is ever charged. purchase()
// opens a clearly labelled confirmation (pendingConfirmation()) with the
// product and its price; confirm() then ends it with the outcome set in the
// settings (success, failure, cancel) and cancel() always cancels.
// Transaction ids are "sim-<n>", counted on in the saved settings so they stay
// unique across runs; non-consumables bought are remembered for restore().
#include <map>
#include <optional>
#include <string>

#include "engine/services/PurchaseService.hpp"

namespace eng {

class Prefs;

struct SimulatedPurchaseSettings {
    enum class Outcome { Success, Failure, Cancel };

    bool available = true;  // false: initialisation fails, as without a store account
    Outcome outcome = Outcome::Success;
    std::map<std::string, std::string> prices;  // product id -> shown price
    std::string defaultPrice = "$0.99";
};

class SimulatedPurchases : public PurchaseService {
public:
    static constexpr const char* kLabel = "SIMULATED PURCHASE - nothing will be charged";
    static constexpr const char* kCounterKey = "services.sim.lastTransaction";
    static constexpr const char* kOwnedKey = "services.sim.owned";

    // prefs may be null: ids and owned products then last for this run only.
    SimulatedPurchases(MainThreadQueue& queue, ServiceLog& log, Prefs* prefs, SimulatedPurchaseSettings settings = {});

    const char* backendName() const override { return "simulated"; }
    bool restoreSupported() const override { return true; }
    std::optional<PurchaseConfirmation> pendingConfirmation() const override { return pending_; }

    // The player's answer to the confirmation; false when none is open.
    bool confirm();
    bool cancel();

    const SimulatedPurchaseSettings& settings() const { return settings_; }
    // New prices show in the catalogue at once.
    void setSettings(const SimulatedPurchaseSettings& settings);

protected:
    void doInitialize(const std::vector<ProductDefinition>& products) override;
    void doPurchase(const std::string& productId) override;
    void doRestore() override;
    void refreshCatalogue(std::vector<Product>& catalogue) override;

private:
    std::string priceOf(const std::string& id) const;
    std::string nextTransactionId();
    std::map<std::string, std::string> owned() const;  // product -> transaction
    void remember(const std::string& productId, const std::string& transactionId);

    Prefs* prefs_;
    SimulatedPurchaseSettings settings_;
    std::optional<PurchaseConfirmation> pending_;
    int memoryCounter_ = 0;
    std::string memoryOwned_;
    std::string sessionTag_;
};

}  // namespace eng
