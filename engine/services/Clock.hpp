#pragma once
// The local clock. Game code asks Clock::current(); tests and the headless
// runner install a ManualClock to set and move time, the game uses the
// SystemClock. Main thread only.
#include <cstdint>
#include <memory>

#include "engine/services/DateTime.hpp"
#include "engine/services/TimeSpan.hpp"

namespace eng {

class Clock {
public:
    virtual ~Clock() = default;

    // Now, as UTC ticks since 0001-01-01.
    virtual std::int64_t utcTicks() const = 0;
    // local = UTC + offset, for the instant given in UTC ticks.
    virtual TimeSpan utcOffsetAtUtc(std::int64_t utcTicks) const = 0;
    // The offset in force at a local wall time (used to turn it back into UTC).
    virtual TimeSpan utcOffsetAtLocal(std::int64_t localTicks) const = 0;

    // Local date and time now.
    DateTime now() const;
    DateTime utcNow() const;

    // The clock game code uses. The reference stays valid until the next setCurrent().
    static Clock& current();
    static void setCurrent(std::shared_ptr<Clock> clock);
    // Back to the system clock.
    static void useSystem();
};

}  // namespace eng
