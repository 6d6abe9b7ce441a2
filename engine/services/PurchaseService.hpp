#pragma once
// The in-app purchase service as the game sees it, whatever the backend:
// a catalogue of product ids with localized prices, purchase, restore, and the
// listener's callbacks (initialised, failed, process a transaction, purchase
// failed, restore finished).
//
// Results are queued and reach the listener on the main thread from the
// services pump. A paid transaction that finds no listener (say, during a
// scene change) is kept and handed to the next listener that attaches; one
// the listener answers Pending is kept until confirmPendingPurchase() or the
// next initialize(). Every call and result is recorded in the service log.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/MainThreadQueue.hpp"
#include "engine/services/PurchaseListener.hpp"
#include "engine/services/ServiceLog.hpp"
#include "engine/services/Subscription.hpp"

namespace eng {

class PurchaseService {
public:
    PurchaseService(MainThreadQueue& queue, ServiceLog& log);
    virtual ~PurchaseService();
    PurchaseService(const PurchaseService&) = delete;
    PurchaseService& operator=(const PurchaseService&) = delete;

    virtual const char* backendName() const = 0;

    void initialize(const std::vector<ProductDefinition>& products);
    // True once onInitialized has been delivered.
    bool ready() const { return ready_; }

    // One listener at a time; a new one replaces the old. Keep the returned
    // Subscription for as long as the listener lives.
    [[nodiscard]] Subscription setListener(PurchaseListener& listener);
    bool hasListener() const { return listener_ != nullptr; }

    const std::vector<Product>& catalogue() const { return catalogue_; }
    const Product* product(const std::string& id) const;
    // Empty when the service is not ready or does not know the product.
    std::string localizedPrice(const std::string& id) const;

    void purchase(const std::string& productId);
    void restore();
    virtual bool restoreSupported() const { return false; }

    // Consumes a transaction the listener left Pending. False if unknown.
    bool confirmPendingPurchase(const std::string& transactionId);
    std::vector<PurchaseTransaction> unfinishedTransactions() const;

    // The simulated store's confirmation dialog, if one is open.
    virtual std::optional<PurchaseConfirmation> pendingConfirmation() const { return std::nullopt; }
    virtual void update(float /*unscaledDt*/) {}

protected:
    virtual void doInitialize(const std::vector<ProductDefinition>& products) = 0;
    virtual void doPurchase(const std::string& productId) = 0;
    virtual void doRestore() = 0;
    // Last look at the catalogue when it is delivered (prices may have changed).
    virtual void refreshCatalogue(std::vector<Product>& /*catalogue*/) {}

    // Queued for the next pump.
    void deliverInitialized(std::vector<Product> catalogue);
    void deliverInitializeFailed(std::string reason);
    void deliverTransaction(PurchaseTransaction transaction);
    void deliverPurchaseFailed(std::string productId, PurchaseFailureReason reason, std::string message);
    void deliverRestoreFinished(bool ok, std::string message);

    void recordCall(const char* call, nlohmann::json details = nlohmann::json::object());
    void recordEvent(const char* event, nlohmann::json details = nlohmann::json::object());
    std::vector<Product>& catalogueForBackend() { return catalogue_; }

private:
    struct Unfinished {
        PurchaseTransaction transaction;
        bool offered = false;  // handed to a listener that answered Pending
    };

    void queue(std::function<void()> task);
    void offer(const std::string& transactionId);
    void offerAll();

    MainThreadQueue& queue_;
    ServiceLog& log_;
    PurchaseListener* listener_ = nullptr;
    std::uint64_t listenerToken_ = 0;
    bool ready_ = false;
    std::vector<Product> catalogue_;
    std::vector<Unfinished> unfinished_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace eng
