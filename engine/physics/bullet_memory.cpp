#include "engine/physics/bullet_memory.hpp"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define ROADSIEGE_BULLET_POOLS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ROADSIEGE_BULLET_POOLS 0
#endif
#endif
#ifndef ROADSIEGE_BULLET_POOLS
#define ROADSIEGE_BULLET_POOLS 1
#endif

namespace engine {
#if ROADSIEGE_BULLET_POOLS  // under ASan Bullet keeps its own allocator, so that ASan sees every block
namespace {
constexpr std::size_t kLine = 64;
constexpr std::size_t kChunkBytes = std::size_t{64} << 10;  // a chunk is aligned on its own size

struct SlotClass {
    std::size_t slot;
    void* free = nullptr;           // freed slots, each holding the next
    unsigned char* next = nullptr;  // room left in the newest chunk
    unsigned char* end = nullptr;
};

struct Pools {
    SlotClass classes[2] = {{kLine}, {2 * kLine}};
    std::vector<std::uintptr_t> chunks;  // every chunk's base, sorted
    std::vector<SlotClass*> owners;      // the class of each, in the same order
};

// Never destroyed: Bullet objects may be freed during static destruction.
Pools& ThePools() {
    static Pools* pools = new Pools;
    return *pools;
}

void* Take(Pools& pools, SlotClass& c) {
    if (void* p = c.free) {
        c.free = *static_cast<void**>(p);
        return p;
    }
    if (c.next == c.end) {
        auto* chunk = static_cast<unsigned char*>(std::aligned_alloc(kChunkBytes, kChunkBytes));
        if (!chunk) return nullptr;
        const auto base = reinterpret_cast<std::uintptr_t>(chunk);
        const auto at = std::lower_bound(pools.chunks.begin(), pools.chunks.end(), base);
        pools.owners.insert(pools.owners.begin() + (at - pools.chunks.begin()), &c);
        pools.chunks.insert(at, base);
        c.next = chunk;
        c.end = chunk + kChunkBytes;
    }
    void* p = c.next;
    c.next += c.slot;
    return p;
}

void* Allocate(std::size_t size, int alignment) {
    const auto align = static_cast<std::size_t>(alignment > 0 ? alignment : 1);
    Pools& pools = ThePools();
    if (align <= kLine)
        for (SlotClass& c : pools.classes)
            if (size <= c.slot) return Take(pools, c);
    // Laid out as Bullet's own allocator does (the block's malloc address just before it), so that
    // blocks made before the pools were installed are freed the same way.
    auto* real = static_cast<unsigned char*>(std::malloc(size + sizeof(void*) + align - 1));
    if (!real) return nullptr;
    const std::uintptr_t at = (reinterpret_cast<std::uintptr_t>(real) + sizeof(void*) + align - 1) & ~(std::uintptr_t{align} - 1);
    reinterpret_cast<void**>(at)[-1] = real;
    return reinterpret_cast<void*>(at);
}

void Free(void* p) {
    if (!p) return;
    Pools& pools = ThePools();
    const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(p) & ~(kChunkBytes - 1);
    const auto at = std::lower_bound(pools.chunks.begin(), pools.chunks.end(), base);
    if (at != pools.chunks.end() && *at == base) {
        SlotClass& c = *pools.owners[static_cast<std::size_t>(at - pools.chunks.begin())];
        *static_cast<void**>(p) = c.free;
        c.free = p;
        return;
    }
    std::free(static_cast<void**>(p)[-1]);
}
}  // namespace
#endif

void InstallBulletMemory() {
#if ROADSIEGE_BULLET_POOLS
    static const bool installed = [] {
        btAlignedAllocSetCustomAligned(Allocate, Free);
        return true;
    }();
    (void)installed;
#endif
}

}  // namespace engine
