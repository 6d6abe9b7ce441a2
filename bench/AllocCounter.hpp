#pragma once
// Counts heap allocations made by the program, so benchmarks can report them per frame.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

// Replacing the global operators pairs malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace benchalloc {
inline std::atomic<long long> g_count{0};
}

void* operator new(std::size_t n) {
    benchalloc::g_count.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    benchalloc::g_count.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
