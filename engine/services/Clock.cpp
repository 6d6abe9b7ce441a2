/*
 * Holds the one clock that game code shares, created as a SystemClock on first use, and turns its
 * ticks into dates.
 */
#include "engine/services/Clock.hpp"

#include "engine/services/SystemClock.hpp"

namespace eng {
namespace {

std::shared_ptr<Clock>& slot() {
    static std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    return clock;
}

}  // namespace

DateTime Clock::now() const {
    const std::int64_t utc = utcTicks();
    // Tick 0 is in range, so the dereference is valid, and the addition clamps at the ends of the
    // calendar.
    return *DateTime::fromTicks(0) + TimeSpan{utc + utcOffsetAtUtc(utc).ticks};
}

DateTime Clock::utcNow() const { return *DateTime::fromTicks(0) + TimeSpan{utcTicks()}; }

Clock& Clock::current() { return *slot(); }

void Clock::setCurrent(std::shared_ptr<Clock> clock) {
    // A null clock selects the system one, so current() has something to dereference.
    if (!clock) clock = std::make_shared<SystemClock>();
    slot() = std::move(clock);
}

void Clock::useSystem() { slot() = std::make_shared<SystemClock>(); }

}  // namespace eng
