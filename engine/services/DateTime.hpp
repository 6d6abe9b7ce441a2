#pragma once
// A local date and time (wall-clock ticks of 100 ns since 0001-01-01 00:00),
// and its 64-bit saved form: the UTC instant in ticks since 0001-01-01 with the
// top bit set to mark a local time, so reading it back restores the same local
// date and time. The saved settings hold that number as decimal text.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/services/TimeSpan.hpp"

namespace eng {

class Clock;

class DateTime {
public:
    static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
    static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

    constexpr DateTime() = default;
    // nullopt when outside 0001-01-01 .. 9999-12-31.
    static std::optional<DateTime> fromTicks(std::int64_t ticks);
    // nullopt for an impossible date or time (month 13, 30 February, hour 24...).
    static std::optional<DateTime> fromCivil(int year, int month, int day, int hour = 0, int minute = 0,
                                             int second = 0, int millisecond = 0);

    constexpr std::int64_t ticks() const { return ticks_; }
    int year() const;
    int month() const;
    int day() const;
    int hour() const { return static_cast<int>((ticks_ / TimeSpan::kTicksPerHour) % 24); }
    int minute() const { return static_cast<int>((ticks_ / TimeSpan::kTicksPerMinute) % 60); }
    int second() const { return static_cast<int>((ticks_ / TimeSpan::kTicksPerSecond) % 60); }
    int millisecond() const { return static_cast<int>((ticks_ / TimeSpan::kTicksPerMillisecond) % 1000); }
    // 0 = Sunday.
    int dayOfWeek() const { return static_cast<int>((ticks_ / TimeSpan::kTicksPerDay + 1) % 7); }

    // Saturates at the ends of the range.
    DateTime operator+(TimeSpan span) const;
    DateTime operator-(TimeSpan span) const { return *this + -span; }
    TimeSpan operator-(DateTime other) const { return TimeSpan{ticks_ - other.ticks_}; }
    constexpr auto operator<=>(const DateTime&) const = default;

    // "2024-03-31 02:30:00"
    std::string toString() const;

    // The saved form of this local time, using clock's time zone rules.
    std::int64_t toBinary(const Clock& clock) const;
    std::string toBinaryText(const Clock& clock) const;
    // Reads a saved form back into local time. Local-marked values are UTC
    // instants moved into the clock's zone; UTC-marked values likewise;
    // unmarked values are taken as local wall time.
    static bool fromBinary(std::int64_t binary, const Clock& clock, DateTime& out, std::string& error);
    static bool fromBinaryText(std::string_view text, const Clock& clock, DateTime& out, std::string& error);

private:
    constexpr explicit DateTime(std::int64_t ticks) : ticks_(ticks) {}
    void civil(int& y, int& m, int& d) const;

    std::int64_t ticks_ = 0;
};

}  // namespace eng
