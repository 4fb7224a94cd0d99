#pragma once

#include "Platform/Console/Memory/EngineAddress.h"
#include "Platform/Console/Memory/Poison.h"
#include "Source/Engine/Memory/MemTag.h"
#include "Source/Engine/System/CriticalSection.h"

#include <cstdint>
#include <cstring>

namespace Memory {

class MemTracker;

/// Hands out blocks of one size from a given buffer; free blocks form a list threaded through their
/// first word (an engine address, so 4-byte blocks can hold it). Last freed, first handed out.
/// Under the address sanitizer free blocks, the part of a block beyond the size asked for and the
/// buffer's tail are poisoned.
class FixedAllocator {
public:
    FixedAllocator(int bufferBytes, int blockSize, void* buffer, void* debugBuffer, MemTracker* tracker, bool threadSafe);
    ~FixedAllocator() = default;

    /// Lays the free list over the buffer in address order.
    void Create(int bufferBytes, int blockSize, void* buffer, void* debugBuffer, MemTracker* tracker, bool threadSafe);
    /// A free block, or null when size is 0 or none is free. The size is not compared with blockSize.
    void* Alloc(int size, eMemMgrTag) {
        if (size == 0) return nullptr;
        if (beThreadSafe) memMutex.Enter();
        void* block = nullptr;
        if (freeList != 0) {
            block = Console::HostPointerOf(freeList);
            Console::UnpoisonMemory(block, static_cast<size_t>(blockSize));
            std::memcpy(&freeList, block, sizeof freeList);
            if (size > 0 && size < blockSize) Console::PoisonMemory(static_cast<unsigned char*>(block) + size, static_cast<size_t>(blockSize - size));
        }
        if (beThreadSafe) memMutex.Leave();
        return block;
    }
    /// Pushes a block of this allocator back onto the free list; null is ignored.
    void Free(void* block) {
        if (!block) return;
        if (beThreadSafe) memMutex.Enter();
        Console::UnpoisonMemory(block, sizeof freeList);
        std::memcpy(block, &freeList, sizeof freeList);
        Console::PoisonMemory(block, static_cast<size_t>(blockSize));
        freeList = Console::EngineAddressOf(block);
        if (beThreadSafe) memMutex.Leave();
    }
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
