#pragma once
// Bump arenas that live for one frame: the update frame arena (reset at the end of every engine
// frame) and the render frame arena (reset when the renderer swaps frames). Freeing does nothing.
// Under the address sanitizer only the bytes asked for are open between a Take and the next reset.

#include <cstddef>

namespace Memory {

/// A bump allocator over one buffer.
struct SingleBufferAllocator {
    unsigned char* buffer;
    int bufferSize;
    int pos;

    /// size rounded to 16 at pos; null (pos unchanged) when it does not fit.
    void* Alloc(size_t size);
    /// Start at pos rounded to 128, size rounded to 128; null (pos unchanged) when it does not fit.
    void* AllocAligned128(size_t size);
    /// size rounded to 128 at pos (the render frame discipline).
    void* Alloc128(size_t size);
    /// Gives back everything taken since pos was `mark`.
    void Release(int mark);
    void Reset() { Release(0); }
};

extern SingleBufferAllocator updateFrameAllocator;
extern SingleBufferAllocator renderFrameAllocator;

constexpr int kUpdateFrameBlockBytes = 0x1E0020;
constexpr int kUpdateFrameBytes = 0xF0000;
constexpr int kRenderFrameBlockBytes = 0x80;

/// Reserves both frame arenas (the memory module's start-up).
void CreateFrameAllocators();
/// Returns both frame arenas to the arena heaps (the memory module's shut-down).
void DestroyFrameAllocators();
/// Empties the render frame arena.
void SwapRenderFrameBuffers();

} // namespace Memory
