#pragma once
// The movie kit's memory interface: the kit takes every byte it uses, its own objects included,
// through the one allocator its host installs with GMemory::SetAllocator.

#include <cstddef>

/// What an allocator may report about itself; the kit's default reports nothing.
struct GAllocatorStats {
    size_t bytesInUse = 0;
};

class GAllocator {
public:
    virtual ~GAllocator() = default;
    /// A block of at least `size` bytes, or null.
    virtual void* Alloc(size_t size) = 0;
    /// Gives a block back; null is ignored.
    virtual void Free(void* block) = 0;
    /// The block resized (moved when it must), or null with the old block kept.
    virtual void* Realloc(void* block, size_t size) = 0;
    virtual void GetStats(GAllocatorStats* stats) const;
    /// Over-allocates through Alloc and keeps the block it got just below the aligned one.
    virtual void* AllocAligned(size_t size, size_t align);
    /// Frees a block of AllocAligned through Free.
    virtual void FreeAligned(void* block);
};

/// The kit's one allocator.
class GMemory {
public:
    static void SetAllocator(GAllocator* allocator);
    static GAllocator* GetAllocator();
    /// Null while no allocator is installed: the kit has no memory of its own.
    static void* Alloc(size_t size);
    static void Free(void* block);
    static void* Realloc(void* block, size_t size);
};
