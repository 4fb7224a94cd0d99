#pragma once

#include "Source/Engine/Memory/MemTag.h"

namespace Memory {

/// An allocation discipline as a pair of callbacks.
struct AbstractAllocator {
    void* (*allocCB)(AbstractAllocator* allocator, unsigned long size, eMemMgrTag tag);
    void (*freeCB)(AbstractAllocator* allocator, void* block, unsigned long size);
};

/// Main heap, alignment 16.
extern AbstractAllocator aaGlobalHeap;
/// The calling thread's stack arena.
extern AbstractAllocator aaThreadStack;
/// The update frame arena (freeing does nothing).
extern AbstractAllocator aaUpdateFrame;
/// The render frame arena (freeing does nothing).
extern AbstractAllocator aaRenderFrame;

} // namespace Memory
