#include "Source/Engine/AssetManager/Memory/MemHandleList.h"

#include "Source/Engine/Memory/GlobalHeap.h"

#include <new>

namespace Domains {

MemHandle* MemHandleList::GrabUserHandle() {
    BlockOfHandles** tail = &blockHead;
    for (BlockOfHandles* b = blockHead; b; b = b->next) {
        if (b->handleList.size < b->handleList.maxBlocks) return b->handleList.Alloc();
        tail = &b->next;
    }
    const unsigned long bytes = sizeof(BlockOfHandles) + kMemHandleBytes * static_cast<unsigned long>(numHandlesPerBlock);
    void* block = Memory::AllocGlobalHeap(bytes, Memory::GlobalHeapMain, eMemMgrTag_AssetManager, false);
    if (!block) return nullptr;
    auto* b = new (block) BlockOfHandles();
    b->handleList.SetPool(b + 1, kMemHandleBytes, numHandlesPerBlock);
    b->next = nullptr;
    *tail = b;
    return b->handleList.Alloc();
}

void MemHandleList::ReturnHandle(MemHandle* h) {
    for (BlockOfHandles* b = blockHead; b; b = b->next) {
        if (!b->Holds(h)) continue;
        // Push the slot back on the block's free-slot stack.
        *reinterpret_cast<void**>(h) = b->handleList.top;
        b->handleList.top = h;
        if (--b->handleList.size == 0) FreeEmptyHandleListBlocks();
        return;
    }
}

void MemHandleList::FreeEmptyHandleListBlocks() {
    for (BlockOfHandles** link = &blockHead; *link;) {
        BlockOfHandles* b = *link;
        if (b->handleList.size != 0) {
            link = &b->next;
            continue;
        }
        *link = b->next;
        Memory::FreeGlobalHeap(b, Memory::GlobalHeapMain);
    }
}

void MemHandleList::FreeAll() {
    while (BlockOfHandles* b = blockHead) {
        blockHead = b->next;
        Memory::FreeGlobalHeap(b, Memory::GlobalHeapMain);
    }
}

} // namespace Domains
