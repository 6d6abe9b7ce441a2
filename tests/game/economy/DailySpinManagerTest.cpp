// The free-spin timer: when the free spin is on offer, the time shown until the next
// one, the one manager per process, damaged saved times, and the login day counter.
#include <limits>
#include <memory>

#include "EconomyFixture.hpp"
#include "engine/services/ManualClock.hpp"
#include "game/economy/DailySpinManager.hpp"

namespace econtest {
namespace {

using sf::DailySpinManager;
using eng::TimeSpan;

class DailySpinManagerTest : public EconomyTest {
protected:
    // The flag isCreated is static and outlives a test's world, so it is cleared before a manager
    // is made. The fixed clock makes saved times exact, which lets the tests compare them for
    // equality.
    void SetUp() override {
        EconomyTest::SetUp();
        DailySpinManager::isCreated = false;
        clock = std::make_shared<eng::ManualClock>(*eng::DateTime::fromCivil(2025, 3, 10, 12, 0, 0));
        eng::Clock::setCurrent(clock);
    }
    void TearDown() override {
        EconomyTest::TearDown();
        eng::Clock::useSystem();
    }
    // "LastSpin" as the free spin `ago` before now.
    void lastSpinAgo(TimeSpan ago) {
        // A negative `ago` puts the saved time in the future.
        prefs().setString("LastSpin", (clock->now() - ago).toBinaryText(*clock));
    }
    // A text that cannot be read fails the test but does not stop it, and the caller then gets a
    // default time.
    eng::DateTime savedTime(const std::string& key) {
        eng::DateTime t;
        std::string err;
        EXPECT_TRUE(eng::DateTime::fromBinaryText(prefs().getString(key), *clock, t, err)) << key << ": " << err;
        return t;
    }
    // Settings have to be saved before this call, because the step lets the manager start and
    // decide on the offer from them.
    DailySpinManager& startedManager() {
        auto& m = obj("DailySpinManager").addComponent<DailySpinManager>();
        step();
        return m;
    }

    std::shared_ptr<eng::ManualClock> clock;
};

TEST_F(DailySpinManagerTest, FreshInstallStartsTheTimerNowAndOffersTheFreeSpin) {
    auto& m = startedManager();
    EXPECT_TRUE(prefs().hasKey("LastSpin"));
    EXPECT_EQ(savedTime("LastSpin"), clock->now());
    EXPECT_TRUE(m.isSpinAvailable);
    EXPECT_EQ(m.currentDate, clock->now());
}

TEST_F(DailySpinManagerTest, FreeSpinIsOfferedTwentyThreeHoursAfterTheLastOne) {
    struct Case {
        TimeSpan ago;
        bool everCollected;  // "SpinAvailable" saved
        bool offered;
    };
    // The limit is inclusive: 23 hours are enough, 22 hours and 59 minutes are not. The two
    // five-minute rows differ just in the saved "SpinAvailable", whose absence makes the spin free
    // whatever the time.
    const Case cases[] = {
        {TimeSpan::fromMinutes(22 * 60 + 59), true, false},
        {TimeSpan::fromHours(23), true, true},
        {TimeSpan::fromDays(40), true, true},
        {TimeSpan::fromMinutes(5), true, false},
        {TimeSpan::fromMinutes(5), false, true},  // a fresh install's first spin is free
        {-TimeSpan::fromHours(30), true, false},  // the clock was put back
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ago.totalMinutes());
        // Destroying the old world also clears isCreated, so the manager built for the next case
        // can register instead of removing itself as a copy.
        world.reset();
        prefs().deleteAll();
        world = std::make_unique<eng::World>();
        lastSpinAgo(c.ago);
        if (c.everCollected) prefs().setString("SpinAvailable", "true");
        auto& m = startedManager();
        EXPECT_EQ(m.isSpinAvailable, c.offered);
    }
}

TEST_F(DailySpinManagerTest, OfferIsDecidedAtStartButTheTimeSinceTheLastSpinMovesEveryFrame) {
    prefs().setString("SpinAvailable", "true");
    // The saved time lies 5 h 7 min 9 s back, and the three getters return those parts separately.
    lastSpinAgo(TimeSpan::fromSeconds(5 * 3600 + 7 * 60 + 9));
    auto& m = startedManager();
    EXPECT_EQ(m.hours(), 5);
    EXPECT_EQ(m.Min(), 7);
    EXPECT_EQ(m.Sec(), 9);
    // After 18 more hours the parts read 23:07:09. The step refreshes the elapsed time but leaves
    // the offer as it was, and CheckatStart decides it again.
    clock->advance(TimeSpan::fromHours(18));
    step();
    EXPECT_EQ(m.hours(), 23);
    EXPECT_FALSE(m.isSpinAvailable);  // 23 hours are past, but only the next start offers it
    m.CheckatStart();
    EXPECT_TRUE(m.isSpinAvailable);
}

TEST_F(DailySpinManagerTest, OneManagerPerProcessSurvivesAndALaterCopyRemovesItself) {
    auto& first = startedManager();
    auto& copyObject = obj("DailySpinManager (copy)");
    copyObject.addComponent<DailySpinManager>();
    // The copy finds the flag already set and takes its whole object out of the world by the end
    // of this step.
    step();
    EXPECT_EQ(world->find("DailySpinManager (copy)"), nullptr);
    EXPECT_TRUE(DailySpinManager::isCreated);
    EXPECT_EQ(world->findObjectsOfType<DailySpinManager>(true).size(), 1u);
    EXPECT_EQ(world->findObjectOfType<DailySpinManager>(true), &first);
    world.reset();
    EXPECT_FALSE(DailySpinManager::isCreated);  // a new run registers again
}

TEST_F(DailySpinManagerTest, DamagedSavedTimeIsReportedAndTheTimerStartsAgain) {
    prefs().setString("SpinAvailable", "true");
    for (const char* bad : {"yesterday", "", "99999999999999999999999"}) {
        SCOPED_TRACE(bad);
        world.reset();
        DailySpinManager::isCreated = false;
        // The log is emptied for each value, so the message found below comes from this one.
        eng::Log::clear();
        world = std::make_unique<eng::World>();
        prefs().setString("LastSpin", bad);
        auto& m = startedManager();
        // "SpinAvailable" is saved, so the first-install rule does not apply, and a timer that has
        // just restarted is far from 23 hours.
        EXPECT_FALSE(m.isSpinAvailable);
        EXPECT_EQ(savedTime("LastSpin"), clock->now());
        EXPECT_TRUE(eng::Log::contains("\"LastSpin\""));
    }
    world.reset();
    DailySpinManager::isCreated = false;
    world = std::make_unique<eng::World>();
    // An integer under the key is treated like an unreadable time: the timer starts again from
    // now, so the elapsed hours are 0.
    prefs().setInt("LastSpin", 12);  // another kind of value under the key
    auto& m = startedManager();
    EXPECT_EQ(savedTime("LastSpin"), clock->now());
    EXPECT_EQ(m.hours(), 0);
}

TEST_F(DailySpinManagerTest, NextDayClaimsTodayAndAdvancesTheSavedLoginDay) {
    auto& m = startedManager();
    m.initialize();
    EXPECT_EQ(m.currentDay, 1);
    EXPECT_FALSE(m.isClaimed);
    clock->advance(TimeSpan::fromMinutes(3));
    // The claimed mark goes under a key that contains the old day number, here 1, and then the
    // saved day becomes 2. Day 2 has no mark of its own yet, so initialize reports it as
    // unclaimed.
    m.UpdateNextDay();
    EXPECT_EQ(stored("DailyLoginDay1isClaimed"), 1);
    EXPECT_EQ(stored("DailyLoginDay"), 2);
    EXPECT_EQ(m.currentDay, 2);
    EXPECT_EQ(savedTime("DailyLoginTime"), clock->now());
    m.initialize();
    EXPECT_EQ(m.currentDay, 2);
    EXPECT_FALSE(m.isClaimed);
    // Writing the settings directly shows that initialize takes both the day and its claimed mark
    // from them, not from the values held in memory.
    put("DailyLoginDay", 6);
    put("DailyLoginDay6isClaimed", 1);
    m.initialize();
    EXPECT_EQ(m.currentDay, 6);
    EXPECT_TRUE(m.isClaimed);
    // The largest int has no successor, and adding one would overflow. The saved day therefore
    // stays as it is.
    put("DailyLoginDay", std::numeric_limits<int>::max());  // damaged
    m.UpdateNextDay();
    EXPECT_EQ(stored("DailyLoginDay"), std::numeric_limits<int>::max());
}

}  // namespace
}  // namespace econtest
