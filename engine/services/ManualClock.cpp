/*
 * Stores the starting moment as UTC, so local 10:00 with a two-hour offset is kept as 08:00.
 */
#include "engine/services/ManualClock.hpp"

namespace eng {

ManualClock::ManualClock() : ManualClock(*DateTime::fromCivil(2024, 1, 1)) {}

ManualClock::ManualClock(DateTime localNow, TimeSpan utcOffset)
    : utcTicks_(localNow.ticks() - utcOffset.ticks), offset_(utcOffset) {}

}  // namespace eng
