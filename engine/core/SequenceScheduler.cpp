#include "engine/core/SequenceScheduler.hpp"

#include <algorithm>
#include <exception>

#include "engine/core/Component.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"

namespace eng {
namespace {
// Inside a handler only.
void logCurrentException() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::write(std::string("sequence ended by an exception: ") + e.what());
    } catch (...) {
        Log::write("sequence ended by an exception");
    }
}
}  // namespace

namespace seq_detail {
namespace {
// Free frames by size class (64-byte steps); bigger frames go straight to the heap.
constexpr std::size_t kStep = 64;
constexpr std::size_t kClasses = 64;  // up to 4 KiB
struct FreeFrame {
    FreeFrame* next;
};
thread_local FreeFrame* t_free[kClasses] = {};
// Frames of each class made so far: an empty list gets as many again in one block, so the
// heap is met a few times as the peak doubles, not once per new sequence running at once.
thread_local std::size_t t_made[kClasses] = {};

// Blocks are never given back: their frames stay on the lists for the thread's life.
void refill(std::size_t c) {
    std::size_t n = std::max<std::size_t>(t_made[c], 1);
    auto* block = static_cast<unsigned char*>(::operator new(n * c * kStep));
    for (std::size_t i = n; i-- > 0;) {
        auto* f = reinterpret_cast<FreeFrame*>(block + i * c * kStep);
        f->next = t_free[c];
        t_free[c] = f;
    }
    t_made[c] += n;
}

// Never class 0: a block of zero-byte frames would hand out one address many times.
std::size_t sizeClass(std::size_t bytes) { return std::max<std::size_t>(1, (bytes + kStep - 1) / kStep); }
}  // namespace

void* allocateFrame(std::size_t bytes) {
    std::size_t c = sizeClass(bytes);
    if (c >= kClasses) return ::operator new(bytes);
    if (!t_free[c]) refill(c);
    FreeFrame* f = t_free[c];
    t_free[c] = f->next;
    return f;
}

void freeFrame(void* frame, std::size_t bytes) noexcept {
    std::size_t c = sizeClass(bytes);
    if (c >= kClasses) return ::operator delete(frame);
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = t_free[c];
    t_free[c] = f;
}
}  // namespace seq_detail

void Sequence::promise_type::unhandled_exception() {
    // Failures are not thrown through the frame loop: the sequence (with the ones that
    // awaited it) just ends.
    failed = true;
    root->failed = true;
    logCurrentException();
}

SequenceScheduler::~SequenceScheduler() {
    for (auto& e : entries_)
        if (e.handle) e.handle.destroy();
}

void SequenceScheduler::markStopped(Entry& e) {
    // A running sequence ends at its next wait; it no longer counts for its owner, which
    // may even be deleted before then (an unload from inside the sequence).
    if (e.stopped) return;
    e.stopped = true;
    if (e.owner) --e.owner->sequenceCount_;
    e.owner = nullptr;
}

void SequenceScheduler::release(Entry& e) {
    if (e.handle) {
        auto h = e.handle;
        e.handle = {};
        if (e.owner) --e.owner->sequenceCount_;
        e.owner = nullptr;
        h.destroy();
    }
    dirty_ = true;
}

void SequenceScheduler::resolveWait(Sequence::promise_type& p) {
    p.waitPending = false;
    p.wait.frame = time_.frameCount();
    if (p.wait.kind == WaitKind::Scaled)
        p.wait.target = time_.time() + p.wait.seconds;
    else if (p.wait.kind == WaitKind::Unscaled)
        p.wait.target = time_.unscaledTime() + p.wait.seconds;
}

bool SequenceScheduler::ready(const Sequence::promise_type& p) const {
    const WaitState& w = p.wait;
    if (time_.frameCount() <= w.frame) return false;  // every wait yields a frame
    switch (w.kind) {
        case WaitKind::None:
        case WaitKind::Frame: return true;
        case WaitKind::Scaled: return time_.time() >= w.target;
        case WaitKind::Unscaled: return time_.unscaledTime() >= w.target;
        case WaitKind::Until: return !w.until || w.until();
    }
    return true;
}

bool SequenceScheduler::resume(std::size_t index, std::coroutine_handle<> h) {
    entries_[index].running = true;
    h.resume();
    // The vector may have grown while the sequence ran; re-read by index.
    Entry& e = entries_[index];
    e.running = false;
    auto& p = e.handle.promise();
    if (e.handle.done() || e.stopped || p.failed) {
        release(e);
        return false;
    }
    if (p.waitPending) resolveWait(p);
    return true;
}

SequenceId SequenceScheduler::start(Component* owner, std::string name, Sequence s) {
    if (!s.valid()) return {};
    Entry e;
    e.handle = s.release();
    e.owner = owner;
    e.name = std::move(name);
    e.id = nextId_++;
    if (owner) ++owner->sequenceCount_;
    entries_.push_back(std::move(e));
    std::size_t index = entries_.size() - 1;
    std::uint64_t id = entries_[index].id;
    resume(index, entries_[index].handle);
    return SequenceId{id};
}

void SequenceScheduler::stop(SequenceId id) {
    for (auto& e : entries_)
        if (e.id == id.value && e.handle) {
            if (e.running)
                markStopped(e);
            else
                release(e);
        }
}

void SequenceScheduler::stop(const Component* owner, std::string_view name) {
    if (owner && owner->runningSequenceCount() == 0) return;
    for (auto& e : entries_)
        if (e.handle && e.owner == owner && e.name == name) {
            if (e.running)
                markStopped(e);
            else
                release(e);
        }
}

void SequenceScheduler::stopAll(const Component* owner) {
    if (owner && owner->runningSequenceCount() == 0) return;
    for (auto& e : entries_)
        if (e.handle && e.owner == owner) {
            if (e.running)
                markStopped(e);
            else
                release(e);
        }
}

bool SequenceScheduler::isRunning(const Component* owner, std::string_view name) const {
    for (auto& e : entries_)
        if (e.handle && !e.stopped && e.owner == owner && e.name == name) return true;
    return false;
}

bool SequenceScheduler::isRunning(SequenceId id) const {
    for (auto& e : entries_)
        if (e.handle && !e.stopped && e.id == id.value) return true;
    return false;
}

void SequenceScheduler::tick() {
    // Sequences started during this pass already ran to their first wait.
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Entry* e = &entries_[i];
        if (!e->handle || e->stopped || e->running) continue;
        auto& p = e->handle.promise();
        if (p.wait.kind != WaitKind::Until) {
            if (!ready(p)) continue;
        } else {
            // A WaitUntil predicate is game code: it may start or stop sequences (marked
            // running so its own frame stays alive) or throw (the sequence ends).
            bool go = false, threw = false;
            e->running = true;
            try {
                go = ready(p);
            } catch (...) {
                threw = true;
                logCurrentException();
            }
            e = &entries_[i];
            e->running = false;
            if (threw || e->stopped) {
                release(*e);
                continue;
            }
            if (!go) continue;
        }
        std::coroutine_handle<> leaf = p.leaf ? p.leaf : std::coroutine_handle<>(e->handle);
        resume(i, leaf);
    }
    compact();
}

std::size_t SequenceScheduler::size() const {
    std::size_t n = 0;
    for (auto& e : entries_) n += e.handle ? 1 : 0;
    return n;
}

void SequenceScheduler::compact() {
    if (!dirty_) return;
    bool anyRunning = false;
    for (auto& e : entries_) anyRunning |= e.running;
    if (anyRunning) return;  // called from inside a sequence; tidy up later
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.handle; }),
                   entries_.end());
    dirty_ = false;
}

}  // namespace eng
