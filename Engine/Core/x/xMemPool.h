#pragma once
// A free-list pool of fixed-size elements laid out in caller-given buffers. Each element holds a
// link word at NextOffset that chains it into the free list (and, when kept, the used list). Under
// the address sanitizer free elements are poisoned: elements are taken with xMemPoolTake.

#include <cstdint>

struct xMemPool;

/// Called for each element as it joins the pool.
using xMemPoolInitCB = void (*)(xMemPool* pool, void* element);

struct xMemPool {
    void* FreeList;        ///< first free element
    uint16_t NextOffset;   ///< byte offset of the link word inside an element
    uint16_t Flags;        ///< bit 0: the pool also keeps a used list
    void* UsedList;        ///< first element in use
    xMemPoolInitCB InitCB; ///< may be null
    void* Buffer;
    uint16_t Size;         ///< element size in bytes
    uint16_t NumRealloc;
    uint32_t Total;        ///< elements added
};

/// The pool keeps a list of the elements in use.
constexpr uint16_t kMemPoolKeepUsedList = 0x1;

/// Chains count elements laid out Size bytes apart from buffer onto the front of the free list, in
/// address order; a count of 0 adds nothing.
void xMemPoolAddElements(xMemPool* pool, void* buffer, unsigned int count);
/// The first free element, moved onto the used list when the pool keeps one; null when none is free.
void* xMemPoolTake(xMemPool* pool);
/// Unlinks the element from the used list (when kept) and pushes it onto the free list; null does nothing.
void xMemPoolFree(xMemPool* pool, void* element);
