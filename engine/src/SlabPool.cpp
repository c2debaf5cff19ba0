#include "SlabPool.h"

#include <algorithm>
#include <functional>
#include <new>

#include <sys/mman.h>

namespace engine {

namespace {

// Slabs are as big as a huge page and aligned to one, so that the kernel can back each slab with a
// single TLB entry: a tree of 100,000 nodes spans some 30 MB, far beyond what 4 KB pages cover.
constexpr std::align_val_t kSlabAlignment{SlabPool::kSlabBytes};

char* newSlab()
{
    char* slab = static_cast<char*>(::operator new(SlabPool::kSlabBytes, kSlabAlignment));
#ifdef MADV_HUGEPAGE
    madvise(slab, SlabPool::kSlabBytes, MADV_HUGEPAGE); // advice only: ignored where unsupported
#endif
    return slab;
}

constexpr size_t kSortAfter = 256; // frees; fewer are not worth a pass

} // namespace

SlabPool::SlabPool(size_t grain) : m_grain(std::clamp(grain, kMinGrain, kLineBytes))
{
}

SlabPool::~SlabPool()
{
    for (char* slab : m_slabs)
        ::operator delete(slab, kSlabAlignment);
}

void* SlabPool::allocate(size_t size)
{
    if (size == 0)
        size = 1;
    if (size > kLargest)
        return ::operator new(size);
    const size_t sizeClass = sizeClassOf(size);
    const size_t rounded = sizeClass * m_grain;
    std::lock_guard<std::mutex> lock(m_mutex);
    FreeList& list = m_free[sizeClass];
    if (FreeBlock* block = list.head) {
        // Sorting costs a pass over the list, so it waits until the list is mostly new frees:
        // amortised, a few steps per free.
        if (list.unsorted >= kSortAfter && list.unsorted * 2 >= list.length) {
            sortByAddress(list);
            block = list.head;
        }
        list.head = block->next;
        --list.length;
        list.unsorted = std::min(list.unsorted, list.length);
        return block;
    }
    if (static_cast<size_t>(m_end - m_cursor) < rounded) {
        // The tail of the old slab is left unused: at most kLargest bytes per slab.
        char* slab = newSlab();
        m_slabs.push_back(slab);
        m_cursor = slab;
        m_end = slab + kSlabBytes;
    }
    void* block = m_cursor;
    m_cursor += rounded;
    return block;
}

void SlabPool::deallocate(void* block, size_t size)
{
    if (!block)
        return;
    if (size == 0)
        size = 1;
    if (size > kLargest) {
        ::operator delete(block);
        return;
    }
    const size_t sizeClass = sizeClassOf(size);
    std::lock_guard<std::mutex> lock(m_mutex);
    FreeList& list = m_free[sizeClass];
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = list.head;
    list.head = freed;
    ++list.length;
    ++list.unsorted;
}

void SlabPool::sortByAddress(FreeList& list)
{
    std::vector<FreeBlock*> blocks;
    blocks.reserve(list.length);
    for (FreeBlock* block = list.head; block; block = block->next)
        blocks.push_back(block);
    std::sort(blocks.begin(), blocks.end(), std::less<FreeBlock*>());
    for (size_t i = 0; i + 1 < blocks.size(); ++i)
        blocks[i]->next = blocks[i + 1];
    blocks.back()->next = nullptr;
    list.head = blocks.front();
    list.unsorted = 0;
}

} // namespace engine
