// A heap for the engine's many small objects of one family (scene nodes, actions): blocks are cut
// from 2 MB slabs (one huge page each where the kernel allows) in the order they are asked for, and freed blocks go to a free list per size
// class (multiples of the pool's grain up to 512 bytes) for reuse. A scene built node after node
// therefore lies in memory in about the order the frame walks it, and apart from the other objects
// made alongside it, so a big tree's frame streams through far fewer cache lines than one
// scattered over the general heap. Slabs start on a cache line; with a grain of 64 every block
// does, so an object's first 64 bytes are exactly one line. Larger blocks go to the general heap.
// After many frees (a scene torn down) a free list is put in address order before it is used
// again, so the next scene built also lies in memory in the order it is made.
//
// Slabs go back only when the pool itself goes, so a block must not outlive its pool. The engine's
// own pools are made once and never destroyed (see their users), so their objects may be freed
// during static destruction. Any thread may allocate and free: a mutex guards the lists, and the
// frame path does not allocate.
#pragma once

#include <array>
#include <cstddef>
#include <mutex>
#include <vector>

namespace engine {

class SlabPool {
public:
    static constexpr size_t kLineBytes = 64;

    // `grain` is 16 or a larger power of two up to kLineBytes.
    explicit SlabPool(size_t grain = 16);
    ~SlabPool();
    SlabPool(const SlabPool&) = delete;
    SlabPool& operator=(const SlabPool&) = delete;

    void* allocate(size_t size);
    // `size` must be the size given to allocate (what a sized operator delete receives).
    void deallocate(void* block, size_t size);

    static constexpr size_t kSlabBytes = 2 * 1024 * 1024;

private:
    static constexpr size_t kLargest = 512;
    static constexpr size_t kMinGrain = 16;

    struct FreeBlock {
        FreeBlock* next;
    };

    std::mutex m_mutex;
    const size_t m_grain;
    struct FreeList {
        FreeBlock* head = nullptr;
        size_t length = 0;
        size_t unsorted = 0; // blocks pushed since the list was last put in address order
    };

    static void sortByAddress(FreeList& list);

    std::array<FreeList, kLargest / kMinGrain + 1> m_free{}; // by size in grains
    char* m_cursor = nullptr;
    char* m_end = nullptr;
    std::vector<char*> m_slabs; // owned; freed with the pool
};

} // namespace engine
