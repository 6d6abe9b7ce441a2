// Bullet's small blocks are kept for reuse. A body that rests for two steps moves into
// the broadphase's tree of still bodies and back into the moving one when it moves again,
// so a crowd that stops and goes makes tree nodes come and go every frame; the broadphase
// caches one free node only. Freed blocks up to kMaxPooled bytes stay on free lists by
// size, and a steady frame takes its blocks from there. Installed when the library loads,
// before Bullet allocates anything; left out under AddressSanitizer, which checks blocks.
//
// Sizes go by powers of two, so the few lists are all in use once a level has played a
// little: a list that never ran dry before cannot be met for the first time in the middle
// of a fight (a pair's first contact makes its collision algorithm's lists, a ray's walk
// of a deeper tree a longer stack). Blocks come in pieces of at least a page (64 KB: two
// thousand of the smallest, the collision algorithms' one-entry lists of a big crowd),
// and when a list runs dry, more blocks of its size are in use at once than ever before:
// it gets as many new blocks again as it has made so far. The pools so follow what the
// scene really holds at its busiest, and a crowd's slowly rising peak is met by refills
// ever farther apart.
#include <LinearMath/btAlignedAllocator.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

#if !defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kHeader = 16;  // keeps the payload 16-byte aligned (malloc gives 16)
constexpr std::size_t kSmallest = 16;
constexpr int kLists = 9;                                        // 16, 32, ... 4096 bytes
constexpr std::size_t kMaxPooled = kSmallest << (kLists - 1);
constexpr std::uint32_t kBig = 0xffffffffu;  // not pooled: straight from malloc
constexpr std::size_t kPage = 64 * 1024;     // the least a refill takes from malloc

struct Header {
    void* base;  // what malloc returned (big blocks only)
    std::uint32_t list;
};
static_assert(sizeof(Header) <= kHeader);

struct FreeBlock {
    FreeBlock* next;
};
thread_local FreeBlock* t_free[kLists] = {};
thread_local std::size_t t_made[kLists] = {};

int listFor(std::size_t size) {
    return size <= kSmallest ? 0 : static_cast<int>(std::bit_width((size - 1) / kSmallest));
}

// New blocks on list k: as many as it has made so far, and at least a page of them.
// Pooled blocks live as long as the program, so the piece is never freed.
bool refill(int k) {
    const std::size_t block = kHeader + (kSmallest << k);
    const std::size_t n = t_made[k] > kPage / block ? t_made[k] : kPage / block;
    auto* piece = static_cast<unsigned char*>(std::malloc(n * block));
    if (!piece) return false;
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char* base = piece + i * block;
        *reinterpret_cast<Header*>(base) = {nullptr, static_cast<std::uint32_t>(k)};
        auto* f = reinterpret_cast<FreeBlock*>(base + kHeader);
        f->next = t_free[k];
        t_free[k] = f;
    }
    t_made[k] += n;
    return true;
}

void* pooledAlloc(std::size_t size, int alignment) {
    const std::size_t align = alignment > 0 ? static_cast<std::size_t>(alignment) : 1;
    if (align <= kHeader && size <= kMaxPooled) {
        const int k = listFor(size);
        if (!t_free[k] && !refill(k)) return nullptr;
        FreeBlock* f = t_free[k];
        t_free[k] = f->next;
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
    if (h.list == kBig) return std::free(h.base);
    auto* f = reinterpret_cast<FreeBlock*>(payload);
    f->next = t_free[h.list];
    t_free[h.list] = f;
}

const bool installed = [] {
    for (int k = 0; k < kLists; ++k) refill(k);  // every list in use from the start
    btAlignedAllocSetCustomAligned(pooledAlloc, pooledFree);
    return true;
}();
#endif

}  // namespace
