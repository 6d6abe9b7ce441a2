#pragma once
// Runs the timed sequences of one world. Each sequence belongs to a component;
// stopping or destroying it destroys the coroutine frame (its locals are destroyed).
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Sequence.hpp"

namespace eng {

class Component;
class Time;

class SequenceScheduler {
public:
    explicit SequenceScheduler(const Time& time) : time_(time) {}
    ~SequenceScheduler();

    SequenceId start(Component* owner, std::string name, Sequence s);
    void stop(SequenceId id);
    void stop(const Component* owner, std::string_view name);
    void stopAll(const Component* owner);
    bool isRunning(const Component* owner, std::string_view name) const;
    bool isRunning(SequenceId id) const;
    // Resumes every sequence whose wait is over. Called once per frame.
    void tick();
    std::size_t size() const;  // live sequences
    void reserve(std::size_t n) { entries_.reserve(n); }

private:
    struct Entry {
        Sequence::Handle handle;
        Component* owner;
        std::string name;
        std::uint64_t id;
        bool running = false;
        bool stopped = false;
    };
    // Resumes an entry; returns false when it is finished (or stopped) and must go.
    bool resume(std::size_t index, std::coroutine_handle<> h);
    bool ready(const Sequence::promise_type& p) const;
    void resolveWait(Sequence::promise_type& p);
    void release(Entry& e);
    void markStopped(Entry& e);
    void compact();

    const Time& time_;
    std::vector<Entry> entries_;
    std::uint64_t nextId_ = 1;
    bool dirty_ = false;
};

}  // namespace eng
