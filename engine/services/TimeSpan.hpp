/*
 * Holds a duration as one signed 64-bit tick count, from which every component and total is
 * computed on request. Arithmetic and comparison work on that count alone, so equal lengths
 * compare equal however they were built.
 */
#pragma once
// A length of time in 100-nanosecond ticks. Components (hours(), minutes()...)
// are the parts of a clock reading and carry the span's sign; the total*()
// values are the whole span in one unit.
#include <cmath>
#include <cstdint>

namespace eng {

struct TimeSpan {
    static constexpr std::int64_t kTicksPerMillisecond = 10'000;
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    static constexpr std::int64_t kTicksPerMinute = 60 * kTicksPerSecond;
    static constexpr std::int64_t kTicksPerHour = 60 * kTicksPerMinute;
    static constexpr std::int64_t kTicksPerDay = 24 * kTicksPerHour;

    std::int64_t ticks = 0;

    static constexpr TimeSpan fromTicks(std::int64_t t) { return TimeSpan{t}; }
    // Rounds to the nearest tick, with halves going away from zero. The minute, hour and day
    // versions pass through here: fromMinutes(1.5) is 90 seconds, or 900,000,000 ticks.
    static TimeSpan fromSeconds(double s) { return TimeSpan{std::llround(s * double(kTicksPerSecond))}; }
    static TimeSpan fromMinutes(double m) { return fromSeconds(m * 60.0); }
    static TimeSpan fromHours(double h) { return fromSeconds(h * 3600.0); }
    static TimeSpan fromDays(double d) { return fromSeconds(d * 86400.0); }

    // Division and remainder both truncate towards zero, which gives each part the sign of the
    // span: -90 minutes reads as hours() -1 and minutes() -30, while totalHours() is -1.5. Days
    // are not wrapped, so 26.5 hours is 1 day, 2 hours, 30 minutes.
    constexpr int days() const { return static_cast<int>(ticks / kTicksPerDay); }
    constexpr int hours() const { return static_cast<int>((ticks / kTicksPerHour) % 24); }
    constexpr int minutes() const { return static_cast<int>((ticks / kTicksPerMinute) % 60); }
    constexpr int seconds() const { return static_cast<int>((ticks / kTicksPerSecond) % 60); }
    constexpr int milliseconds() const { return static_cast<int>((ticks / kTicksPerMillisecond) % 1000); }

    constexpr double totalDays() const { return double(ticks) / double(kTicksPerDay); }
    constexpr double totalHours() const { return double(ticks) / double(kTicksPerHour); }
    constexpr double totalMinutes() const { return double(ticks) / double(kTicksPerMinute); }
    constexpr double totalSeconds() const { return double(ticks) / double(kTicksPerSecond); }

    constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan{ticks + o.ticks}; }
    constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan{ticks - o.ticks}; }
    constexpr TimeSpan operator-() const { return TimeSpan{-ticks}; }
    constexpr auto operator<=>(const TimeSpan&) const = default;
};

}  // namespace eng
