/*
 * Tests calendar dates held as ticks, the 64-bit form in which they are saved, and the clocks that
 * supply the local offset. A date-time normally stands for local wall time: saving converts it to
 * UTC with a clock's offset and sets a mark in the top bits, and loading converts it back with the
 * reader's clock. Manual clocks have a fixed offset, while the system clock follows the process's
 * time zone. The current clock is shared by the whole process, so a test that replaces it has to
 * put the system clock back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "engine/services/Clock.hpp"
#include "engine/services/DateTime.hpp"
#include "engine/services/ManualClock.hpp"
#include "engine/services/SystemClock.hpp"

using namespace eng;

namespace {

// Dereferences the result unchecked, so it is only for dates that exist; impossible ones go to
// fromCivil() directly.
DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return *DateTime::fromCivil(y, mo, d, h, mi, s); }

TEST(DateTimeTest, CivilFieldsRoundTrip) {
    struct Case {
        int y, mo, d, h, mi, s;
        // Monday counts as 1 and Thursday as 4: 2024-01-01 was a Monday and 1970-01-01 a Thursday.
        int dayOfWeek;
    };
    const Case cases[] = {{1, 1, 1, 0, 0, 0, 1},        {1970, 1, 1, 0, 0, 0, 4},    {2000, 2, 29, 12, 30, 45, 2},
                          {2024, 1, 1, 0, 0, 0, 1},     {2024, 12, 31, 23, 59, 59, 2}, {9999, 12, 31, 23, 59, 59, 5}};
    for (const auto& c : cases) {
        const DateTime t = at(c.y, c.mo, c.d, c.h, c.mi, c.s);
        EXPECT_EQ(t.year(), c.y);
        EXPECT_EQ(t.month(), c.mo);
        EXPECT_EQ(t.day(), c.d);
        EXPECT_EQ(t.hour(), c.h);
        EXPECT_EQ(t.minute(), c.mi);
        EXPECT_EQ(t.second(), c.s);
        EXPECT_EQ(t.dayOfWeek(), c.dayOfWeek) << t.toString();
    }
    // 2024-01-01 lies 738,885 days after 0001-01-01, and at 864,000,000,000 ticks a day that gives
    // this figure, so one tick is 100 ns.
    EXPECT_EQ(at(2024, 1, 1).ticks(), 638396640000000000) << "ticks since 0001-01-01";
    EXPECT_EQ(at(1970, 1, 1).ticks(), DateTime::kUnixEpochTicks);
    EXPECT_EQ(at(2024, 3, 5, 7, 8, 9).toString(), "2024-03-05 07:08:09");
}

TEST(DateTimeTest, ImpossibleDatesAreRefused) {
    EXPECT_FALSE(DateTime::fromCivil(2023, 2, 29));
    EXPECT_TRUE(DateTime::fromCivil(2024, 2, 29));
    // 1900 divides by 4 but is a century year that does not divide by 400, so it has no 29
    // February.
    EXPECT_FALSE(DateTime::fromCivil(1900, 2, 29));
    EXPECT_FALSE(DateTime::fromCivil(2024, 13, 1));
    EXPECT_FALSE(DateTime::fromCivil(2024, 4, 31));
    EXPECT_FALSE(DateTime::fromCivil(0, 1, 1));
    EXPECT_FALSE(DateTime::fromCivil(10000, 1, 1));
    EXPECT_FALSE(DateTime::fromCivil(2024, 1, 1, 24));
    EXPECT_FALSE(DateTime::fromTicks(-1));
    EXPECT_FALSE(DateTime::fromTicks(DateTime::kMaxTicks + 1));
}

TEST(DateTimeTest, SpansGiveClockComponentsAndTotals) {
    // This span is 22 hours 59 minutes, one minute short of 23 hours.
    const TimeSpan almost = at(2024, 1, 2, 22, 58) - at(2024, 1, 1, 23, 59);
    EXPECT_LT(almost.totalHours(), 23.0);
    const TimeSpan enough = at(2024, 1, 2, 23, 0) - at(2024, 1, 2);
    EXPECT_GE(enough.totalHours(), 23.0);
    // Each component getter returns only its own part of the span, so 9.25 s shows up as 9 seconds
    // and 250 milliseconds.
    const TimeSpan s = TimeSpan::fromSeconds(2 * 86400 + 5 * 3600 + 7 * 60 + 9.25);
    EXPECT_EQ(s.days(), 2);
    EXPECT_EQ(s.hours(), 5);
    EXPECT_EQ(s.minutes(), 7);
    EXPECT_EQ(s.seconds(), 9);
    EXPECT_EQ(s.milliseconds(), 250);
    EXPECT_EQ((-s).hours(), -5) << "components carry the sign";
    EXPECT_EQ(at(9999, 12, 31) + TimeSpan::fromDays(5), *DateTime::fromTicks(DateTime::kMaxTicks)) << "saturates";
}

TEST(DateTimeBinary, LocalTimeIsSavedAsTheUtcInstantWithTheLocalMark) {
    // 2024-01-01 00:00 UTC with the top bit set.
    const std::int64_t expected = static_cast<std::int64_t>(0x8000000000000000ull | 638396640000000000ull);
    // The top bit is worth -2^63 in a signed value: 638396640000000000 - 9223372036854775808 =
    // -8584975396854775808.
    EXPECT_EQ(expected, -8584975396854775808LL);
    const ManualClock utc(at(2024, 1, 1));
    EXPECT_EQ(at(2024, 1, 1).toBinary(utc), expected);
    const ManualClock east(at(2024, 1, 1, 2), TimeSpan::fromHours(2));
    EXPECT_EQ(at(2024, 1, 1, 2).toBinary(east), expected) << "same instant, two hours east";
    EXPECT_EQ(at(2024, 1, 1, 2).toBinaryText(east), "-8584975396854775808");
}

TEST(DateTimeBinary, RoundTripsTheLocalReading) {
    const TimeSpan offsets[] = {TimeSpan{}, TimeSpan::fromHours(5.5), TimeSpan::fromHours(-8), TimeSpan::fromHours(14)};
    // The extreme times leave the valid range once converted: 0001-01-01 00:00 at +14 hours is
    // 10:00 on the day before in UTC, and the last second of 9999 at -8 hours falls in the year
    // 10000. They still have to come back unchanged.
    const DateTime times[] = {at(2024, 6, 15, 13, 45, 7), at(1, 1, 1, 0, 0, 0), at(1, 1, 1, 3), at(9999, 12, 31, 23, 59, 59),
                              at(2000, 2, 29, 23, 30)};
    for (auto off : offsets)
        for (auto t : times) {
            const ManualClock clock(at(2024, 1, 1), off);
            DateTime back;
            std::string error;
            ASSERT_TRUE(DateTime::fromBinary(t.toBinary(clock), clock, back, error)) << error;
            EXPECT_EQ(back, t) << t.toString() << " at offset " << off.totalHours();
            ASSERT_TRUE(DateTime::fromBinaryText(t.toBinaryText(clock), clock, back, error)) << error;
            EXPECT_EQ(back, t);
        }
}

TEST(DateTimeBinary, ReadingInAnotherZoneKeepsTheInstant) {
    const ManualClock berlin(at(2024, 1, 1), TimeSpan::fromHours(2));
    const ManualClock newYork(at(2024, 1, 1), TimeSpan::fromHours(-5));
    DateTime back;
    std::string error;
    ASSERT_TRUE(DateTime::fromBinary(at(2024, 7, 1, 12).toBinary(berlin), newYork, back, error));
    // 12:00 at +2 hours is 10:00 UTC, which reads as 05:00 at -5 hours.
    EXPECT_EQ(back, at(2024, 7, 1, 5));
}

TEST(DateTimeBinary, UtcAndUnmarkedValuesAndBadTextAreHandled) {
    const ManualClock clock(at(2024, 1, 1), TimeSpan::fromHours(1));
    DateTime back;
    std::string error;
    const auto ticks = static_cast<std::uint64_t>(at(2024, 1, 1).ticks());
    // Bit 62 marks a UTC value, so midnight UTC reads as 01:00 on this clock, which is one hour
    // ahead.
    ASSERT_TRUE(DateTime::fromBinary(static_cast<std::int64_t>(ticks | 0x4000000000000000ull), clock, back, error));
    EXPECT_EQ(back, at(2024, 1, 1, 1)) << "a UTC value is shown in local time";
    ASSERT_TRUE(DateTime::fromBinary(static_cast<std::int64_t>(ticks), clock, back, error));
    EXPECT_EQ(back, at(2024, 1, 1)) << "an unmarked value is local wall time";

    // The text has to be one whole decimal number that fits 64 bits: a leading space, trailing
    // letters, hex notation and a 20-digit number are all refused.
    const std::string bad[] = {"", "abc", "12x", " 5", "99999999999999999999", "-0x10"};
    for (const auto& text : bad) {
        SCOPED_TRACE(text);
        error.clear();
        EXPECT_FALSE(DateTime::fromBinaryText(text, clock, back, error));
        EXPECT_NE(error.find("not a 64-bit date-time"), std::string::npos) << error;
    }
    // Neither mark bit is set and the other 62 are all ones, which is 4611686018427387903 ticks
    // and beyond kMaxTicks.
    EXPECT_FALSE(DateTime::fromBinary(static_cast<std::int64_t>(0x3FFFFFFFFFFFFFFFull), clock, back, error));
    EXPECT_NE(error.find("outside the years"), std::string::npos) << error;
}

// Switches the process's zone for one test (no zone database needed).
struct ZoneFixture : ::testing::Test {
    std::string saved;
    // Tells an unset TZ from an empty one, since TearDown has to remove the variable in the first
    // case and restore it in the second.
    bool had = false;
    // The rule string counts hours west of UTC, so CET-1 is one hour ahead. Summer time runs from
    // the last Sunday in March to the last Sunday in October. tzset() has to follow each change of
    // TZ, or the C library may go on using the old zone.
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) {
            had = true;
            // Copied into a string because the pointer from getenv() may not survive the setenv()
            // below.
            saved = tz;
        }
        ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        ::tzset();
    }
    void TearDown() override {
        if (had) ::setenv("TZ", saved.c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }
};

TEST_F(ZoneFixture, SystemClockFollowsTheZoneAndDaylightSaving) {
    const SystemClock clock;
    EXPECT_EQ(clock.utcOffsetAtUtc(at(2024, 1, 15, 12).ticks()), TimeSpan::fromHours(1));
    EXPECT_EQ(clock.utcOffsetAtUtc(at(2024, 7, 15, 12).ticks()), TimeSpan::fromHours(2));
    EXPECT_EQ(clock.utcOffsetAtLocal(at(2024, 7, 15, 14).ticks()), TimeSpan::fromHours(2));
    // The last two readings sit close to the changes but outside them: 01:59 on 27 October comes
    // before the repeated hour and 04:00 on 31 March after the skipped one, so each names a single
    // instant.
    for (auto t : {at(2024, 1, 15, 12), at(2024, 7, 15, 14, 30), at(2024, 10, 27, 1, 59), at(2024, 3, 31, 4)}) {
        DateTime back;
        std::string error;
        ASSERT_TRUE(DateTime::fromBinary(t.toBinary(clock), clock, back, error)) << error;
        EXPECT_EQ(back, t) << t.toString();
    }
    // Summer noon in this zone is 10:00 UTC.
    const auto bits = static_cast<std::uint64_t>(at(2024, 7, 15, 12).toBinary(clock));
    // The mask removes the two mark bits and leaves the UTC ticks.
    EXPECT_EQ(static_cast<std::int64_t>(bits & 0x3FFFFFFFFFFFFFFFull), at(2024, 7, 15, 10).ticks());
}

TEST(ClockTest, SystemClockIsNearTheWallClock) {
    const SystemClock clock;
    const std::int64_t unixNow = static_cast<std::int64_t>(std::time(nullptr));
    const std::int64_t fromClock = (clock.utcTicks() - DateTime::kUnixEpochTicks) / TimeSpan::kTicksPerSecond;
    // The slack covers the gap between the two readings and the whole seconds that time() returns.
    EXPECT_LE(std::llabs(fromClock - unixNow), 2);
}

TEST(ClockTest, CurrentClockCanBeReplacedAndMoved) {
    // The test keeps its own pointer to the manual clock, so it can move the clock after handing
    // it over.
    auto manual = std::make_shared<ManualClock>(at(2024, 5, 1, 8), TimeSpan::fromHours(3));
    Clock::setCurrent(manual);
    EXPECT_EQ(Clock::current().now(), at(2024, 5, 1, 8));
    EXPECT_EQ(Clock::current().utcNow(), at(2024, 5, 1, 5));
    manual->advance(TimeSpan::fromHours(23));
    EXPECT_EQ(Clock::current().now(), at(2024, 5, 2, 7));
    manual->advanceSeconds(60);
    EXPECT_EQ(Clock::current().now().minute(), 1);
    manual->setNow(at(2030, 1, 1));
    EXPECT_EQ(Clock::current().now(), at(2030, 1, 1));
    // Midnight at +3 hours is 21:00 UTC on the day before, and that is what the clock shows once
    // the offset is zero.
    manual->setUtcOffset(TimeSpan{});
    EXPECT_EQ(Clock::current().now(), at(2029, 12, 31, 21)) << "the instant stays, the reading moves";
    Clock::useSystem();
    EXPECT_NE(dynamic_cast<SystemClock*>(&Clock::current()), nullptr);
    // Null does not leave the process without a clock; it selects the system one.
    Clock::setCurrent(nullptr);
    EXPECT_NE(dynamic_cast<SystemClock*>(&Clock::current()), nullptr);
}

}  // namespace
