#pragma once
// The computer's clock and time zone (including daylight-saving changes).
#include "engine/services/Clock.hpp"

namespace eng {

class SystemClock : public Clock {
public:
    std::int64_t utcTicks() const override;
    TimeSpan utcOffsetAtUtc(std::int64_t utcTicks) const override;
    TimeSpan utcOffsetAtLocal(std::int64_t localTicks) const override;
};

}  // namespace eng
