#pragma once
// A move-only handle to a registered callback. Destroying (or resetting) it
// unregisters the callback, so a listener that keeps its Subscription as a
// member can never be called after it is gone. Safe to outlive the source.
#include <functional>

namespace eng {

class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Subscription(Subscription&& other) noexcept;
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    void reset();
    bool active() const { return static_cast<bool>(cancel_); }

private:
    std::function<void()> cancel_;
};

}  // namespace eng
