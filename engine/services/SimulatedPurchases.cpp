/*
 * Plays the part of a store: a purchase waits in pending_, one at a time, until confirm() or
 * cancel() answers it, and the result is then reported through the deliver functions of
 * PurchaseService. Initialisation has to succeed first, since it supplies the catalogue that
 * purchases are looked up in. Bought non-consumables are kept as lines of text, in Prefs when
 * there is one and in memory otherwise, and a restore replays them from there.
 */
#include "engine/services/SimulatedPurchases.hpp"

#include <random>
#include <sstream>

#include "engine/core/Reflect.hpp"
#include "engine/settings/Prefs.hpp"

namespace eng {

SimulatedPurchases::SimulatedPurchases(MainThreadQueue& queue, ServiceLog& log, Prefs* prefs,
                                       SimulatedPurchaseSettings settings)
    : PurchaseService(queue, log), prefs_(prefs), settings_(std::move(settings)) {
    if (!prefs_) {
        // Without saved settings the counter restarts each run; a random tag
        // keeps the ids apart anyway.
        std::random_device rd;
        std::ostringstream s;
        s << std::hex << rd();
        sessionTag_ = s.str() + "-";
    }
}

std::string SimulatedPurchases::priceOf(const std::string& id) const {
    auto it = settings_.prices.find(id);
    return it != settings_.prices.end() ? it->second : settings_.defaultPrice;
}

// The prices in the catalogue are rewritten in place, but pending_ is not touched. The outcome is
// read when confirm() runs, so a change made while a confirmation is open decides how that
// purchase ends.
void SimulatedPurchases::setSettings(const SimulatedPurchaseSettings& settings) {
    settings_ = settings;
    for (auto& p : catalogueForBackend()) p.localizedPrice = priceOf(p.id);
}

void SimulatedPurchases::refreshCatalogue(std::vector<Product>& catalogue) {
    for (auto& p : catalogue) p.localizedPrice = priceOf(p.id);
}

void SimulatedPurchases::doInitialize(const std::vector<ProductDefinition>& products) {
    // The switch is read here and not in doPurchase, so turning it off later does not close a
    // store that is already initialised.
    if (!settings_.available) {
        deliverInitializeFailed("PurchasingUnavailable: the simulated store is switched off");
        return;
    }
    std::vector<Product> catalogue;
    for (const auto& def : products) {
        // An empty id could not be restored either: its saved line would begin with the space, and
        // owned() skips such lines.
        if (def.id.empty()) continue;
        Product p;
        p.id = def.id;
        p.type = def.type;
        p.title = def.id + " (simulated)";
        p.localizedPrice = priceOf(def.id);
        p.currencyCode = "USD";
        p.availableToPurchase = true;
        catalogue.push_back(std::move(p));
    }
    deliverInitialized(std::move(catalogue));
}

void SimulatedPurchases::doPurchase(const std::string& productId) {
    using R = PurchaseFailureReason;
    if (!ready()) return deliverPurchaseFailed(productId, R::PurchasingUnavailable, "the store is not initialised");
    const Product* p = product(productId);
    if (!p || !p->availableToPurchase)
        return deliverPurchaseFailed(productId, R::ProductUnavailable, "the store does not sell '" + productId + "'");
    // The newcomer is refused and the open purchase stays as it was. When all checks pass, nothing
    // is delivered yet; the result comes from confirm() or cancel().
    if (pending_) return deliverPurchaseFailed(productId, R::ExistingPurchasePending, "another purchase is open");
    pending_ = PurchaseConfirmation{p->id, p->title, p->localizedPrice, kLabel};
}

bool SimulatedPurchases::confirm() {
    if (!pending_) return false;
    // Copied because reset() destroys the original. Clearing pending_ before anything is delivered
    // means that code reacting to the result can start another purchase without meeting
    // ExistingPurchasePending.
    const PurchaseConfirmation c = *pending_;
    pending_.reset();
    const char* outcome = settings_.outcome == SimulatedPurchaseSettings::Outcome::Success   ? "success"
                          : settings_.outcome == SimulatedPurchaseSettings::Outcome::Failure ? "failure"
                                                                                              : "cancel";
    recordCall("confirm", {{"product", c.productId}, {"outcome", outcome}});
    switch (settings_.outcome) {
        case SimulatedPurchaseSettings::Outcome::Success: {
            PurchaseTransaction tx;
            tx.transactionId = nextTransactionId();
            tx.productId = c.productId;
            tx.receipt = nlohmann::json{{"Store", "simulated"}, {"TransactionID", tx.transactionId},
                                        {"Payload", "simulated purchase, nothing charged"}}
                             .dump();
            // The product may be gone from the catalogue by now; the transaction is then still
            // delivered but not remembered. Consumables are not remembered either, so a restore
            // does not hand them out again.
            const Product* p = product(c.productId);
            if (p && p->type == ProductType::NonConsumable) remember(c.productId, tx.transactionId);
            deliverTransaction(std::move(tx));
            break;
        }
        case SimulatedPurchaseSettings::Outcome::Failure:
            deliverPurchaseFailed(c.productId, PurchaseFailureReason::PaymentDeclined, "simulated payment failure");
            break;
        case SimulatedPurchaseSettings::Outcome::Cancel:
            deliverPurchaseFailed(c.productId, PurchaseFailureReason::UserCancelled, "the player cancelled");
            break;
    }
    // True means that an open confirmation was answered, even if the outcome was a failure or a
    // cancel.
    return true;
}

bool SimulatedPurchases::cancel() {
    if (!pending_) return false;
    const std::string id = pending_->productId;
    pending_.reset();
    recordCall("cancel", {{"product", id}});
    deliverPurchaseFailed(id, PurchaseFailureReason::UserCancelled, "the player cancelled");
    return true;
}

void SimulatedPurchases::doRestore() {
    if (!ready()) return deliverRestoreFinished(false, "the store is not initialised");
    const auto bought = owned();
    // Runs in order of product id, not of purchase, as the map is sorted. Each entry keeps its
    // first transaction id and is marked restored, and the closing report follows the last one;
    // with nothing owned it still reports success, with a count of 0.
    for (const auto& [productId, txid] : bought) {
        PurchaseTransaction tx;
        tx.transactionId = txid;
        tx.productId = productId;
        tx.restored = true;
        deliverTransaction(std::move(tx));
    }
    deliverRestoreFinished(true, "restored " + std::to_string(bought.size()) + " purchase(s)");
}

std::string SimulatedPurchases::nextTransactionId() {
    int n = 0;
    if (prefs_) {
        // The new count is stored before the id is used, so the next call moves past it. A stored
        // 41 becomes 42 and gives "sim-42"; without Prefs the random tag goes in between, as in
        // "sim-1f3a-1".
        n = prefs_->getInt(kCounterKey, 0) + 1;
        prefs_->setInt(kCounterKey, n);
    } else {
        n = ++memoryCounter_;
    }
    return "sim-" + sessionTag_ + std::to_string(n);
}

std::map<std::string, std::string> SimulatedPurchases::owned() const {
    std::map<std::string, std::string> out;
    std::istringstream in(prefs_ ? prefs_->getString(kOwnedKey, "") : memoryOwned_);
    std::string line;
    while (std::getline(in, line)) {
        const auto sp = line.find(' ');
        // Skips lines that lack either half, such as "gems", " sim-3" or "gems " with nothing
        // after the space.
        if (sp == std::string::npos || sp == 0 || sp + 1 >= line.size()) continue;
        out[line.substr(0, sp)] = line.substr(sp + 1);
    }
    return out;
}

void SimulatedPurchases::remember(const std::string& productId, const std::string& transactionId) {
    auto all = owned();
    if (all.count(productId)) return;  // the first purchase is the one restore repeats
    all[productId] = transactionId;
    std::string text;
    // The whole list is written again each time, one "product transaction" pair to a line, which
    // is the form owned() reads: "gems sim-1" and then "sword sim-4".
    for (const auto& [p, t] : all) text += p + " " + t + "\n";
    if (prefs_) prefs_->setString(kOwnedKey, text);
    else memoryOwned_ = text;
}

}  // namespace eng
