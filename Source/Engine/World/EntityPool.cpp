#include "Source/Engine/World/EntityPool.h"

#include "Source/Engine/Memory/GlobalHeap.h"

namespace Memory {

// The main heap serves requests of at most 48 bytes from its fixed-block pools and the rest from
// the arenas, 16-byte aligned, with its out-of-memory reports.
AbstractAllocator aaEntityPool = {
    [](AbstractAllocator*, unsigned long size, eMemMgrTag tag) { return size ? AllocGlobalHeap(size, GlobalHeapMain, 16, tag, false) : nullptr; },
    [](AbstractAllocator*, void* block, unsigned long) { FreeGlobalHeap(block, GlobalHeapMain); },
};

} // namespace Memory
