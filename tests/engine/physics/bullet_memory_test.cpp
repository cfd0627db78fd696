/*
 * Stresses Bullet's aligned allocator with the engine's memory functions installed, through rounds
 * of allocating, filling, freeing and reusing blocks. Each live block carries a known fill byte,
 * and ExpectIntact checks alignment, contents and overlap after each round.
 */
#include <gtest/gtest.h>

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "engine/physics/bullet_memory.hpp"

namespace {
struct Block {
    unsigned char* p;
    std::size_t size;
    int alignment;
    unsigned char fill;
};

// Every block keeps what was written into it until it is freed, and none overlaps another.
void ExpectIntact(const std::vector<Block>& blocks) {
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> spans;
    for (const Block& b : blocks) {
        SCOPED_TRACE(b.size);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.p) % static_cast<std::uintptr_t>(b.alignment), 0u);
        EXPECT_TRUE(std::all_of(b.p, b.p + b.size, [&](unsigned char c) { return c == b.fill; }));
        spans.emplace_back(reinterpret_cast<std::uintptr_t>(b.p), reinterpret_cast<std::uintptr_t>(b.p) + b.size);
    }
    // Once the spans are sorted by start address, comparing neighbours is enough to find any
    // overlap.
    std::sort(spans.begin(), spans.end());
    for (std::size_t i = 1; i < spans.size(); ++i) EXPECT_LE(spans[i - 1].second, spans[i].first);
}
}  // namespace

TEST(BulletMemory, BlocksOfEverySizeAndAlignmentStayApartAlignedAndIntactThroughReuse) {
    // A block made before the pools were installed is freed after.
    void* before = btAlignedAlloc(56, 16);
    engine::InstallBulletMemory();
    // Installing twice must leave the allocator working.
    engine::InstallBulletMemory();
    btAlignedFree(before);

    const std::size_t sizes[] = {1, 8, 56, 63, 64, 65, 88, 128, 129, 376, 4096, 70000};
    const int alignments[] = {1, 4, 16, 64, 128};
    // The fixed seed repeats the same sizes and alignments on each run.
    std::mt19937 random(7);
    std::vector<Block> live;
    unsigned char fill = 1;
    for (int round = 0; round < 40; ++round) {
        for (int i = 0; i < 300; ++i) {
            const std::size_t size = sizes[random() % std::size(sizes)];
            const int alignment = alignments[random() % std::size(alignments)];
            auto* p = static_cast<unsigned char*>(btAlignedAlloc(size, alignment));
            ASSERT_NE(p, nullptr);
            std::memset(p, fill, size);
            live.push_back({p, size, alignment, fill});
            // Runs from 1 to 250 and back to 1 (250 % 250 + 1), so it is never 0 and zeroed memory
            // shows up as damage.
            fill = static_cast<unsigned char>(fill % 250 + 1);
        }
        // Free about half, in no order, so that later rounds take freed slots again.
        std::shuffle(live.begin(), live.end(), random);
        // The first round frees 150 of 300 and the second 225 of 450, so the live set levels off
        // near 300 blocks.
        for (std::size_t k = live.size() / 2; k > 0; --k) {
            btAlignedFree(live.back().p);
            live.pop_back();
        }
        ExpectIntact(live);
    }
    for (const Block& b : live) btAlignedFree(b.p);
    btAlignedFree(nullptr);
}
