#pragma once

#include "Source/Engine/Memory/MemTag.h"
#include "Source/Engine/System/CriticalSection.h"

#include <cstdint>

namespace Memory {

class MemTracker;

/// Hands out blocks of one size from a given buffer; free blocks form a list threaded through their
/// first word (an engine address, so 4-byte blocks can hold it). Last freed, first handed out.
class FixedAllocator {
public:
    FixedAllocator(int bufferBytes, int blockSize, void* buffer, void* debugBuffer, MemTracker* tracker, bool threadSafe);
    ~FixedAllocator() = default;

    /// Lays the free list over the buffer in address order.
    void Create(int bufferBytes, int blockSize, void* buffer, void* debugBuffer, MemTracker* tracker, bool threadSafe);
    /// A free block, or null when size is 0 or none is free. The size is not compared with blockSize.
    void* Alloc(int size, eMemMgrTag tag);
    /// Pushes a block of this allocator back onto the free list; null is ignored.
    void Free(void* block);
    /// True when the address lies in [bufferStart, bufferEnd).
    bool Contains(const void* address) const {
        return static_cast<const unsigned char*>(address) >= bufferStart && static_cast<const unsigned char*>(address) < bufferEnd;
    }

    System::CriticalSection memMutex;
    uint32_t freeList; ///< engine address of the first free block, 0 when exhausted
    bool selfDestruct;
    bool beThreadSafe;
    int numBlocks;
    int blockSize;
    unsigned char* bufferStart;
    unsigned char* bufferEnd;
};

} // namespace Memory
