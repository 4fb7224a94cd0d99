#pragma once
// A growable array held as a doubly linked chain of fixed-size blocks. It grows by whole blocks, so
// appending never copies and an element never moves once placed. Each block is two allocations of
// the array's heap and tag: the block record and its element array. The record keeps the console's
// 16 bytes (its links are 32-bit engine addresses), so it takes the heap's 16-byte pool as there.

#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Shared/Pointer32.h"

#include <type_traits>

namespace Util {

template <typename T>
class BlockAllocatorArray {
    static_assert(std::is_trivially_copyable_v<T>, "elements are copied and dropped without construction");

public:
    /// A block record's link: stored as an engine address, read and written as the pointer it is.
    template <typename P>
    struct Link : Pointer32<P> {
        operator P*() const { return this->Get(); }
        Link& operator=(P* p) {
            this->Set(p);
            return *this;
        }
    };

    struct Block {
        Link<T> pool; ///< blockSize elements
        Link<Block> next;
        Link<Block> prev;
        int32_t idx; ///< 0 for the first block, 1 for every block appended after it
    };
    static_assert(sizeof(Block) == 16);

    constexpr BlockAllocatorArray(Memory::GlobalHeapEnum heapID, eMemMgrTag tag) : heap(heapID), memTag(tag) {}
    ~BlockAllocatorArray() { FreeBlocks(); }
    BlockAllocatorArray(const BlockAllocatorArray&) = delete;
    BlockAllocatorArray& operator=(const BlockAllocatorArray&) = delete;

    /// Frees every block, empties the array and makes the first block of `entries` elements;
    /// false (the array left without blocks) when that block cannot be had.
    bool Reset(int entries) {
        FreeBlocks();
        blockSize = entries;
        return AppendBlock();
    }

    /// Appends a copy of value, adding a block when all are full; false (nothing stored) when the
    /// array has no block size yet or no block can be had.
    bool PushBack(const T& value) {
        if (size == blockCount * blockSize && !AppendBlock()) return false;
        backBlock->pool[size % blockSize] = value;
        ++size;
        return true;
    }

    /// Element i (below size): walks i / blockSize blocks from the first.
    T& operator[](int i) {
        Block* block = blockPool;
        for (int b = i / blockSize; b > 0; --b) block = block->next;
        return block->pool[i % blockSize];
    }

    /// Sets the size to n. Growing adds blocks until they hold n elements and clears the new
    /// elements; shrinking drops the back blocks no longer needed, never the first.
    /// False (the size unchanged) when a needed block cannot be had.
    bool Resize(int n) {
        if (size < n) {
            while (blockCount * blockSize < n) {
                if (!AppendBlock()) return false;
            }
            for (int i = size; i < n; ++i) (*this)[i] = T{};
        } else {
            while ((blockCount - 1) * blockSize >= n && blockCount >= 2) RemoveBackBlock();
        }
        size = n;
        return true;
    }

    int blockSize = 0;
    int size = 0;
    Block* blockPool = nullptr;
    Block* backBlock = nullptr;
    int blockCount = 0;
    Memory::GlobalHeapEnum heap;
    eMemMgrTag memTag;

private:
    bool AppendBlock() {
        if (blockSize <= 0) return false;
        auto* block = static_cast<Block*>(Memory::AllocGlobalHeap(sizeof(Block), heap, memTag, false));
        if (!block) return false;
        T* elements = static_cast<T*>(Memory::AllocGlobalHeap(sizeof(T) * static_cast<unsigned long>(blockSize), heap, memTag, false));
        if (!elements) {
            Memory::FreeGlobalHeap(block, heap);
            return false;
        }
        block->pool = elements;
        block->next = nullptr;
        block->prev = backBlock;
        if (backBlock) {
            backBlock->next = block;
            block->idx = 1;
        } else {
            blockPool = block;
            block->idx = 0;
        }
        backBlock = block;
        ++blockCount;
        return true;
    }

    void RemoveBackBlock() {
        Block* old = backBlock;
        backBlock = old->prev;
        Memory::FreeGlobalHeap(old->pool, heap);
        Memory::FreeGlobalHeap(old, heap);
        backBlock->next = nullptr;
        --blockCount;
    }

    void FreeBlocks() {
        for (Block* block = blockPool; block;) {
            Block* next = block->next;
            Memory::FreeGlobalHeap(block->pool, heap);
            Memory::FreeGlobalHeap(block, heap);
            block = next;
        }
        blockPool = backBlock = nullptr;
        blockCount = 0;
        size = 0;
    }
};

} // namespace Util
