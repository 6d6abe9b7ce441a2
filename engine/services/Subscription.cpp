#include "engine/services/Subscription.hpp"

#include <utility>

namespace eng {

Subscription::Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, {})) {}

Subscription& Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        reset();
        cancel_ = std::exchange(other.cancel_, {});
    }
    return *this;
}

void Subscription::reset() {
    // Cleared before the call so a cancel that re-enters reset() is harmless.
    if (auto cancel = std::exchange(cancel_, {})) cancel();
}

}  // namespace eng
