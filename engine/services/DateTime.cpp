/*
 * Converts between tick counts, calendar fields and a 64-bit stored form. Ticks count from
 * 0001-01-01; daysFromCivil and civil() are inverses that map whole days to dates and back. The
 * stored form keeps the instant in UTC with a flag in the top bits, so toBinary and fromBinary
 * need a Clock for the offset, and a value read under another offset shows a different wall time.
 * Both factories and fromBinary refuse values out of range, while addition clamps them.
 */
#include "engine/services/DateTime.hpp"

#include <charconv>
#include <cstdio>

#include "engine/services/Clock.hpp"

namespace eng {
namespace {

// The top two bits tell the kind of value and the lower 62 hold the ticks. The ceiling is 2^62,
// one past the largest tick field.
constexpr std::uint64_t kLocalMask = 0x8000000000000000ull;
constexpr std::uint64_t kUtcMask = 0x4000000000000000ull;
constexpr std::uint64_t kTicksMask = 0x3FFFFFFFFFFFFFFFull;
constexpr std::int64_t kTicksCeiling = 0x4000000000000000ll;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
constexpr std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count as the end of the previous year, which puts the leap day last and
    // keeps the month lengths before it regular.
    y -= m <= 2;
    // Rounds down for negative years too, so yoe stays within 0 to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Day of a year that starts on 1 March: 1 March gives 0 and 1 April gives 155 / 5 = 31.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days, and 719468 moves day 0 to 1970-01-01. For that date era is 4 and
    // doe is 135080, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

constexpr bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

constexpr int daysInMonth(int y, int m) {
    constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : days[m - 1];
}

}  // namespace

std::optional<DateTime> DateTime::fromTicks(std::int64_t ticks) {
    if (ticks < 0 || ticks > kMaxTicks) return std::nullopt;
    return DateTime(ticks);
}

std::optional<DateTime> DateTime::fromCivil(int year, int month, int day, int hour, int minute, int second,
                                            int millisecond) {
    // The month is tested before daysInMonth uses it as an index. 29 February passes for 2000 but
    // not for 1900, and second 60 is refused.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 || millisecond > 999)
        return std::nullopt;
    const std::int64_t days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
                              daysFromCivil(1, 1, 1);
    const std::int64_t ticks = days * TimeSpan::kTicksPerDay + hour * TimeSpan::kTicksPerHour +
                               minute * TimeSpan::kTicksPerMinute + second * TimeSpan::kTicksPerSecond +
                               millisecond * TimeSpan::kTicksPerMillisecond;
    return DateTime(ticks);
}

void DateTime::civil(int& y, int& m, int& d) const {
    // Inverse of daysFromCivil, counted from 1970-01-01.
    std::int64_t z = ticks_ / TimeSpan::kTicksPerDay + daysFromCivil(1, 1, 1) + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take out leap days, so the last day of a leap year does not spill into the
    // next year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // Gives January and February back their own year. Tick 0 has z = 306, so mp = 10, m = 1, d = 1
    // and the year is 0 + 1 = 1.
    y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

int DateTime::year() const {
    int y, m, d;
    civil(y, m, d);
    return y;
}
int DateTime::month() const {
    int y, m, d;
    civil(y, m, d);
    return m;
}
int DateTime::day() const {
    int y, m, d;
    civil(y, m, d);
    return d;
}

DateTime DateTime::operator+(TimeSpan span) const {
    // Compared by subtraction, because adding first could overflow.
    if (span.ticks > 0 && ticks_ > kMaxTicks - span.ticks) return DateTime(kMaxTicks);
    if (span.ticks < 0 && ticks_ < -span.ticks) return DateTime(0);
    return DateTime(ticks_ + span.ticks);
}

std::string DateTime::toString() const {
    int y, m, d;
    civil(y, m, d);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, hour(), minute(), second());
    return buf;
}

std::int64_t DateTime::toBinary(const Clock& clock) const {
    // Ticks here are local wall time, so the offset is subtracted to get UTC.
    std::int64_t stored = ticks_ - clock.utcOffsetAtLocal(ticks_).ticks;
    // A local time just after 0001-01-01 in a zone east of UTC lies before the
    // start of the range; it wraps below the ceiling and decodes back.
    if (stored < 0) stored += kTicksCeiling;
    // The flag is the sign bit, so the stored number is always negative.
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(stored) | kLocalMask);
}

std::string DateTime::toBinaryText(const Clock& clock) const { return std::to_string(toBinary(clock)); }

bool DateTime::fromBinary(std::int64_t binary, const Clock& clock, DateTime& out, std::string& error) {
    const auto bits = static_cast<std::uint64_t>(binary);
    std::int64_t ticks = 0;
    if (bits & kLocalMask) {
        ticks = static_cast<std::int64_t>(bits & kTicksMask);
        // Values within a day of the ceiling are the wrapped ones from toBinary. Midnight on
        // 0001-01-01 at UTC+2 is stored as the ceiling minus 2 hours; this gives -2 hours, and
        // adding the offset returns 0.
        if (ticks > kTicksCeiling - TimeSpan::kTicksPerDay) ticks -= kTicksCeiling;
        // The offset is looked up at an instant clamped into the valid range.
        std::int64_t probe = ticks < 0 ? 0 : (ticks > kMaxTicks ? kMaxTicks : ticks);
        ticks += clock.utcOffsetAtUtc(probe).ticks;
        // Still negative when the offset is now smaller than at saving: -2 hours read at UTC
        // becomes 22:00 on the first day.
        if (ticks < 0) ticks += TimeSpan::kTicksPerDay;
    } else if (bits & kUtcMask) {
        ticks = static_cast<std::int64_t>(bits & kTicksMask);
        if (ticks <= kMaxTicks) ticks += clock.utcOffsetAtUtc(ticks).ticks;
    } else {
        // With neither flag set the number is taken as local ticks, without conversion.
        ticks = binary;
    }
    // On failure out keeps its old value.
    if (ticks < 0 || ticks > kMaxTicks) {
        error = "date-time value " + std::to_string(binary) + " is outside the years 1 to 9999";
        return false;
    }
    out = DateTime(ticks);
    return true;
}

bool DateTime::fromBinaryText(std::string_view text, const Clock& clock, DateTime& out, std::string& error) {
    std::int64_t value = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be one number, so "12x" fails, as does a leading space or plus sign. A
    // minus sign is accepted, which local values need.
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size()) {
        error = "'" + std::string(text.substr(0, 64)) + "' is not a 64-bit date-time number";
        return false;
    }
    return fromBinary(value, clock, out, error);
}

}  // namespace eng
