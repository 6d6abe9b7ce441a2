/*
 * Backend-neutral half of in-app purchasing: initialize(), purchase() and restore() record the
 * call and pass it to a virtual hook, and results come back through the deliver methods, which
 * queue their work for the next pump. A transaction enters unfinished_ in deliverTransaction(),
 * goes through offer() to the listener, and leaves on Complete or through
 * confirmPendingPurchase(). The state here has no lock of its own, so the other methods belong on
 * the thread that pumps the queue.
 */
#include "engine/services/PurchaseService.hpp"

#include "engine/core/Reflect.hpp"

#include <algorithm>

namespace eng {

PurchaseService::PurchaseService(MainThreadQueue& queue, ServiceLog& log) : queue_(queue), log_(log) {}

PurchaseService::~PurchaseService() = default;

void PurchaseService::recordCall(const char* call, nlohmann::json details) {
    nlohmann::json entry{{"service", "purchases"}, {"backend", backendName()}, {"call", call}};
    // Details are merged last, so a detail named like a base key, such as "call", replaces it.
    for (auto it = details.begin(); it != details.end(); ++it) entry[it.key()] = it.value();
    log_.record(std::move(entry));
}

void PurchaseService::recordEvent(const char* event, nlohmann::json details) {
    nlohmann::json entry{{"service", "purchases"}, {"backend", backendName()}, {"event", event}};
    for (auto it = details.begin(); it != details.end(); ++it) entry[it.key()] = it.value();
    log_.record(std::move(entry));
}

// The queue can outlive this service, so each task holds a weak reference to alive_ and does
// nothing once the service is destroyed.
void PurchaseService::queue(std::function<void()> task) {
    std::weak_ptr<int> alive = alive_;
    queue_.post([alive, task = std::move(task)] {
        if (!alive.expired()) task();
    });
}

void PurchaseService::initialize(const std::vector<ProductDefinition>& products) {
    nlohmann::json ids = nlohmann::json::array();
    for (const auto& p : products) ids.push_back({{"id", p.id}, {"type", productTypeName(p.type)}});
    recordCall("initialize", {{"products", ids}});
    // Transactions left Pending are offered again once initialised, as a store
    // does at the next start.
    for (auto& u : unfinished_) u.offered = false;
    // Clearing the flags offers nothing yet; that happens in offerAll() when the backend's
    // deliverInitialized() task runs.
    doInitialize(products);
}

Subscription PurchaseService::setListener(PurchaseListener& listener) {
    listener_ = &listener;
    // The token ties a Subscription to its own attachment. If listener A got token 1 and B then
    // got 2, ending A's subscription compares 2 with 1 and leaves B attached.
    const std::uint64_t token = ++listenerToken_;
    // Transactions that arrived while nobody listened.
    queue([this] { offerAll(); });
    std::weak_ptr<int> alive = alive_;
    return Subscription([this, alive, token] {
        if (!alive.expired() && listenerToken_ == token) listener_ = nullptr;
    });
}

// The pointer refers into catalogue_, so don't keep it across a pump: a delivered initialisation
// replaces the vector.
const Product* PurchaseService::product(const std::string& id) const {
    for (const auto& p : catalogue_)
        if (p.id == id) return &p;
    return nullptr;
}

std::string PurchaseService::localizedPrice(const std::string& id) const {
    if (!ready_) return {};
    const Product* p = product(id);
    return p ? p->localizedPrice : std::string{};
}

void PurchaseService::purchase(const std::string& productId) {
    recordCall("purchase", {{"product", productId}});
    doPurchase(productId);
}

void PurchaseService::restore() {
    recordCall("restore");
    doRestore();
}

bool PurchaseService::confirmPendingPurchase(const std::string& transactionId) {
    recordCall("confirmPendingPurchase", {{"transactionId", transactionId}});
    auto it = std::find_if(unfinished_.begin(), unfinished_.end(),
                           [&](const Unfinished& u) { return u.transaction.transactionId == transactionId; });
    // Matching ignores the offered flag, and a second confirmation of the same id returns false
    // because the entry is gone.
    if (it == unfinished_.end()) return false;
    unfinished_.erase(it);
    return true;
}

std::vector<PurchaseTransaction> PurchaseService::unfinishedTransactions() const {
    std::vector<PurchaseTransaction> out;
    for (const auto& u : unfinished_) out.push_back(u.transaction);
    return out;
}

void PurchaseService::deliverInitialized(std::vector<Product> catalogue) {
    queue([this, catalogue = std::move(catalogue)]() mutable {
        refreshCatalogue(catalogue);
        catalogue_ = std::move(catalogue);
        // Set before the callback so that localizedPrice() already answers inside onInitialized().
        // Offers follow it, so the listener hears of the initialisation before this task hands it
        // any stored transactions.
        ready_ = true;
        recordEvent("initialized", {{"products", catalogue_.size()}});
        if (listener_) listener_->onInitialized();
        offerAll();
    });
}

void PurchaseService::deliverInitializeFailed(std::string reason) {
    queue([this, reason = std::move(reason)] {
        // The old catalogue stays, so product() may still find entries while localizedPrice()
        // returns empty text.
        ready_ = false;
        recordEvent("initializeFailed", {{"reason", reason}});
        if (listener_) listener_->onInitializeFailed(reason);
    });
}

void PurchaseService::deliverTransaction(PurchaseTransaction transaction) {
    queue([this, transaction = std::move(transaction)] {
        recordEvent("transaction", {{"transactionId", transaction.transactionId},
                                    {"product", transaction.productId},
                                    {"restored", transaction.restored}});
        auto it = std::find_if(unfinished_.begin(), unfinished_.end(), [&](const Unfinished& u) {
            return u.transaction.transactionId == transaction.transactionId;
        });
        // An id already held is not added twice: the first copy is kept and only marked for
        // offering again.
        if (it == unfinished_.end()) unfinished_.push_back({transaction, false});
        else it->offered = false;
        offer(transaction.transactionId);
    });
}

void PurchaseService::deliverPurchaseFailed(std::string productId, PurchaseFailureReason reason, std::string message) {
    queue([this, productId = std::move(productId), reason, message = std::move(message)] {
        recordEvent("purchaseFailed", {{"product", productId}, {"reason", failureReasonName(reason)}, {"message", message}});
        // Unlike a transaction, a failure is not stored; with no listener attached it survives
        // only in the log.
        if (listener_) listener_->onPurchaseFailed(productId, reason, message);
    });
}

void PurchaseService::deliverRestoreFinished(bool ok, std::string message) {
    queue([this, ok, message = std::move(message)] {
        recordEvent("restoreFinished", {{"ok", ok}, {"message", message}});
        if (listener_) listener_->onRestoreFinished(ok, message);
    });
}

void PurchaseService::offerAll() {
    // Ids are collected first because offer() can erase from unfinished_, which would invalidate a
    // loop running over it.
    std::vector<std::string> ids;
    for (const auto& u : unfinished_)
        if (!u.offered) ids.push_back(u.transaction.transactionId);
    for (const auto& id : ids) offer(id);
}

void PurchaseService::offer(const std::string& transactionId) {
    auto find = [&] {
        return std::find_if(unfinished_.begin(), unfinished_.end(),
                            [&](const Unfinished& u) { return u.transaction.transactionId == transactionId; });
    };
    auto it = find();
    if (it == unfinished_.end() || it->offered) return;
    if (!listener_) {
        recordEvent("waitingForListener", {{"transactionId", transactionId}});
        return;
    }
    // A copy: the listener may start purchases or confirm others meanwhile.
    const PurchaseTransaction tx = it->transaction;
    const ProcessingResult result = listener_->processPurchase(tx);
    const bool complete = result == ProcessingResult::Complete;
    recordEvent("processed", {{"transactionId", transactionId}, {"result", complete ? "complete" : "pending"}});
    // The callback may have changed unfinished_, so the old iterator can't be trusted. If the
    // listener confirmed this transaction itself, the search finds nothing and its answer no
    // longer matters.
    it = find();
    if (it == unfinished_.end()) return;
    if (complete) unfinished_.erase(it);
    else it->offered = true;
}

}  // namespace eng
