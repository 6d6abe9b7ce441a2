/*
 * Tests the two pieces that carry callbacks: a queue that worker threads post to and one thread
 * drains with pump, and a typed channel that calls its handlers directly from emit. The queue
 * tests cover order, reposting and exceptions. The channel tests cover subscriptions that are
 * reset during delivery, moved, or kept after the channel is gone.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "engine/core/Log.hpp"
#include "engine/services/EventChannel.hpp"
#include "engine/services/MainThreadQueue.hpp"

using namespace eng;

namespace {

TEST(MainThreadQueueTest, WorkersPostAndTheMainThreadRunsInOrder) {
    MainThreadQueue queue;
    constexpr int kThreads = 4, kEach = 2000;
    // Needs no lock although four threads are posting: the vectors are written inside tasks, and
    // tasks run in pump on the test's own thread.
    std::vector<std::vector<int>> seen(kThreads);
    std::vector<std::thread::id> ranOn;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                queue.post([&, t, i] {
                    seen[t].push_back(i);
                    if (i == 0) ranOn.push_back(std::this_thread::get_id());
                });
        });
    std::size_t ran = 0;
    while (ran < std::size_t(kThreads * kEach)) ran += queue.pump();  // pumps while they post
    for (auto& w : workers) w.join();
    // The loop has already counted 8000 tasks, so this pump should add nothing. A task run twice
    // would push the total above that.
    ran += queue.pump();
    EXPECT_EQ(ran, std::size_t(kThreads * kEach));
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), std::size_t(kEach));
        for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[t][i], i) << "posting order kept per thread";
    }
    for (auto id : ranOn) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(MainThreadQueueTest, TasksPostedDuringAPumpWaitForTheNext) {
    MainThreadQueue queue;
    int runs = 0;
    // The lambda posts itself by name, so it has to be a named std::function captured by
    // reference, and it must stay alive while the queue can still run it.
    std::function<void()> again = [&] {
        ++runs;
        queue.post(again);  // would spin forever if run in the same pump
    };
    queue.post(again);
    EXPECT_EQ(queue.pump(), 1u);
    EXPECT_EQ(queue.pump(), 1u);
    EXPECT_EQ(runs, 2);
    // The second run posted a third task, which is still waiting here. Clearing drops it unrun.
    queue.clear();
    EXPECT_EQ(queue.pending(), 0u);
    EXPECT_EQ(queue.pump(), 0u);
}

TEST(MainThreadQueueTest, AThrowingTaskIsLoggedAndTheRestStillRun) {
    MainThreadQueue queue;
    bool after = false;
    queue.post([] { throw std::runtime_error("bad callback"); });
    queue.post([&] { after = true; });
    // Emptied first so that a match below can only come from this pump.
    Log::clear();
    // The task that threw is counted as run, hence 2.
    EXPECT_EQ(queue.pump(), 2u);
    EXPECT_TRUE(after);
    EXPECT_TRUE(Log::contains("bad callback"));
}

TEST(EventChannelTest, HandlersMayLeaveOrJoinDuringDelivery) {
    EventChannel<int> channel;
    std::vector<std::string> calls;
    // Declared ahead of first because first's handler captures it by reference. It is still empty
    // at that point and is filled before the first emit.
    Subscription second;
    Subscription first = channel.subscribe([&](int v) {
        calls.push_back("first " + std::to_string(v));
        second.reset();  // removes a later handler mid-delivery
        first.reset();   // and itself
    });
    second = channel.subscribe([&](int v) { calls.push_back("second " + std::to_string(v)); });
    Subscription third = channel.subscribe([&](int v) { calls.push_back("third " + std::to_string(v)); });
    channel.emit(1);
    channel.emit(2);
    // The first emit reaches first, which removes second before its turn, and then goes on to
    // third. The second emit finds third alone.
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "third 1", "third 2"}));
    EXPECT_EQ(channel.listenerCount(), 1u);
}

TEST(EventChannelTest, SubscriptionsMayOutliveTheirChannel) {
    Subscription kept;
    {
        EventChannel<int> channel;
        kept = channel.subscribe([](int) {});
        EXPECT_TRUE(kept.active());
    }
    kept.reset();  // nothing left to detach from
    EXPECT_FALSE(kept.active());
    Subscription moved;
    {
        EventChannel<int> channel;
        int n = 0;
        Subscription a = channel.subscribe([&](int) { ++n; });
        // The move hands over the registration: the emit after it still reaches the handler, and
        // the one after moved.reset() does not, so n ends at 1.
        moved = std::move(a);
        channel.emit(0);
        moved.reset();
        channel.emit(0);
        EXPECT_EQ(n, 1);
    }
}

}  // namespace
