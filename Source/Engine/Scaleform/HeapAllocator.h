#pragma once
// The movie kit's allocator: small requests from eight fixed-block pools carved out of physical
// memory once, requests of exactly 8184 bytes (the kit's large chunks) from an optional extended
// pool in relocatable asset memory, everything else from a global heap under the movie tag.

#include "Platform/UIMovie/GAllocator.h"
#include "Source/Engine/Memory/FixedAllocator.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/System/CriticalSection.h"

namespace Domains {
struct MemHandle;
}

namespace Scaleform {

class HeapAllocator final : public GAllocator {
public:
    static constexpr int kPoolCount = 8;
    /// The request sizes the pools serve, ascending; a request takes the first pool it fits.
    static constexpr unsigned long kPoolBlockSizes[kPoolCount] = {4, 8, 16, 44, 60, 132, 264, 520};
    static constexpr int kPoolBlockCounts[kPoolCount] = {3072, 3072, 4096, 10240, 5120, 9216, 3072, 2048};
    /// The extended pool's block size, and what it is carved from.
    static constexpr unsigned long kExtendedBlockSize = 8184;
    static constexpr int kExtendedPoolBytes = 0xA00000;

    HeapAllocator() = default;
    ~HeapAllocator() override = default;

    /// The global heap and tag of the general requests; before Create.
    void SetHeap(Memory::GlobalHeapEnum heap, eMemMgrTag tag);
    /// Carves the pools out of physical memory; a pool whose memory cannot be had stays empty.
    void Create();
    /// Gives the pools back; the extended pool must have been switched off first.
    void Destroy();
    void LockHeap() { heapLock.Enter(); }
    void UnlockHeap() { heapLock.Leave(); }

    void* Alloc(size_t size) override;
    /// Pool blocks go back to their pool, heap blocks to the heap that holds them; a pointer that
    /// is neither is refused with a message.
    void Free(void* block) override;
    void* Realloc(void* block, size_t size) override;

    /// Blocks of the extended pool now handed out: it may be switched off only at 0.
    int ExtendedBlocksLive() const { return extendedLive; }
    /// The pool holding the block (−1: none).
    int PoolOf(const void* block) const;

    unsigned char* fixedBuffer[kPoolCount] = {};
    unsigned char* debugBuffer[kPoolCount] = {};
    Memory::FixedAllocator* falloc[kPoolCount] = {};
    Memory::MemTracker* memTracker = nullptr;
    Memory::GlobalHeapEnum mHeap = Memory::GlobalHeapMain;
    eMemMgrTag mTag = eMemMgrTag_Scaleform;
    bool mSpam = false;
    /// The extended pool, switched on and off by the movie script layer; null while off.
    Memory::FixedAllocator* staticAllocator = nullptr;
    Domains::MemHandle* staticAllocatorHandle = nullptr;
    System::CriticalSection heapLock{};

private:
    bool InExtendedPool(const void* block) const { return staticAllocator && staticAllocator->Contains(block); }
    /// The Part size of the pool or extended block holding `block`; 0 for a heap block.
    unsigned long PooledSize(const void* block) const;
    Memory::PhysicalMemoryPool PhysicalPool() const;

    int extendedLive = 0;
};

} // namespace Scaleform
