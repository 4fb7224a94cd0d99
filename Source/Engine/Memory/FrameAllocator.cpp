#include "Source/Engine/Memory/FrameAllocator.h"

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

} // namespace

void* SingleBufferAllocator::Alloc(size_t size) {
    const size_t end = static_cast<size_t>(pos) + RoundUp(size, 16);
    if (end > static_cast<size_t>(bufferSize)) return nullptr;
    void* p = buffer + pos;
    pos = static_cast<int>(end);
    return p;
}

void* SingleBufferAllocator::AllocAligned128(size_t size) {
    const size_t start = RoundUp(reinterpret_cast<uintptr_t>(buffer) + static_cast<size_t>(pos), 128) - reinterpret_cast<uintptr_t>(buffer);
    const size_t end = start + RoundUp(size, 128);
    if (end > static_cast<size_t>(bufferSize)) return nullptr;
    pos = static_cast<int>(end);
    return buffer + start;
}

void* SingleBufferAllocator::Alloc128(size_t size) {
    const size_t end = static_cast<size_t>(pos) + RoundUp(size, 128);
    if (end > static_cast<size_t>(bufferSize)) return nullptr;
    void* p = buffer + pos;
    pos = static_cast<int>(end);
    return p;
}

void CreateFrameAllocators() {
    InitializePhysicalMemory();
    updateFrameMem = AllocPhysicalMemory(kUpdateFrameBlockBytes, 16, PHYS_MEM_MAIN);
    updateFrameAllocator = {AlignPointer(updateFrameMem, 16), updateFrameMem ? kUpdateFrameBytes : 0, 0};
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

void SwapRenderFrameBuffers() { renderFrameAllocator.pos = 0; }

} // namespace Memory

