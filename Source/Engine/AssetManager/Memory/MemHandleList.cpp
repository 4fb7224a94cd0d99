/*
 * Hands out handle slots from a chain of heap blocks, each a header with its slots behind it in
 * the same allocation. A grab takes the first block with room and a return finds the block by
 * address range, so handles never move while in use.
 */
#include "Source/Engine/AssetManager/Memory/MemHandleList.h"

#include "Source/Engine/Memory/GlobalHeap.h"

#include <new>

namespace Domains {

MemHandle* MemHandleList::GrabUserHandle() {
    BlockOfHandles* last = nullptr;
    for (BlockOfHandles* b = blockHead; b; b = b->Next()) {
        if (b->handleList.size < b->handleList.maxBlocks) return b->handleList.Alloc();
        last = b;
    }
    const unsigned long bytes = kBlockOfHandlesBytes + kMemHandleBytes * static_cast<unsigned long>(numHandlesPerBlock);
    void* block = Memory::AllocGlobalHeap(bytes, Memory::GlobalHeapMain, eMemMgrTag_AssetManager, false);
    if (!block) return nullptr;
    auto* b = new (block) BlockOfHandles();
    // The slots start at b + 1, the first byte after the header.
    b->handleList.SetPool(b + 1, kMemHandleBytes, numHandlesPerBlock);
    b->next.Set(nullptr);
    if (last) {
        // New blocks join at the tail, so older blocks are filled up first.
        last->next.Set(b);
    } else {
        blockHead = b;
    }
    return b->handleList.Alloc();
}

void MemHandleList::ReturnHandle(MemHandle* h) {
    for (BlockOfHandles* b = blockHead; b; b = b->Next()) {
        if (!b->Holds(h)) continue;
        b->handleList.FreeBlock(h);
        if (b->handleList.size == 0) FreeEmptyHandleListBlocks();
        return;
    }
}

void MemHandleList::FreeEmptyHandleListBlocks() {
    BlockOfHandles* kept = nullptr;
    for (BlockOfHandles* b = blockHead; b;) {
        // The link is read before the block is freed, and kept trails behind as the last surviving
        // block to relink from.
        BlockOfHandles* next = b->Next();
        if (b->handleList.size != 0) {
            kept = b;
        } else {
            if (kept) {
                kept->next.Set(next);
            } else {
                blockHead = next;
            }
            Memory::FreeGlobalHeap(b, Memory::GlobalHeapMain);
        }
        b = next;
    }
}

void MemHandleList::FreeAll() {
    while (BlockOfHandles* b = blockHead) {
        blockHead = b->Next();
        Memory::FreeGlobalHeap(b, Memory::GlobalHeapMain);
    }
}

} // namespace Domains
