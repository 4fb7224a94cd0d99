/*
 * Carves a caller-supplied buffer into equal blocks and links them into the free list that Alloc
 * and Free then pop and push.
 */
#include "Source/Engine/Memory/FixedAllocator.h"

#include "Platform/Console/Memory/EngineAddress.h"
#include "Platform/Console/Memory/Poison.h"

#include <cstring>

namespace Memory {
namespace {

void SetNext(unsigned char* block, uint32_t next) { std::memcpy(block, &next, sizeof next); }

} // namespace

FixedAllocator::FixedAllocator(int bufferBytes, int size, void* buffer, void* debugBuffer, MemTracker* tracker, bool threadSafe) {
    Create(bufferBytes, size, buffer, debugBuffer, tracker, threadSafe);
    selfDestruct = true;
}

void FixedAllocator::Create(int bufferBytes, int size, void* buffer, void*, MemTracker*, bool threadSafe) {
    blockSize = size;
    bufferStart = static_cast<unsigned char*>(buffer);
    // Division rounds down: 100 bytes in blocks of 32 give 3 blocks and an unused 4-byte tail.
    numBlocks = size > 0 ? bufferBytes / size : 0;
    bufferEnd = bufferStart + numBlocks * size;
    freeList = numBlocks > 0 ? Console::EngineAddressOf(bufferStart) : 0;
    for (int i = 0; i < numBlocks; ++i) {
        unsigned char* block = bufferStart + i * size;
        SetNext(block, i + 1 < numBlocks ? Console::EngineAddressOf(block + size) : 0);
    }
    // Poisoning must follow the linking loop, which still writes into the blocks; Alloc unpoisons
    // a block before reading its link.
    if (bufferBytes > 0) Console::PoisonMemory(bufferStart, static_cast<size_t>(bufferBytes));
    beThreadSafe = threadSafe;
    if (beThreadSafe) memMutex.Create();
}

} // namespace Memory
