// Bullet's small blocks are kept for reuse. A body that rests for two steps moves into
// the broadphase's tree of still bodies and back into the moving one when it moves again,
// so a crowd that stops and goes makes tree nodes come and go every frame; the broadphase
// caches one free node only. Freed blocks up to kMaxPooled bytes stay on free lists by
// size, and a steady frame takes its blocks from there. Installed when the library loads,
// before Bullet allocates anything; left out under AddressSanitizer, which checks blocks.
//
// A size runs dry when more blocks of it are in use at once than ever before: a pair's
// first contact makes its collision algorithm's lists and manifold, and a crowd keeps
// finding new neighbours for a while. Each time a size runs dry it gets as many new
// blocks again as it has made so far, in one piece, so the pools follow what the scene
// really holds at its busiest: a few refills while a level fills up, none in the steady
// frames after, whatever the crowd's size.
#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

#if !defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kHeader = 16;  // keeps the payload 16-byte aligned (malloc gives 16)
constexpr std::size_t kStep = 16;
constexpr std::size_t kMaxPooled = 1024;
constexpr std::uint32_t kBig = 0xffffffffu;  // not pooled: straight from malloc
constexpr std::size_t kFirstRefill = 8;       // blocks a size starts with

struct Header {
    void* base;  // what malloc returned (big blocks only)
    std::uint32_t sizeClass;
};
static_assert(sizeof(Header) <= kHeader);

struct FreeBlock {
    FreeBlock* next;
};
thread_local FreeBlock* t_free[kMaxPooled / kStep + 1] = {};
thread_local std::size_t t_made[kMaxPooled / kStep + 1] = {};

// New blocks of size class c on its free list: as many as it has so far (at least
// kFirstRefill). Pooled blocks live as long as the program, so the piece is never freed.
bool refill(std::size_t c) {
    const std::size_t n = t_made[c] > kFirstRefill ? t_made[c] : kFirstRefill;
    const std::size_t block = kHeader + c * kStep;
    auto* piece = static_cast<unsigned char*>(std::malloc(n * block));
    if (!piece) return false;
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char* base = piece + i * block;
        *reinterpret_cast<Header*>(base) = {nullptr, static_cast<std::uint32_t>(c)};
        auto* f = reinterpret_cast<FreeBlock*>(base + kHeader);
        f->next = t_free[c];
        t_free[c] = f;
    }
    t_made[c] += n;
    return true;
}

void* pooledAlloc(std::size_t size, int alignment) {
    const std::size_t align = alignment > 0 ? static_cast<std::size_t>(alignment) : 1;
    if (align <= kHeader && size <= kMaxPooled) {
        const std::size_t c = size > kStep ? (size + kStep - 1) / kStep : 1;  // room for the free link
        if (!t_free[c] && !refill(c)) return nullptr;
        FreeBlock* f = t_free[c];
        t_free[c] = f->next;
        return f;
    }
    auto* base = static_cast<unsigned char*>(std::malloc(size + align + kHeader));
    if (!base) return nullptr;
    auto at = reinterpret_cast<std::uintptr_t>(base) + kHeader;
    at = (at + align - 1) / align * align;
    auto* payload = reinterpret_cast<unsigned char*>(at);
    *reinterpret_cast<Header*>(payload - kHeader) = {base, kBig};
    return payload;
}

void pooledFree(void* p) {
    if (!p) return;
    auto* payload = static_cast<unsigned char*>(p);
    const Header h = *reinterpret_cast<Header*>(payload - kHeader);
    if (h.sizeClass == kBig) return std::free(h.base);
    auto* f = reinterpret_cast<FreeBlock*>(payload);
    f->next = t_free[h.sizeClass];
    t_free[h.sizeClass] = f;
}

const bool installed = [] {
    btAlignedAllocSetCustomAligned(pooledAlloc, pooledFree);
    return true;
}();
#endif

}  // namespace
