#pragma once
// Plain types shared by the in-app purchase backends and their users.
#include <string>

namespace eng {

enum class ProductType { Consumable, NonConsumable };

struct ProductDefinition {
    std::string id;
    ProductType type = ProductType::Consumable;
};

struct Product {
    std::string id;
    ProductType type = ProductType::Consumable;
    std::string title;
    std::string localizedPrice;  // as the store shows it, e.g. "$1.99"
    std::string currencyCode;
    bool availableToPurchase = false;
};

// A paid (or restored) purchase. Grant it at most once per transactionId.
struct PurchaseTransaction {
    std::string transactionId;
    std::string productId;
    std::string receipt;
    bool restored = false;
};

enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown,
};

// What the listener tells the store after processing a transaction: Complete
// consumes it; Pending keeps it until confirmPendingPurchase() (or the next
// initialisation, when it is delivered again).
enum class ProcessingResult { Complete, Pending };

// The simulated store's confirmation dialog, drawn by the desktop front end.
struct PurchaseConfirmation {
    std::string productId;
    std::string title;
    std::string price;
    std::string label;  // says plainly that nothing will be charged
};

const char* failureReasonName(PurchaseFailureReason reason);
const char* productTypeName(ProductType type);

}  // namespace eng
