#include "Source/Engine/Scaleform/HeapAllocator.h"

#include "Platform/Console/Memory/EngineAddress.h"
#include "Platform/Console/Memory/ExpHeap.h"
#include "Platform/Console/Memory/Poison.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Memory/MemTracker.h"
#include "Source/Engine/Memory/PoolManager.h"

#include <cstring>
#include <new>

namespace Scaleform {

namespace {

constexpr int kPoolAlignment = 16;

/// Host blocks round up to 8 bytes so that the kit's objects keep their natural alignment; the
/// counts and the routing by request size stay those of the pool table.
constexpr int HostBlockSize(unsigned long size) { return static_cast<int>((size + 7) & ~7ul); }

/// The global heap a heap block belongs to: Main's small-block pools, else the heap whose arena
/// holds it (the Secondary heap prefers MEM2).
Memory::GlobalHeapEnum HeapHolding(void* block) {
    if (Memory::globalHeapBlockAllocatorMain && Memory::globalHeapBlockAllocatorMain->GetMemorySize(block) != 0) return Memory::GlobalHeapMain;
    return MEMFindContainHeap(block) == Memory::physicalMEM2Handle ? Memory::GlobalHeapSecondary : Memory::GlobalHeapMain;
}

} // namespace

void HeapAllocator::SetHeap(Memory::GlobalHeapEnum heap, eMemMgrTag tag) {
    mHeap = heap;
    mTag = tag;
}

Memory::PhysicalMemoryPool HeapAllocator::PhysicalPool() const {
    return mHeap == Memory::GlobalHeapMain ? Memory::PHYS_MEM_MAIN : Memory::PHYS_MEM_SECONDARY;
}

void HeapAllocator::Create() {
    memTracker = Memory::GetGlobalHeapTracker(mHeap);
    const Memory::PhysicalMemoryPool pool = PhysicalPool();
    for (int i = 0; i < kPoolCount; ++i) {
        fixedBuffer[i] = static_cast<unsigned char*>(Memory::AllocPhysicalMemory(kPoolBlockCounts[i] * HostBlockSize(kPoolBlockSizes[i]), kPoolAlignment, pool));
        debugBuffer[i] = nullptr;
    }
    for (int i = 0; i < kPoolCount; ++i) {
        falloc[i] = nullptr;
        if (!fixedBuffer[i]) continue;
        void* record = Memory::AllocPhysicalMemory(sizeof(Memory::FixedAllocator), kPoolAlignment, pool);
        if (!record) continue;
        const int blockSize = HostBlockSize(kPoolBlockSizes[i]);
        falloc[i] = new (record) Memory::FixedAllocator(kPoolBlockCounts[i] * blockSize, blockSize, fixedBuffer[i], debugBuffer[i], memTracker, false);
    }
    heapLock.Create();
}

void HeapAllocator::Destroy() {
    const Memory::PhysicalMemoryPool pool = PhysicalPool();
    for (int i = kPoolCount - 1; i >= 0; --i) {
        if (!falloc[i]) continue;
        falloc[i]->~FixedAllocator();
        Memory::FreePhysicalMemory(falloc[i], sizeof(Memory::FixedAllocator), pool);
        falloc[i] = nullptr;
    }
    for (int i = kPoolCount - 1; i >= 0; --i) {
        if (fixedBuffer[i]) Memory::FreePhysicalMemory(fixedBuffer[i], kPoolBlockCounts[i] * HostBlockSize(kPoolBlockSizes[i]), pool);
        fixedBuffer[i] = nullptr;
    }
}

int HeapAllocator::PoolOf(const void* block) const {
    for (int i = 0; i < kPoolCount; ++i)
        if (falloc[i] && falloc[i]->Contains(block)) return i;
    return -1;
}

unsigned long HeapAllocator::PooledSize(const void* block) const {
    const int pool = PoolOf(block);
    if (pool >= 0) return kPoolBlockSizes[pool];
    return InExtendedPool(block) ? kExtendedBlockSize : 0;
}

void* HeapAllocator::Alloc(size_t size) {
    if (size == 0) return nullptr;
    // A request whose own pool is empty spills into the next larger one.
    for (int i = 0; i < kPoolCount; ++i) {
        if (size > kPoolBlockSizes[i] || !falloc[i]) continue;
        if (void* block = falloc[i]->Alloc(static_cast<int>(size), mTag)) return block;
    }
    if (size == kExtendedBlockSize) {
        if (staticAllocator) {
            if (void* block = staticAllocator->Alloc(static_cast<int>(size), mTag)) {
                ++extendedLive;
                return block;
            }
        }
        if (void* block = Memory::AllocGlobalHeap(size, Memory::GlobalHeapSecondary, 16, mTag, true)) return block;
    }
    return Memory::AllocGlobalHeap(size, mHeap, mTag, false);
}

void HeapAllocator::Free(void* block) {
    if (!block) return;
    const int pool = PoolOf(block);
    if (pool >= 0) {
        falloc[pool]->Free(block);
        return;
    }
    if (InExtendedPool(block)) {
        staticAllocator->Free(block);
        --extendedLive;
        return;
    }
    if (!Console::RegionContains(block)) {
        OSReport("Scaleform::HeapAllocator: block %p is none of ours; not freed\n", block);
        return;
    }
    // By where the block lies, not by its size: an 8184-byte block may have come from either heap.
    Memory::FreeGlobalHeap(block, HeapHolding(block));
}

void* HeapAllocator::Realloc(void* block, size_t size) {
    unsigned long oldSize = PooledSize(block);
    if (block && oldSize == 0 && size > kPoolBlockSizes[kPoolCount - 1]) return Memory::ReallocGlobalHeap(block, size, mHeap, mTag);
    void* fresh = Alloc(size);
    if (!block) return fresh;
    if (!fresh) return nullptr;
    if (oldSize == 0) oldSize = static_cast<unsigned long>(Memory::GetMemorySize(block));
    // The old block is copied whole, past what was asked of it (which the pools keep poisoned).
    Console::UnpoisonMemory(block, oldSize);
    std::memcpy(fresh, block, size < oldSize ? size : oldSize);
    Free(block);
    return fresh;
}

} // namespace Scaleform
