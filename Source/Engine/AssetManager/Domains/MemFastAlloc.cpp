/*
 * Copies a blob into a main-heap block owned by an allocator object that itself lives in that
 * heap, from Create through Allocate to Release.
 */
#include "Source/Engine/AssetManager/Domains/MemFastAlloc.h"

#include "Source/Engine/Memory/GlobalHeap.h"

#include <cstring>
#include <new>

namespace Domains {

MemFastAlloc* MemFastAlloc::Create() {
    void* block = Memory::AllocGlobalHeap(sizeof(MemFastAlloc), Memory::GlobalHeapMain, eMemMgrTag_FastMemAssets, false);
    return block ? new (block) MemFastAlloc() : nullptr;
}

bool MemFastAlloc::Allocate(void* from, int bytes) {
    // An empty blob succeeds without taking a block.
    if (bytes <= 0) return true;
    data = Memory::AllocGlobalHeap(static_cast<unsigned long>(bytes), Memory::GlobalHeapMain, eMemMgrTag_FastMemAssets, false);
    if (!data) return false;
    std::memcpy(data, from, static_cast<size_t>(bytes));
    size = bytes;
    return true;
}

void MemFastAlloc::Release() {
    // The copy is freed first, while the data member can still be read; the object is gone once
    // this method returns.
    Memory::FreeGlobalHeap(data, Memory::GlobalHeapMain);
    this->~MemFastAlloc();
    Memory::FreeGlobalHeap(this, Memory::GlobalHeapMain);
}

} // namespace Domains
