/*
 * Reads the system clock as ticks and asks the C library's time zone rules for the UTC offset, at
 * either a UTC or a local time; a failed conversion yields a zero offset.
 */
#include "engine/services/SystemClock.hpp"

#include <chrono>
#include <ctime>

namespace eng {
namespace {

// Whole seconds since 1970, rounded towards minus infinity.
std::int64_t unixSeconds(std::int64_t ticks) {
    std::int64_t t = ticks - DateTime::kUnixEpochTicks;
    std::int64_t s = t / TimeSpan::kTicksPerSecond;
    // Division truncates towards zero, so one tick before 1970 gives 0 with remainder -1,
    // corrected here to -1.
    if (t % TimeSpan::kTicksPerSecond < 0) --s;
    return s;
}

}  // namespace

std::int64_t SystemClock::utcTicks() const {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100 + DateTime::kUnixEpochTicks;
}

TimeSpan SystemClock::utcOffsetAtUtc(std::int64_t utcTicks) const {
    const std::time_t t = static_cast<std::time_t>(unixSeconds(utcTicks));
    std::tm local{};
    if (!::localtime_r(&t, &local)) return {};
    // tm_gmtoff is in seconds east of UTC: two hours ahead is 7200.
    return TimeSpan::fromTicks(static_cast<std::int64_t>(local.tm_gmtoff) * TimeSpan::kTicksPerSecond);
}

TimeSpan SystemClock::utcOffsetAtLocal(std::int64_t localTicks) const {
    auto dt = DateTime::fromTicks(localTicks);
    if (!dt) return {};
    std::tm tm{};
    // struct tm counts years from 1900 and months from 0, so March 2024 is 124 and 2.
    tm.tm_year = dt->year() - 1900;
    tm.tm_mon = dt->month() - 1;
    tm.tm_mday = dt->day();
    tm.tm_hour = dt->hour();
    tm.tm_min = dt->minute();
    tm.tm_sec = dt->second();
    tm.tm_isdst = -1;  // let the zone rules decide
    const std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) return {};
    // mktime also reports the offset it chose.
    return TimeSpan::fromTicks(static_cast<std::int64_t>(tm.tm_gmtoff) * TimeSpan::kTicksPerSecond);
}

}  // namespace eng
