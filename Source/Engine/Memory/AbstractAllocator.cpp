/*
 * Binds four allocation disciplines to one pair of callbacks, so code holding an AbstractAllocator
 * pointer need not know which memory it draws from. The lambdas capture nothing, which lets them
 * convert to plain function pointers.
 */
#include "Source/Engine/Memory/AbstractAllocator.h"

#include "Source/Engine/Memory/FrameAllocator.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Memory/ThreadStack.h"

namespace Memory {

AbstractAllocator aaGlobalHeap = {
    [](AbstractAllocator*, unsigned long size, eMemMgrTag tag) { return AllocGlobalHeap(size, GlobalHeapMain, 16, tag, false); },
    [](AbstractAllocator*, void* block, unsigned long) { FreeGlobalHeap(block, GlobalHeapMain); },
};

// Freeing passes on only the size and ignores the block, so the caller must give back the size it
// allocated.
AbstractAllocator aaThreadStack = {
    [](AbstractAllocator*, unsigned long size, eMemMgrTag) { return ThreadStackAlloc(size); },
    [](AbstractAllocator*, void*, unsigned long size) { ThreadStackFree(size); },
};

AbstractAllocator aaUpdateFrame = {
    [](AbstractAllocator*, unsigned long size, eMemMgrTag) { return updateFrameAllocator.Alloc(size); },
    [](AbstractAllocator*, void*, unsigned long) {},
};

AbstractAllocator aaRenderFrame = {
    [](AbstractAllocator*, unsigned long size, eMemMgrTag) { return renderFrameAllocator.Alloc128(size); },
    [](AbstractAllocator*, void*, unsigned long) {},
};

} // namespace Memory
