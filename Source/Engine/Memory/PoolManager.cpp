/*
 * Serves small requests of the Main heap from four pools of equal blocks. Create takes each pool's
 * buffer and allocator object from physical memory and records the buffer's address range. Alloc
 * picks a pool by size, while Free and GetMemorySize find it by address alone.
 */
#include "Source/Engine/Memory/PoolManager.h"

#include <new>

namespace Memory {

void PoolManager::Create(MemTracker* tracker, PhysicalMemoryPool pool) {
    memTracker = tracker;
    for (int i = 0; i < kPoolCount; ++i) {
        fixedBuffer[i] = static_cast<unsigned char*>(AllocPhysicalMemory(kBufferBytes[i], 16, pool));
        debugBuffer[i] = nullptr;
    }
    for (int i = 0; i < kPoolCount; ++i) {
        void* object = AllocPhysicalMemory(sizeof(FixedAllocator), 16, pool);
        falloc[i] = nullptr;
        rangeStart_[i] = rangeEnd_[i] = nullptr;
        // A null falloc makes Alloc pass this pool over, and a range from null to null holds no
        // address for Free or GetMemorySize to match.
        if (!object || !fixedBuffer[i]) continue; // reported by the arena; the pool stays empty
        falloc[i] = new (object) FixedAllocator(kBufferBytes[i], kBlockSizes[i], fixedBuffer[i], nullptr, tracker, true);
        rangeStart_[i] = falloc[i]->bufferStart;
        rangeEnd_[i] = falloc[i]->bufferEnd;
    }
}

void PoolManager::Release() {
    for (int i = kPoolCount - 1; i >= 0; --i) {
        if (!falloc[i]) continue;
        // The object was built by placement new, so its destructor is called by hand before the
        // memory goes back.
        falloc[i]->~FixedAllocator();
        FreePhysicalMemory(falloc[i], sizeof(FixedAllocator), PHYS_MEM_MAIN);
        falloc[i] = nullptr;
    }
    for (int i = kPoolCount - 1; i >= 0; --i) {
        if (fixedBuffer[i]) FreePhysicalMemory(fixedBuffer[i], kBufferBytes[i], PHYS_MEM_MAIN);
    }
}

void* PoolManager::Alloc(unsigned long size, eMemMgrTag tag) {
    if (size == 0) return nullptr;
    for (int i = 0; i < kPoolCount; ++i) {
        // A request of 20 bytes skips the 4 and 16-byte pools, tries the 32-byte one and falls
        // back to 48 when that is exhausted.
        if (size > static_cast<unsigned long>(kBlockSizes[i]) || !falloc[i]) continue;
        if (void* block = falloc[i]->Alloc(static_cast<int>(size), tag)) return block;
    }
    return nullptr;
}

bool PoolManager::Free(void* block) {
    for (int i = 0; i < kPoolCount; ++i) {
        if (block >= rangeStart_[i] && block < rangeEnd_[i]) {
            if (falloc[i]) falloc[i]->Free(block);
            return true;
        }
    }
    return false;
}

int PoolManager::GetMemorySize(const void* block) const {
    for (int i = 0; i < kPoolCount; ++i)
        if (block >= rangeStart_[i] && block < rangeEnd_[i]) return kBlockSizes[i];
    return 0;
}

} // namespace Memory
