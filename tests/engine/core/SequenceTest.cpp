/*
 * Drives coroutine sequences and delayed calls through a World in fixed steps, checking when they
 * resume, how they end and what they leave behind. Seq supplies the coroutines and the log they
 * write to; a test starts one, steps the world, then compares the log with the time that has
 * passed. Tracker locals tie cleanup to a static count, so zero means no tracked coroutine frame
 * is left. That count outlives a single test, so it is reset in SetUp and again for each table
 * case.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "TestComponents.hpp"
#include "engine/core/Log.hpp"

using namespace eng;

namespace {
// As a float, 0.1 is slightly above 0.1, so three steps reach a 0.3 second wait instead of falling
// just short of it.
constexpr float kDt = 0.1f;

// Counts live instances so tests can prove coroutine locals were destroyed.
struct Tracker {
    static inline int live = 0;
    Tracker() { ++live; }
    ~Tracker() { --live; }
};

// The log shows how far a coroutine got. An entry reading "never" sits behind a wait that must not
// be resumed, so it appears in no expected log.
class Seq : public Component {
public:
    std::vector<std::string> log;
    bool flag = false;

    Sequence Timed() {
        Tracker t;
        log.push_back("start");
        co_await Wait(0.3);
        log.push_back("after 0.3");
        co_await NextFrame();
        log.push_back("next frame");
    }
    Sequence ZeroWait() {
        log.push_back("a");
        co_await Wait(0);
        log.push_back("b");
    }
    Sequence Real() {
        co_await WaitRealtime(0.25);
        log.push_back("real");
    }
    Sequence Until() {
        auto cond = [this] { return flag; };
        co_await WaitUntil(cond);
        log.push_back("until");
    }
    Sequence Inner() {
        log.push_back("inner begin");
        co_await Wait(0.2);
        log.push_back("inner end");
    }
    Sequence Outer() {
        log.push_back("outer begin");
        co_await Inner();
        log.push_back("outer end");
    }
    // The co_await makes this a coroutine even when its branch is skipped. With true the exception
    // is raised while the sequence is being started; with false it is raised inside a later world
    // step.
    Sequence Throws(bool beforeFirstWait) {
        Tracker t;
        if (!beforeFirstWait) co_await NextFrame();
        throw std::runtime_error("boom");
    }
    Sequence AwaitsThrower(bool beforeFirstWait) {
        Tracker t;
        log.push_back("outer begin");
        co_await Throws(beforeFirstWait);
        log.push_back("outer after the failed one");
        co_await NextFrame();
        log.push_back("outer end");
    }
    Sequence AwaitsInnerThenWaits() {
        Tracker t;
        co_await Inner();
        co_await Wait(5);
        log.push_back("never");
    }
    Sequence UntilThrows() {
        Tracker t;
        auto cond = []() -> bool { throw std::runtime_error("bad predicate"); };
        co_await WaitUntil(cond);
        log.push_back("never");
    }
    Sequence UntilStopsItself() {
        Tracker t;
        // The lambda is a local of the very sequence it stops, so that coroutine's frame has to
        // stay alive until the predicate returns. Returning true must not resume it, because it
        // has already been stopped.
        auto cond = [this] {
            stopAllSequences();
            startSequence(Timed());  // more entries while the predicate runs
            return true;
        };
        co_await WaitUntil(cond);
        log.push_back("never");
    }
    Sequence StopsEverything() {
        log.push_back("before");
        stopAllSequences();
        log.push_back("still runs to the wait");
        co_await NextFrame();
        log.push_back("never");
    }
};

struct SequenceTest : ::testing::Test {
    World world;
    // Owned by the world. It dangles once its object is destroyed, so a test that destroys the
    // object may only look at the world and Tracker afterwards.
    Seq* s = nullptr;
    void SetUp() override {
        s = &world.createObject("S").addComponent<Seq>();
        Tracker::live = 0;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(kDt);
    }
};
}  // namespace

TEST_F(SequenceTest, StartRunsToFirstWaitAndWaitsScaledTime) {
    s->startSequence("Timed", s->Timed());
    EXPECT_EQ(s->log, (std::vector<std::string>{"start"}));
    frames(2);  // 0.2 s
    EXPECT_EQ(s->log.size(), 1u);
    frames(1);  // 0.3 s
    EXPECT_EQ(s->log.back(), "after 0.3");
    // Timed resumed in the third step and then awaited NextFrame, so its last part runs in the
    // fourth. Finishing also destroys its Tracker.
    frames(1);
    EXPECT_EQ(s->log.back(), "next frame");
    EXPECT_EQ(Tracker::live, 0);
}

TEST_F(SequenceTest, ZeroSecondWaitStillYieldsOneFrame) {
    s->startSequence(s->ZeroWait());
    EXPECT_EQ(s->log.size(), 1u);
    frames(1);
    EXPECT_EQ(s->log.size(), 2u);
}

TEST_F(SequenceTest, TimeScaleZeroHoldsScaledWaitsButNotFramesOrRealtime) {
    world.time().timeScale = 0;
    s->startSequence(s->Timed());
    s->startSequence(s->Real());
    // Ten steps are 1.0 s of real time, well past the 0.25 s wait, while scaled time stands still
    // and Timed never gets beyond "start".
    frames(10);
    EXPECT_EQ(s->log, (std::vector<std::string>{"start", "real"}));
}

TEST_F(SequenceTest, WaitUntilChecksFromNextFrame) {
    // Already true before the start, yet the log stays empty until a step has run: the condition
    // is not tested inside startSequence.
    s->flag = true;
    s->startSequence(s->Until());
    EXPECT_TRUE(s->log.empty());
    frames(1);
    EXPECT_EQ(s->log.size(), 1u);
}

TEST_F(SequenceTest, NestedSequenceResumesItsCaller) {
    s->startSequence(s->Outer());
    // Inner's 0.2 s wait ends in the second step, and Outer carries on in that same step rather
    // than one frame later.
    frames(2);
    EXPECT_EQ(s->log, (std::vector<std::string>{"outer begin", "inner begin", "inner end", "outer end"}));
    EXPECT_EQ(s->runningSequenceCount(), 0);
}

TEST_F(SequenceTest, StopByNameAndByIdDestroysLocals) {
    s->startSequence("Timed", s->Timed());
    auto id = s->startSequence(s->Timed());
    EXPECT_EQ(Tracker::live, 2);
    s->stopSequence("Timed");
    EXPECT_EQ(Tracker::live, 1);
    s->stopSequence(id);
    EXPECT_EQ(Tracker::live, 0);
    frames(5);
    // The two entries are the "start" of each sequence; five steps would have taken both past 0.3
    // s had either survived.
    EXPECT_EQ(s->log.size(), 2u);
}

TEST_F(SequenceTest, DeactivationStopsSequencesButDisablingDoesNot) {
    s->startSequence(s->Timed());
    s->setEnabled(false);
    frames(3);
    EXPECT_EQ(s->log.back(), "after 0.3");
    s->setEnabled(true);
    // Two sequences are now alive, the first waiting for its next frame and this one on its timer,
    // and deactivation must end both.
    s->startSequence(s->Timed());
    s->gameObject().setActive(false);
    EXPECT_EQ(Tracker::live, 0);
    s->gameObject().setActive(true);
    EXPECT_FALSE(s->startSequence(s->Timed()) == SequenceId{});
}

TEST_F(SequenceTest, SequenceThatStopsAllEndsAtItsNextWait) {
    // stopAllSequences is called from inside the running body, which cannot be cut off
    // mid-statement: it goes on to its next co_await and is not resumed from there.
    s->startSequence(s->StopsEverything());
    frames(2);
    EXPECT_EQ(s->log, (std::vector<std::string>{"before", "still runs to the wait"}));
    EXPECT_EQ(s->runningSequenceCount(), 0);
}

TEST_F(SequenceTest, DestroyingOwnerDestroysItsSequences) {
    s->startSequence(s->Timed());
    world.destroy(&s->gameObject());
    // The destroy is deferred, so the step is what carries it out and takes the sequence with it.
    frames(1);
    EXPECT_EQ(Tracker::live, 0);
    EXPECT_EQ(world.sequences().size(), 0u);
}

TEST_F(SequenceTest, StartingOnInactiveObjectIsRefused) {
    s->gameObject().setActive(false);
    // The Sequence is created before the call refuses it, so the count also shows that no Tracker
    // of the rejected coroutine is left.
    EXPECT_FALSE(s->startSequence(s->Timed()));
    EXPECT_EQ(Tracker::live, 0);
}

TEST(DelayedCallTest, FiresOnScaledTimeRepeatsAndCancels) {
    World world;
    auto& go = world.createObject("A");
    auto& r = go.addComponent<coretest::Recorder>();
    r.invoke("Ping", 0.5f);
    r.invokeRepeating("PingWith", 0.0f, 0.0f);  // zero interval: once per frame
    for (int i = 0; i < 4; ++i) world.step(0.1f);
    EXPECT_EQ(r.pings, 4);  // only the repeating one so far
    world.step(0.1f);
    // Both methods add to pings: the fifth step reaches 0.5 s, so the single call and the
    // repeating one both fire, taking 4 to 6.
    EXPECT_EQ(r.pings, 6);
    r.cancelInvoke("PingWith");
    EXPECT_FALSE(r.isInvoking("PingWith"));
    world.time().timeScale = 0;
    // Due 0.1 s of scaled time from now, so the five steps at scale zero bring it no closer.
    r.invoke("Ping", 0.1f);
    for (int i = 0; i < 5; ++i) world.step(0.1f);
    EXPECT_EQ(r.pings, 6);
    world.time().timeScale = 1;
    go.setActive(false);  // delayed calls still fire on inactive objects
    world.step(0.1f);
    world.step(0.1f);
    EXPECT_EQ(r.pings, 7);
}

// A failure anywhere in a chain of nested sequences ends the whole chain (the awaiting
// ones do not carry on as if the nested one had finished), destroys every frame's locals
// and never reaches the frame loop; a predicate is game code too.
TEST_F(SequenceTest, FailuresEndTheWholeChainAndStayOutOfTheFrame) {
    struct Case {
        const char* name;
        std::function<Sequence(Seq&)> make;
        std::vector<std::string> log;
        bool logsTheFailure;
    } cases[] = {
        {"throws before its first wait", [](Seq& q) { return q.Throws(true); }, {}, true},
        {"throws after a wait", [](Seq& q) { return q.Throws(false); }, {}, true},
        {"nested throws at once", [](Seq& q) { return q.AwaitsThrower(true); }, {"outer begin"}, true},
        {"nested throws later", [](Seq& q) { return q.AwaitsThrower(false); }, {"outer begin"}, true},
        {"WaitUntil predicate throws", [](Seq& q) { return q.UntilThrows(); }, {}, true},
        {"WaitUntil predicate stops its own sequence", [](Seq& q) { return q.UntilStopsItself(); }, {"start"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        auto& q = w.createObject("Q").addComponent<Seq>();
        Tracker::live = 0;
        // The cases share one log, so without this a message from an earlier case could satisfy
        // the check, or break the last case, which expects none.
        Log::clear();
        q.startSequence(c.make(q));
        // Three steps suit the last case: its predicate starts Timed in the first, leaving 0.2 s
        // of the 0.3 s wait elapsed at the end. A fourth step would add "after 0.3" to the log.
        for (int i = 0; i < 3; ++i) ASSERT_NO_THROW(w.step(kDt));
        EXPECT_EQ(q.log, c.log);
        EXPECT_EQ(Log::contains("sequence ended by an exception"), c.logsTheFailure);
        // The Timed() started by the predicate is the only one left.
        int expectedLive = c.logsTheFailure ? 0 : 1;
        EXPECT_EQ(Tracker::live, expectedLive);
        EXPECT_EQ(q.runningSequenceCount(), expectedLive);
        EXPECT_EQ(w.sequences().size(), static_cast<std::size_t>(expectedLive));
    }
}

TEST_F(SequenceTest, StoppingANestedChainMidWayDestroysEveryFrame) {
    s->startSequence("Chain", s->AwaitsInnerThenWaits());
    EXPECT_EQ(Tracker::live, 1);  // the inner one has no Tracker; it waits in Inner
    frames(1);
    // The name belongs to the outer sequence while the pending wait is in Inner, so stopping has
    // to reach the whole chain. A surviving Inner would log "inner end" in the steps below.
    s->stopSequence("Chain");
    EXPECT_EQ(Tracker::live, 0);
    frames(5);
    EXPECT_EQ(s->log, (std::vector<std::string>{"inner begin"}));
    s->startSequence("Chain", s->AwaitsInnerThenWaits());
    frames(3);  // past Inner, waiting in the outer one now
    s->gameObject().setActive(false);
    EXPECT_EQ(Tracker::live, 0);
    EXPECT_EQ(world.sequences().size(), 0u);
}
