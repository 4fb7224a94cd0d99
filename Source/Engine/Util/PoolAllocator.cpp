#include "Source/Engine/Util/PoolAllocator.h"

namespace Util {

void PoolAllocatorBase::SetPool(void* pool, int bytesPerBlock, int count) {
    buffer = static_cast<unsigned char*>(pool);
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

void PoolAllocatorBase::Chain() {
    for (int i = 0; i < maxBlocks; ++i) {
        void* next = i + 1 < maxBlocks ? buffer + (i + 1) * blockSize : nullptr;
        *reinterpret_cast<void**>(buffer + i * blockSize) = next;
    }
    top = buffer;
}

void* PoolAllocatorBase::AllocBlock() {
    void* block = top;
    top = *static_cast<void**>(block);
    ++size;
    return block;
}

} // namespace Util
