#include "Source/Engine/Memory/FrameAllocator.h"

#include "Platform/Console/Memory/Poison.h"
#include "Source/Engine/Memory/GlobalHeap.h"

#include <cstdint>

namespace Memory {

SingleBufferAllocator updateFrameAllocator;
SingleBufferAllocator renderFrameAllocator;

namespace {

void* updateFrameMem = nullptr;
void* renderFrameMem = nullptr;

constexpr size_t RoundUp(size_t v, size_t a) { return (v + a - 1) & ~(a - 1); }

unsigned char* AlignPointer(void* p, size_t a) {
    return p ? reinterpret_cast<unsigned char*>(RoundUp(reinterpret_cast<uintptr_t>(p), a)) : nullptr;
}

// `size` rounded to `granule` at offset `start` of the arena; null (pos unchanged) when it does not fit.
void* Take(SingleBufferAllocator& a, size_t start, size_t size, size_t granule) {
    // A size beyond the arena is refused before rounding, which would wrap it to a small one.
    if (size > static_cast<size_t>(a.bufferSize)) return nullptr;
    const size_t end = start + RoundUp(size, granule);
    if (end > static_cast<size_t>(a.bufferSize)) return nullptr;
    a.pos = static_cast<int>(end);
    Console::UnpoisonMemory(a.buffer + start, size);
    return a.buffer + start;
}

} // namespace

void* SingleBufferAllocator::Alloc(size_t size) { return Take(*this, static_cast<size_t>(pos), size, 16); }

void* SingleBufferAllocator::AllocAligned128(size_t size) {
    const uintptr_t base = reinterpret_cast<uintptr_t>(buffer);
    return Take(*this, RoundUp(base + static_cast<size_t>(pos), 128) - base, size, 128);
}

void* SingleBufferAllocator::Alloc128(size_t size) { return Take(*this, static_cast<size_t>(pos), size, 128); }

void SingleBufferAllocator::Release(int mark) {
    // Only the arena's own bytes are closed: a position set by hand may lie past its end.
    const int end = pos < bufferSize ? pos : bufferSize;
    if (mark >= 0 && mark < end) Console::PoisonMemory(buffer + mark, static_cast<size_t>(end - mark));
    pos = mark;
}

void CreateFrameAllocators() {
    InitializePhysicalMemory();
    updateFrameMem = AllocPhysicalMemory(kUpdateFrameBlockBytes, 16, PHYS_MEM_MAIN);
    updateFrameAllocator = {AlignPointer(updateFrameMem, 16), updateFrameMem ? kUpdateFrameBytes : 0, 0};
    Console::PoisonMemory(updateFrameAllocator.buffer, static_cast<size_t>(updateFrameAllocator.bufferSize));
    renderFrameMem = AllocPhysicalMemory(kRenderFrameBlockBytes, 16, PHYS_MEM_MAIN);
    renderFrameAllocator = {AlignPointer(renderFrameMem, 128), 0, 0};
}

void DestroyFrameAllocators() {
    FreePhysicalMemory(renderFrameMem, kRenderFrameBlockBytes, PHYS_MEM_MAIN);
    FreePhysicalMemory(updateFrameMem, kUpdateFrameBlockBytes, PHYS_MEM_MAIN);
    renderFrameMem = updateFrameMem = nullptr;
    updateFrameAllocator = {};
    renderFrameAllocator = {};
}

void SwapRenderFrameBuffers() { renderFrameAllocator.Reset(); }

} // namespace Memory

