#pragma once
// No store at all: initialisation fails, every purchase fails with
// PurchasingUnavailable and restore reports that it is not supported.
#include "engine/services/PurchaseService.hpp"

namespace eng {

class NullPurchases : public PurchaseService {
public:
    using PurchaseService::PurchaseService;

    static constexpr const char* kReason = "no purchase service on this platform";

    const char* backendName() const override { return "null"; }

protected:
    void doInitialize(const std::vector<ProductDefinition>& products) override;
    void doPurchase(const std::string& productId) override;
    void doRestore() override;
};

}  // namespace eng
