#pragma once
// Timed sequences: C++20 coroutines owned by a component and resumed by the world
// once per frame.
//
//   eng::Sequence Door::OpenSlowly() {
//       animator->SetTrigger("open");
//       co_await eng::Wait(1.5f);          // scaled seconds; held back at time scale 0
//       co_await eng::NextFrame();         // runs at time scale 0 too
//       auto unlockedNow = [this] { return unlocked; };
//       co_await eng::WaitUntil(unlockedNow);  // name the lambda first (g++ 12)
//       co_await Flash();                  // a nested sequence; resumes when it ends
//   }
//   startSequence("OpenSlowly", OpenSlowly());
//
// Every wait, even of 0 s, yields at least one frame. Starting a sequence runs it
// synchronously to its first wait. g++ 12 pitfalls: no capturing coroutine lambdas
// (make sequences member functions), no lambda inside a co_await expression (name
// it first), no co_await inside ?: .
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace eng {

// Coroutine frames come from here: freed frames are kept by size and handed out again,
// so sequences started every few frames (a soldier's turn, a shot) do not allocate once
// the game has warmed up. Main thread only, like the sequences themselves.
namespace seq_detail {
void* allocateFrame(std::size_t bytes);
void freeFrame(void* frame, std::size_t bytes) noexcept;
}  // namespace seq_detail

enum class WaitKind : std::uint8_t { None, Frame, Scaled, Unscaled, Until };

struct WaitState {
    WaitKind kind = WaitKind::None;
    double seconds = 0;   // requested duration (scaled or unscaled)
    double target = 0;    // resolved by the scheduler when the wait begins
    std::int64_t frame = 0;  // frame the wait began in
    std::function<bool()> until;
};

class Sequence {
public:
    struct promise_type {
        promise_type* root = this;  // the outermost sequence of a nested chain
        std::coroutine_handle<> leaf;  // innermost suspended sequence (root only)
        std::coroutine_handle<promise_type> parent;
        WaitState wait;               // only used on the root
        bool waitPending = false;     // a new wait was set and needs resolving
        bool failed = false;          // set on the root when any sequence of the chain threw

        static void* operator new(std::size_t bytes) { return seq_detail::allocateFrame(bytes); }
        static void operator delete(void* frame, std::size_t bytes) noexcept { seq_detail::freeFrame(frame, bytes); }

        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto p = h.promise().parent;
                // Continue the sequence that awaited this one, unless this one failed:
                // then the whole chain ends.
                if (p && !h.promise().root->failed) return p;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Sequence() { reset(); }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;

    bool valid() const { return static_cast<bool>(h_); }
    Handle release() { return std::exchange(h_, {}); }

    // Awaiting a sequence runs it as a nested step of the awaiting one.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(Handle awaiting) noexcept {
        h_.promise().parent = awaiting;
        h_.promise().root = awaiting.promise().root;
        return h_;  // start the child right away
    }
    void await_resume() const noexcept {}

private:
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

namespace seq_detail {
struct WaitAwaiter {
    WaitState state;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) noexcept {
        auto* root = h.promise().root;
        root->wait = std::move(state);
        root->waitPending = true;
        root->leaf = h;
    }
    void await_resume() const noexcept {}
};
}  // namespace seq_detail

// Waits `seconds` of scaled game time (held back while the time scale is 0).
inline seq_detail::WaitAwaiter Wait(double seconds) {
    seq_detail::WaitAwaiter a;
    a.state.kind = WaitKind::Scaled;
    a.state.seconds = seconds;
    return a;
}
// Waits `seconds` of unscaled time (runs while the game is paused).
inline seq_detail::WaitAwaiter WaitRealtime(double seconds) {
    seq_detail::WaitAwaiter a;
    a.state.kind = WaitKind::Unscaled;
    a.state.seconds = seconds;
    return a;
}
// Waits for the next frame (runs at time scale 0 too).
inline seq_detail::WaitAwaiter NextFrame() {
    seq_detail::WaitAwaiter a;
    a.state.kind = WaitKind::Frame;
    return a;
}
// Waits until `pred` is true, checked once per frame from the next frame on.
inline seq_detail::WaitAwaiter WaitUntil(std::function<bool()> pred) {
    seq_detail::WaitAwaiter a;
    a.state.kind = WaitKind::Until;
    a.state.until = std::move(pred);
    return a;
}

// Identifies a started sequence for stopping it.
struct SequenceId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const SequenceId&) const = default;
};

}  // namespace eng
