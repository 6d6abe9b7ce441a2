// The HUD countdown: whole seconds on game time, one expiry.
#include "UIControllerFixture.hpp"
#include "engine/core/Reflect.hpp"

namespace hudtest {
namespace {

// Drives the countdown through whole frames and reads back its text, its counters and the log,
// since expiry is observed here as a log line. Tests build a timer with the shared helper, run
// game time in seconds, then count matching lines to tell one expiry from none or two. The shown
// number is the seconds left with the fraction dropped, so expiry comes when less than one second
// remains, not at exactly zero.
class TimerControllerTest : public UIControllerTest {
protected:
    sf::TimerController& timer(int total, bool bomb, const std::string& line = "") {
        auto& go = world->createObject("Timer");
        // Switched off while the fields are filled in, because enabling copies the total into the
        // counters and the text. Activated earlier, the timer would start from unset values.
        go.setActive(false);
        auto& t = go.addComponent<sf::TimerController>();
        t.timerText = &world->createObject("Text", &go).addComponent<eng::Text>();
        t.totalTime = total;
        t.detonateBomb = bomb;
        t.addtionalText = line;
        go.setActive(true);
        return t;
    }
    // Counts log lines, not occurrences, so a repeated expiry shows up as 2 where a plain contains
    // check would still pass.
    static int countLines(const std::string& text) {
        int n = 0;
        for (auto& l : eng::Log::lines())
            if (l.find(text) != std::string::npos) ++n;
        return n;
    }
};

TEST_F(TimerControllerTest, EnablingShowsTheFullTimeAndResetsTheCount) {
    auto& t = timer(10, true);
    EXPECT_EQ(t.timerText->text, "10 sec");
    EXPECT_FLOAT_EQ(t.timeLeft, 10.0f);
    EXPECT_EQ(t.tempTime, 10);
    EXPECT_EQ(t.previousTime, 10);
}

TEST_F(TimerControllerTest, TextFollowsTheTruncatedSecondsLeft) {
    auto& t = timer(5, false, " before the fire spreads");
    const std::pair<double, const char*> timeline[] = {
        {0.5, "4 sec  before the fire spreads"}, {1.5, "3 sec  before the fire spreads"},
        {3.5, "1 sec  before the fire spreads"}, {4.5, "0 sec  before the fire spreads"}};
    double at = 0;
    for (auto [when, shown] : timeline) {
        // The timeline holds absolute times, so only the difference is run: 0.5, then 1.0, 2.0 and
        // 1.0 s. At 3.5 s, 1.5 s are left and the text shows 1.
        run(when - at);
        at = when;
        EXPECT_EQ(t.timerText->text, shown) << "at " << when << " s";
    }
}

TEST_F(TimerControllerTest, AHugeTimeShowsTheIntLimitAndNeverFires) {
    // The float seconds round up past the int range: the shown count saturates.
    auto& t = timer(2147483647, true);
    run(0.5);
    EXPECT_EQ(t.tempTime, 2147483647);
    EXPECT_EQ(t.timerText->text, "2147483647 sec");
    EXPECT_EQ(countLines("timer ran out"), 0);
}

TEST_F(TimerControllerTest, FiresOnceAboutASecondBeforeTheFullTime) {
    struct Case {
        bool bomb;
        const char* line;
    } cases[] = {{true, "timer ran out: bomb"}, {false, "timer ran out: hostages"}};
    for (auto c : cases) {
        // A new world drops the previous case's timer, and the cleared log restarts the counts at
        // zero.
        world = std::make_unique<eng::World>();
        eng::Log::clear();
        timer(3, c.bomb);
        run(1.95);  // 1.05 s left: still counting
        EXPECT_EQ(countLines("timer ran out"), 0);
        run(0.1);  // under a second left: the next frame starts at 0
        EXPECT_EQ(countLines(c.line), 1);
        run(3.0);
        EXPECT_EQ(countLines("timer ran out"), 1) << "fires only once";
        EXPECT_TRUE(eng::Log::contains("no mission controller to tell"));
    }
}

TEST_F(TimerControllerTest, ReenablingStartsAFreshCount) {
    auto& t = timer(2, true);
    run(2.0);
    EXPECT_EQ(countLines("timer ran out"), 1);
    t.gameObject().setActive(false);
    t.gameObject().setActive(true);
    EXPECT_EQ(t.timerText->text, "2 sec");
    // Fresh count: 1.5 s left, no expiry yet. After one more second 0.5 s are left, which
    // truncates to 0 and adds the second line.
    run(0.5);
    EXPECT_EQ(countLines("timer ran out"), 1);
    run(1.0);
    EXPECT_EQ(countLines("timer ran out"), 2);
}

TEST_F(TimerControllerTest, HeldBackWhileTheGameIsFrozen) {
    auto& t = timer(2, true);
    world->time().timeScale = 0;
    run(5.0);
    EXPECT_EQ(t.timerText->text, "2 sec");
    EXPECT_EQ(countLines("timer ran out"), 0);
}

TEST_F(TimerControllerTest, NoTimeAtAllFiresOnTheFirstFrame) {
    timer(0, false);
    run(kFrame);
    EXPECT_EQ(countLines("timer ran out: hostages"), 1);
}

// Scene data that leaves a countdown without its text or with a negative length is
// reported by the content check.
TEST_F(TimerControllerTest, SceneDataWithoutTextOrWithNegativeLengthIsReported) {
    auto& go = world->createObject("Timer");
    auto& t = go.addComponent<sf::TimerController>();
    const auto& type = sf::TimerController::staticType();
    t.totalTime = -1;
    // Two separate errors: the missing text and the negative length.
    EXPECT_EQ(type.validate(t).size(), 2u);
    t.timerText = &go.addComponent<eng::Text>();
    t.totalTime = 0;  // the bomb countdown sets its own length
    EXPECT_TRUE(type.validate(t).empty());
}

}  // namespace
}  // namespace hudtest
