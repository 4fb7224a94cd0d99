#pragma once

#include "Source/Engine/Memory/FixedAllocator.h"
#include "Source/Engine/Memory/GlobalHeap.h"

namespace Memory {

/// The four fixed-block pools of the Main heap: blocks of 4, 16, 32 and 48 bytes.
class PoolManager {
public:
    static constexpr int kPoolCount = 4;
    static constexpr int kBlockSizes[kPoolCount] = {4, 16, 32, 48};
    static constexpr int kBufferBytes[kPoolCount] = {0x3000, 0x18000, 0x28000, 0x60000};

    PoolManager(MemTracker* tracker, PhysicalMemoryPool pool) { Create(tracker, pool); }
    ~PoolManager() { Release(); }

    /// Creates the four buffers and allocators from the arena heaps.
    void Create(MemTracker* tracker, PhysicalMemoryPool pool);
    /// Returns the allocator objects and buffers to the arena heaps (allocators 3 to 0, then buffers).
    void Release();
    /// A block from the smallest pool that has one and whose blocks hold `size`; null when size is 0,
    /// above 48, or every such pool is exhausted.
    void* Alloc(unsigned long size, eMemMgrTag tag);
    /// Returns the block to the pool whose buffer holds it; false (and nothing done) for other blocks.
    bool Free(void* block);
    /// blockSize of the pool whose buffer holds the block, 0 when none does.
    int GetMemorySize(const void* block) const;

    unsigned char* fixedBuffer[kPoolCount];
    void* debugBuffer[kPoolCount];
    FixedAllocator* falloc[kPoolCount];
    MemTracker* memTracker;

private:
    // The buffer ranges outlive the allocators: a block freed by a late static destructor after the
    // pools were released is recognised and dropped instead of reaching the arena heap.
    const unsigned char* rangeStart_[kPoolCount];
    const unsigned char* rangeEnd_[kPoolCount];
};

/// The Main heap's pools: created during static initialisation, null before that.
extern PoolManager* globalHeapBlockAllocatorMain;

} // namespace Memory
