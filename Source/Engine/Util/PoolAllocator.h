#pragma once
// Fixed-size blocks handed out from a buffer in the console's memory; free blocks are chained
// through their first word. The allocator keeps the console's size (its links are 32-bit engine
// addresses, so blocks of 4 bytes can hold the chain), and records that embed it, such as a block
// of memory handles, take as much room as on the console. The caller keeps within maxBlocks.
// Under the address sanitizer free blocks are poisoned.

#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Shared/Pointer32.h"

#include <cstdint>

namespace Util {

class PoolAllocatorBase {
public:
    /// Bytes of the smallest block: room for the free chain's link.
    static constexpr int kMinBlockBytes = 4;

    /// Chains `count` blocks of `blockSize` bytes; a count of 0 stores the values and chains nothing.
    void SetPool(void* buffer, int blockSize, int count);
    /// Chains all blocks into the free list again (nothing when maxBlocks is 0).
    void Reset();
    /// The first free block.
    void* AllocBlock();
    /// Pushes a block of this pool back onto the free list.
    void FreeBlock(void* block);

    unsigned char* Buffer() const { return buffer.Get(); }
    unsigned char* Top() const { return top.Get(); }

    int32_t blockSize = 0;
    int32_t maxBlocks = 0;
    int32_t size = 0;
    Pointer32<unsigned char> buffer{};
    Pointer32<unsigned char> top{}; ///< the first free block, null when none is left

private:
    void Chain();
};

/// Bytes of the allocator on the console: three counts and two engine addresses.
constexpr int kPoolAllocatorBytes = 20;
static_assert(sizeof(PoolAllocatorBase) == kPoolAllocatorBytes);

template <typename T>
class PoolAllocator : public PoolAllocatorBase {
public:
    T* Alloc() { return reinterpret_cast<T*>(AllocBlock()); }
};

/// A pool allocator whose blocks come from the calling thread's stack arena for a scope's life.
template <typename T>
class StackPoolAllocator : public PoolAllocator<T> {
    static_assert(sizeof(T) >= PoolAllocatorBase::kMinBlockBytes);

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
