#pragma once
// Fixed-size blocks handed out from a buffer; free blocks are chained through their first word.
// The caller keeps within maxBlocks.

#include "Source/Engine/Memory/ThreadStack.h"

namespace Util {

class PoolAllocatorBase {
public:
    /// Chains `count` blocks of `blockSize` bytes; a count of 0 stores the values and chains nothing.
    void SetPool(void* buffer, int blockSize, int count);
    /// Chains all blocks into the free list again (nothing when maxBlocks is 0).
    void Reset();
    /// The first free block.
    void* AllocBlock();

    int blockSize = 0;
    int maxBlocks = 0;
    int size = 0;
    unsigned char* buffer = nullptr;
    void* top = nullptr;

private:
    void Chain();
};

template <typename T>
class PoolAllocator : public PoolAllocatorBase {
public:
    T* Alloc() { return static_cast<T*>(AllocBlock()); }
};

/// A pool allocator whose blocks come from the calling thread's stack arena for a scope's life.
template <typename T>
class StackPoolAllocator : public PoolAllocator<T> {
public:
    explicit StackPoolAllocator(int count) : bytes_(static_cast<size_t>(count) * sizeof(T)) {
        this->SetPool(count > 0 ? Memory::ThreadStackAlloc(bytes_) : nullptr, sizeof(T), count);
    }
    ~StackPoolAllocator() {
        if (bytes_ != 0) Memory::ThreadStackFree(bytes_);
    }
    StackPoolAllocator(const StackPoolAllocator&) = delete;
    StackPoolAllocator& operator=(const StackPoolAllocator&) = delete;

private:
    size_t bytes_;
};

} // namespace Util
