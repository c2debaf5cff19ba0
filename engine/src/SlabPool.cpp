#include "SlabPool.h"

#include <new>

namespace engine {

namespace {

constexpr std::align_val_t kSlabAlignment{SlabPool::kLineBytes};

} // namespace

SlabPool::SlabPool(size_t grain) : m_grain(grain < kMinGrain ? kMinGrain : (grain > kLineBytes ? kLineBytes : grain))
{
}

void* SlabPool::allocate(size_t size)
{
    if (size == 0)
        size = 1;
    if (size > kLargest)
        return ::operator new(size);
    const size_t sizeClass = (size + m_grain - 1) / m_grain;
    const size_t rounded = sizeClass * m_grain;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (FreeBlock* block = m_free[sizeClass]) {
        m_free[sizeClass] = block->next;
        return block;
    }
    if (static_cast<size_t>(m_end - m_cursor) < rounded) {
        // The tail of the old slab is left unused: at most kLargest bytes per slab.
        char* slab = static_cast<char*>(::operator new(kSlabBytes, kSlabAlignment));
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
    const size_t sizeClass = (size + m_grain - 1) / m_grain;
    std::lock_guard<std::mutex> lock(m_mutex);
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = m_free[sizeClass];
    m_free[sizeClass] = freed;
}

} // namespace engine
