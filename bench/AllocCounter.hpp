#pragma once
// Counts heap allocations made by the program, so benchmarks can report them per frame
// and a test can hold a steady frame to none. Include it in exactly one source file of
// a program: it replaces the global operator new.
//
// To find where a frame allocates, set g_measuring around the frame and keep a Tracer
// alive over the measured span; with SF_ALLOC_TRACE=N in the environment it prints the
// call stacks of the first N allocations made while g_measuring is set (symbols need
// -rdynamic or addr2line on the printed addresses).
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>

// Replacing the global operators pairs malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace benchalloc {
inline std::atomic<long long> g_count{0};
inline bool g_measuring = false;  // set by the caller around the frames it measures

namespace detail {
constexpr int kDepth = 24;
constexpr int kMaxTraces = 64;
struct Trace {
    void* frames[kDepth];
    int depth;
    std::size_t bytes;
};
inline Trace g_traces[kMaxTraces];
inline int g_budget = 0;  // traces still to take
inline int g_taken = 0;
inline thread_local bool t_inside = false;

// Kept out of line: the printed stacks skip exactly this frame and malloc's.
[[gnu::noinline]] inline void record(std::size_t n) {
    if (!g_measuring || g_budget <= 0 || t_inside) return;
    t_inside = true;
    Trace& t = g_traces[g_taken++];
    t.depth = backtrace(t.frames, kDepth);
    t.bytes = n;
    --g_budget;
    t_inside = false;
}
}  // namespace detail

// Prints the recorded call stacks when it goes (only with SF_ALLOC_TRACE set).
class Tracer {
public:
    Tracer() {
        const char* env = std::getenv("SF_ALLOC_TRACE");
        int n = env ? std::atoi(env) : 0;
        if (n <= 0) return;
        void* warm[2];
        backtrace(warm, 2);  // the unwinder loads itself (and allocates) on first use
        detail::g_taken = 0;
        detail::g_budget = n < detail::kMaxTraces ? n : detail::kMaxTraces;
    }
    ~Tracer() {
        for (int i = 0; i < detail::g_taken; ++i) {
            std::fprintf(stderr, "--- allocation %d (%zu bytes)\n", i + 1, detail::g_traces[i].bytes);
            std::fflush(stderr);
            backtrace_symbols_fd(detail::g_traces[i].frames + 2, detail::g_traces[i].depth - 2, STDERR_FILENO);
        }
        detail::g_budget = detail::g_taken = 0;
    }
    Tracer(const Tracer&) = delete;
    Tracer& operator=(const Tracer&) = delete;
};
}  // namespace benchalloc

// Every heap allocation counts, the engine's C libraries' (physics, navigation) too:
// malloc and friends are replaced here as well, over glibc's own. Under AddressSanitizer,
// which owns malloc, only the C++ allocations count.
#if defined(__SANITIZE_ADDRESS__)
#define SF_ALLOC_COUNT_MALLOC 0
#else
#define SF_ALLOC_COUNT_MALLOC 1
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t n) noexcept {
    benchalloc::g_count.fetch_add(1, std::memory_order_relaxed);
    benchalloc::detail::record(n);
    return __libc_malloc(n);
}
void* calloc(std::size_t k, std::size_t n) noexcept {
    benchalloc::g_count.fetch_add(1, std::memory_order_relaxed);
    benchalloc::detail::record(k * n);
    return __libc_calloc(k, n);
}
void* realloc(void* p, std::size_t n) noexcept {
    benchalloc::g_count.fetch_add(1, std::memory_order_relaxed);
    benchalloc::detail::record(n);
    return __libc_realloc(p, n);
}
void* aligned_alloc(std::size_t a, std::size_t n) noexcept {
    benchalloc::g_count.fetch_add(1, std::memory_order_relaxed);
    benchalloc::detail::record(n);
    return __libc_memalign(a, n);
}
void* memalign(std::size_t a, std::size_t n) noexcept {
    benchalloc::g_count.fetch_add(1, std::memory_order_relaxed);
    benchalloc::detail::record(n);
    return __libc_memalign(a, n);
}
int posix_memalign(void** out, std::size_t a, std::size_t n) noexcept {
    benchalloc::g_count.fetch_add(1, std::memory_order_relaxed);
    benchalloc::detail::record(n);
    void* p = __libc_memalign(a, n);
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}
void free(void* p) noexcept { __libc_free(p); }
}
#endif

namespace benchalloc::detail {
inline void* allocate(std::size_t n) {
#if SF_ALLOC_COUNT_MALLOC
    // malloc counts it.
    return std::malloc(n ? n : 1);
#else
    g_count.fetch_add(1, std::memory_order_relaxed);
    record(n);
    return std::malloc(n ? n : 1);
#endif
}
}  // namespace benchalloc::detail

void* operator new(std::size_t n) {
    if (void* p = benchalloc::detail::allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (void* p = benchalloc::detail::allocate(n)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
