/*
 * Forwards the kit's memory calls to the one installed allocator and builds aligned blocks on top
 * of plain ones. Without an allocator, allocations give null and frees do nothing. The pointer is
 * neither owned nor locked here, so a block must go back while the allocator that made it is still
 * installed.
 */
#include "Platform/UIMovie/GAllocator.h"

#include <cstdint>
#include <cstring>

namespace {
GAllocator* gKitAllocator = nullptr;
} // namespace

void GAllocator::GetStats(GAllocatorStats* stats) const {
    if (stats) *stats = GAllocatorStats{};
}

void* GAllocator::AllocAligned(size_t size, size_t align) {
    if (align < sizeof(void*)) align = sizeof(void*);
    if ((align & (align - 1)) != 0) return nullptr;
    auto* raw = static_cast<unsigned char*>(Alloc(size + align + sizeof(void*)));
    if (!raw) return nullptr;
    // Leaves room for a pointer, then rounds up: raw 0x1004 with align 16 and 8-byte pointers
    // gives 0x101B, masked to 0x1010, and raw is stored at 0x1008.
    const uintptr_t aligned = (reinterpret_cast<uintptr_t>(raw) + sizeof(void*) + align - 1) & ~(static_cast<uintptr_t>(align) - 1);
    std::memcpy(reinterpret_cast<void*>(aligned - sizeof(void*)), &raw, sizeof raw);
    return reinterpret_cast<void*>(aligned);
}

void GAllocator::FreeAligned(void* block) {
    if (!block) return;
    void* raw = nullptr;
    std::memcpy(&raw, static_cast<unsigned char*>(block) - sizeof(void*), sizeof raw);
    Free(raw);
}

void GMemory::SetAllocator(GAllocator* allocator) { gKitAllocator = allocator; }
GAllocator* GMemory::GetAllocator() { return gKitAllocator; }
void* GMemory::Alloc(size_t size) { return gKitAllocator ? gKitAllocator->Alloc(size) : nullptr; }
void GMemory::Free(void* block) {
    if (gKitAllocator) gKitAllocator->Free(block);
}
void* GMemory::Realloc(void* block, size_t size) { return gKitAllocator ? gKitAllocator->Realloc(block, size) : nullptr; }
