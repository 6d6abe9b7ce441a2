#pragma once
// Work handed to the main thread. Any thread may post; the main thread runs the
// tasks in posting order when it calls pump() (once per frame). A task posted
// while a pump is running waits for the next pump, so a callback that posts
// again can never keep one frame busy forever.
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace eng {

class MainThreadQueue {
public:
    using Task = std::function<void()>;

    // The process-wide queue that the engine pumps every frame.
    static MainThreadQueue& main();

    void post(Task task);
    // Runs the tasks that were queued when the call began; returns how many ran.
    // A task that throws is logged and the rest still run.
    std::size_t pump();
    std::size_t pending() const;
    // Drops queued tasks without running them.
    void clear();

private:
    mutable std::mutex mutex_;
    std::deque<Task> tasks_;
};

}  // namespace eng
