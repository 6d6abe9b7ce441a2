/*
 * Turns each request straight into a failure delivery, which the base class queues, so the
 * listener hears of it from a later pump and not inside the call.
 */
#include "engine/services/NullPurchases.hpp"

namespace eng {

void NullPurchases::doInitialize(const std::vector<ProductDefinition>&) {
    deliverInitializeFailed(std::string("PurchasingUnavailable: ") + kReason);
}

void NullPurchases::doPurchase(const std::string& productId) {
    deliverPurchaseFailed(productId, PurchaseFailureReason::PurchasingUnavailable, kReason);
}

void NullPurchases::doRestore() { deliverRestoreFinished(false, "restoring purchases is not supported on this platform"); }

}  // namespace eng
