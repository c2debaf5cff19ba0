#include "SlabPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <vector>

namespace engine::test {
namespace {

std::vector<char*> allocateMany(SlabPool& pool, size_t count, size_t size)
{
    std::vector<char*> blocks;
    for (size_t i = 0; i < count; ++i)
        blocks.push_back(static_cast<char*>(pool.allocate(size)));
    return blocks;
}

// Blocks of one size never overlap, keep what is written into them, and start on the pool's grain;
// with a grain of a cache line, every block starts a line.
TEST(SlabPool, BlocksAreDistinctAlignedAndKeepTheirContents)
{
    struct Case {
        size_t grain, size;
    };
    for (const Case& c : {Case{16, 24}, Case{16, 200}, Case{64, 192}, Case{64, 224}, Case{64, 8}}) {
        SlabPool pool(c.grain);
        const size_t rounded = (c.size + c.grain - 1) / c.grain * c.grain;
        const size_t count = SlabPool::kSlabBytes / rounded + 100; // more than one slab
        std::vector<char*> blocks = allocateMany(pool, count, c.size);
        for (size_t i = 0; i < blocks.size(); ++i) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(blocks[i]) % c.grain, 0u) << "grain " << c.grain;
            std::fill(blocks[i], blocks[i] + c.size, static_cast<char>(i));
        }
        std::vector<char*> sorted = blocks;
        std::sort(sorted.begin(), sorted.end());
        for (size_t i = 0; i + 1 < sorted.size(); ++i)
            ASSERT_GE(sorted[i + 1] - sorted[i], static_cast<std::ptrdiff_t>(c.size)) << "size " << c.size;
        for (size_t i = 0; i < blocks.size(); ++i)
            ASSERT_EQ(blocks[i][c.size - 1], static_cast<char>(i));
        for (char* block : blocks)
            pool.deallocate(block, c.size);
    }
}

// Freed blocks are reused before the slab grows. After a whole scene's worth of frees in any order,
// the blocks come back in address order, so what is built next lies in memory as it is made; a
// few frees are handed back last-freed first, as before.
TEST(SlabPool, ManyFreedBlocksComeBackInAddressOrder)
{
    SlabPool pool(64);
    std::vector<char*> blocks = allocateMany(pool, 2000, 192);
    std::vector<char*> shuffled = blocks;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    for (char* block : shuffled)
        pool.deallocate(block, 192);
    std::vector<char*> again = allocateMany(pool, 2000, 192);
    EXPECT_TRUE(std::is_sorted(again.begin(), again.end()));
    EXPECT_EQ(std::set<char*>(again.begin(), again.end()), std::set<char*>(blocks.begin(), blocks.end()));

    pool.deallocate(again[10], 192);
    pool.deallocate(again[5], 192);
    EXPECT_EQ(pool.allocate(192), again[5]);
    EXPECT_EQ(pool.allocate(192), again[10]);
    // Blocks of another size class are not handed out for this one.
    pool.deallocate(again[0], 192);
    EXPECT_NE(pool.allocate(256), again[0]);
}

} // namespace
} // namespace engine::test
