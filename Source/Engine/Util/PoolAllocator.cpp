/*
 * Hands out equal blocks of a caller's buffer, the most recently freed first. SetPool threads the
 * free chain through the blocks, AllocBlock pops its top and FreeBlock pushes a block back. The
 * link lies inside memory that is poisoned while free, so it is touched only while its block is
 * unpoisoned.
 */
#include "Source/Engine/Util/PoolAllocator.h"

#include "Platform/Console/Memory/Poison.h"

#include <cassert>

namespace Util {

namespace {

// The free chain's link stored in a free block's first word.
Pointer32<unsigned char>& Link(void* block) { return *static_cast<Pointer32<unsigned char>*>(block); }

} // namespace

void PoolAllocatorBase::SetPool(void* pool, int bytesPerBlock, int count) {
    assert(count == 0 || bytesPerBlock >= kMinBlockBytes);
    buffer.Set(static_cast<unsigned char*>(pool));
    blockSize = bytesPerBlock;
    maxBlocks = count;
    size = 0;
    if (count == 0) return;
    Chain();
}

void PoolAllocatorBase::Reset() {
    if (maxBlocks == 0) return;
    Chain();
}

// Three blocks of 8 bytes are linked 0 to 8, 8 to 16 and 16 to null. Unpoisoning comes first
// because Reset meets blocks that are still poisoned.
void PoolAllocatorBase::Chain() {
    unsigned char* first = Buffer();
    const auto bytes = static_cast<size_t>(maxBlocks) * static_cast<size_t>(blockSize);
    Console::UnpoisonMemory(first, bytes);
    for (int i = 0; i < maxBlocks; ++i) Link(first + i * blockSize).Set(i + 1 < maxBlocks ? first + (i + 1) * blockSize : nullptr);
    Console::PoisonMemory(first, bytes);
    top.Set(first);
}

void* PoolAllocatorBase::AllocBlock() {
    unsigned char* block = Top();
    assert(block);
    Console::UnpoisonMemory(block, static_cast<size_t>(blockSize));
    top = Link(block);
    ++size;
    return block;
}

void PoolAllocatorBase::FreeBlock(void* block) {
    assert(size > 0);
    Link(block).Set(Top());
    Console::PoisonMemory(block, static_cast<size_t>(blockSize));
    top.Set(static_cast<unsigned char*>(block));
    --size;
}

} // namespace Util
