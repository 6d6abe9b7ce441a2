#pragma once
// Many-listener event source. Handlers may subscribe or unsubscribe (even
// themselves) while an event is being delivered; a handler removed during a
// delivery is not called for the rest of it. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/services/Subscription.hpp"

namespace eng {

template <class E>
class EventChannel {
public:
    using Handler = std::function<void(const E&)>;

    [[nodiscard]] Subscription subscribe(Handler handler) {
        auto slot = std::make_shared<Slot>();
        slot->handler = std::move(handler);
        state_->slots.push_back(slot);
        std::weak_ptr<State> weakState = state_;
        std::weak_ptr<Slot> weakSlot = slot;
        return Subscription([weakState, weakSlot] {
            auto state = weakState.lock();
            auto slot = weakSlot.lock();
            if (!state || !slot) return;
            slot->alive = false;
            auto& v = state->slots;
            for (auto it = v.begin(); it != v.end(); ++it)
                if (*it == slot) {
                    v.erase(it);
                    break;
                }
        });
    }

    void emit(const E& event) const {
        // A copy, so handlers can change the list while we walk it.
        auto slots = state_->slots;
        for (auto& s : slots)
            if (s->alive && s->handler) s->handler(event);
    }

    std::size_t listenerCount() const { return state_->slots.size(); }

private:
    struct Slot {
        Handler handler;
        bool alive = true;
    };
    struct State {
        std::vector<std::shared_ptr<Slot>> slots;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace eng
