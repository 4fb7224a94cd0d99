#pragma once
// Expanded heaps: the console memory library's general heap over a range of memory. Blocks carry a
// 16-byte header in front of them; free blocks are kept in address order and merged on release.
// A negative alignment allocates from the top end of the heap. Every operation takes the heap's own
// lock, so two engine heaps that fall back to each other's arena stay consistent.

#include <cstdint>

struct MEMiHeapHead;
/// Handle of an expanded heap; null when creation failed.
using MEMHeapHandle = MEMiHeapHead*;

/// Allocation modes.
enum MEMExpHeapAllocMode : uint16_t {
    MEM_EXPHEAP_ALLOC_MODE_FIRST = 0, ///< the first free block that fits
    MEM_EXPHEAP_ALLOC_MODE_NEAR = 1,  ///< the smallest free block that fits
};

/// Bytes of a block header (the console's MEMiExpHeapMBlockHead is the same size).
constexpr uint32_t kMemBlockHeaderBytes = 16;

/// Creates a heap over [start, start + size); the heap's record takes the first bytes of the range.
MEMHeapHandle MEMCreateExpHeapEx(void* start, uint32_t size, uint16_t options);
/// Forgets a heap; its memory is the caller's again.
void MEMDestroyExpHeap(MEMHeapHandle heap);
/// Sets the placement mode; returns the previous one.
uint16_t MEMSetAllocModeForExpHeap(MEMHeapHandle heap, uint16_t mode);
/// A block of at least size bytes aligned to |alignment| (from the top end when negative), or null.
void* MEMAllocFromExpHeapEx(MEMHeapHandle heap, uint32_t size, int alignment);
/// Returns a block of this heap. A pointer that is not a live block of the heap is a fatal error.
void MEMFreeToExpHeap(MEMHeapHandle heap, void* block);
/// Grows or shrinks a block in place; the new usable size, or 0 when it cannot.
uint32_t MEMResizeForMBlockExpHeap(MEMHeapHandle heap, void* block, uint32_t size);
/// Usable bytes of a live block.
uint32_t MEMGetSizeForMBlockExpHeap(const void* block);
/// Sum of the usable bytes of every free block.
uint32_t MEMGetTotalFreeSizeForExpHeap(MEMHeapHandle heap);
/// Largest block that one allocation at |alignment| could get now.
uint32_t MEMGetAllocatableSizeForExpHeapEx(MEMHeapHandle heap, int alignment);
/// The innermost created heap whose range holds the address, or null.
MEMHeapHandle MEMFindContainHeap(const void* address);
/// First and one-past-last byte of the heap's range (its record included).
void MEMGetHeapRange(MEMHeapHandle heap, const void** start, const void** end);
