// A heap for the engine's many small objects of one family (scene nodes, actions): blocks are cut
// from 2 MB slabs (one huge page each where the kernel allows) in the order they are asked for,
// and freed blocks go to a free list per size class (multiples of the pool's grain up to 512 bytes)
// for reuse. A scene built node after node therefore lies in memory in about the order the frame
// walks it, and apart from the other objects made alongside it, so a big tree's frame streams
// through far fewer cache lines and pages than one scattered over the general heap. Slabs are
// aligned to their size; with a grain of 64 every block starts a cache line, so an object's first
// 64 bytes are exactly one line. Larger blocks go to the general heap. After many frees (a scene
// torn down) a free list is put in address order before it is used again, so the next scene built
// also lies in memory in the order it is made.
//
// Slabs go back only when the pool itself goes, so a block must not outlive its pool. The engine's
// own pools (Node's, Action's) are made once and never destroyed, so their objects may be freed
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
    static constexpr size_t kSlabBytes = 2 * 1024 * 1024;

    // `grain` is 16 or a larger power of two up to kLineBytes.
    explicit SlabPool(size_t grain = 16);
    ~SlabPool();
    SlabPool(const SlabPool&) = delete;
    SlabPool& operator=(const SlabPool&) = delete;

    void* allocate(size_t size);
    // `size` must be the size given to allocate (what a sized operator delete receives).
    void deallocate(void* block, size_t size);

private:
    static constexpr size_t kLargest = 512;
    static constexpr size_t kMinGrain = 16;

    struct FreeBlock {
        FreeBlock* next;
    };
    struct FreeList {
        FreeBlock* head = nullptr;
        size_t length = 0;
        size_t unsorted = 0; // blocks pushed since the list was last put in address order
    };

    // The free list a block of `size` bytes (1 ... kLargest) goes to: its size in grains.
    size_t sizeClassOf(size_t size) const { return (size + m_grain - 1) / m_grain; }
    static void sortByAddress(FreeList& list);

    std::mutex m_mutex;
    const size_t m_grain;
    std::array<FreeList, kLargest / kMinGrain + 1> m_free{}; // by size class
    char* m_cursor = nullptr; // the unused rest of the newest slab, up to m_end
    char* m_end = nullptr;
    std::vector<char*> m_slabs; // owned; freed with the pool
};

} // namespace engine
