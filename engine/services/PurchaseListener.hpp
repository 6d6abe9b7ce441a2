#pragma once
// Receives the purchase service's results, on the main thread, from the
// services pump. Attach with PurchaseService::setListener() and keep the
// returned Subscription as a member, so a destroyed listener is detached.
#include <string>

#include "engine/services/PurchaseTypes.hpp"

namespace eng {

class PurchaseListener {
public:
    virtual ~PurchaseListener() = default;

    virtual void onInitialized() {}
    virtual void onInitializeFailed(const std::string& /*reason*/) {}
    // Grant here (through a GrantLedger, so a repeated delivery pays nothing).
    virtual ProcessingResult processPurchase(const PurchaseTransaction& transaction) = 0;
    virtual void onPurchaseFailed(const std::string& /*productId*/, PurchaseFailureReason /*reason*/,
                                  const std::string& /*message*/) {}
    virtual void onRestoreFinished(bool /*ok*/, const std::string& /*message*/) {}
};

}  // namespace eng
