#pragma once
// A clock that stands still until told to move: for tests and scripted runs.
// Its zone has one fixed offset from UTC (no daylight-saving changes).
#include "engine/services/Clock.hpp"

namespace eng {

class ManualClock : public Clock {
public:
    // Starts at 2024-01-01 00:00 local time, in UTC.
    ManualClock();
    explicit ManualClock(DateTime localNow, TimeSpan utcOffset = {});

    std::int64_t utcTicks() const override { return utcTicks_; }
    TimeSpan utcOffsetAtUtc(std::int64_t) const override { return offset_; }
    TimeSpan utcOffsetAtLocal(std::int64_t) const override { return offset_; }

    void setNow(DateTime localNow) { utcTicks_ = localNow.ticks() - offset_.ticks; }
    void setUtcTicks(std::int64_t ticks) { utcTicks_ = ticks; }
    void advance(TimeSpan span) { utcTicks_ += span.ticks; }
    void advanceSeconds(double seconds) { advance(TimeSpan::fromSeconds(seconds)); }
    // Keeps the instant; the local reading moves with the offset.
    void setUtcOffset(TimeSpan offset) { offset_ = offset; }
    TimeSpan utcOffset() const { return offset_; }

private:
    std::int64_t utcTicks_ = 0;
    TimeSpan offset_{};
};

}  // namespace eng
