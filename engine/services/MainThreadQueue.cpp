#include "engine/services/MainThreadQueue.hpp"

#include <exception>
#include <string>

#include "engine/core/Log.hpp"

namespace eng {

MainThreadQueue& MainThreadQueue::main() {
    static MainThreadQueue queue;
    return queue;
}

void MainThreadQueue::post(Task task) {
    if (!task) return;
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
}

std::size_t MainThreadQueue::pump() {
    std::unique_lock lock(mutex_);
    // Most frames have nothing to run; an empty queue costs no allocation then.
    if (tasks_.empty()) return 0;
    std::deque<Task> batch;
    batch.swap(tasks_);
    lock.unlock();
    std::size_t ran = 0;
    for (auto& task : batch) {
        try {
            task();
        } catch (const std::exception& e) {
            Log::write(std::string("main-thread task failed: ") + e.what());
        } catch (...) {
            Log::write("main-thread task failed with an unknown exception");
        }
        ++ran;
    }
    return ran;
}

std::size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

void MainThreadQueue::clear() {
    std::deque<Task> dropped;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(tasks_);
    }
    // Destroyed outside the lock: a task's captures may post on destruction.
}

}  // namespace eng
