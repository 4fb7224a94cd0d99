/*
 * Threads its lists through the elements themselves, so the pool needs no extra storage for them.
 * xMemPoolAddElements builds the free list over a caller's buffer, xMemPoolTake pops its head and
 * xMemPoolFree pushes an element back, so the last one freed is the first reused. An element has a
 * single link word and can therefore be in one list at a time.
 */
#include "Engine/Core/x/xMemPool.h"

#include "Platform/Console/Memory/Poison.h"

#include <cstring>

namespace {

// Link words sit at any byte offset an element layout chooses, so they are read and written bytewise.
void* LinkOf(const xMemPool* pool, void* element) {
    void* next;
    std::memcpy(&next, static_cast<unsigned char*>(element) + pool->NextOffset, sizeof next);
    return next;
}

void SetLink(const xMemPool* pool, void* element, void* next) {
    std::memcpy(static_cast<unsigned char*>(element) + pool->NextOffset, &next, sizeof next);
}

} // namespace

void xMemPoolAddElements(xMemPool* pool, void* buffer, unsigned int count) {
    if (count == 0 || !buffer) return;
    auto* element = static_cast<unsigned char*>(buffer);
    for (unsigned int i = 0; i + 1 < count; ++i, element += pool->Size) {
        SetLink(pool, element, element + pool->Size);
        if (pool->InitCB) pool->InitCB(pool, element);
    }
    // The last element links to the old free list, which keeps earlier free elements reachable.
    SetLink(pool, element, pool->FreeList);
    if (pool->InitCB) pool->InitCB(pool, element);
    Console::PoisonMemory(buffer, static_cast<size_t>(pool->Size) * count);
    pool->FreeList = buffer;
    pool->Total += count;
}

void* xMemPoolTake(xMemPool* pool) {
    void* element = pool->FreeList;
    if (!element) return nullptr;
    // Unpoisoning comes before the link is read, and the free link is read before the used list
    // overwrites the same word.
    Console::UnpoisonMemory(element, pool->Size);
    pool->FreeList = LinkOf(pool, element);
    if (pool->Flags & kMemPoolKeepUsedList) {
        SetLink(pool, element, pool->UsedList);
        pool->UsedList = element;
    }
    return element;
}

void xMemPoolFree(xMemPool* pool, void* element) {
    if (!element) return;
    if (pool->Flags & kMemPoolKeepUsedList) {
        void* previous = nullptr;
        // The list is singly linked: unlinking needs the predecessor, hence a walk from the head.
        for (void* used = pool->UsedList; used; previous = used, used = LinkOf(pool, used)) {
            if (used != element) continue;
            if (previous) {
                SetLink(pool, previous, LinkOf(pool, used));
            } else {
                pool->UsedList = LinkOf(pool, used);
            }
            break;
        }
    }
    SetLink(pool, element, pool->FreeList);
    Console::PoisonMemory(element, pool->Size);
    pool->FreeList = element;
}
