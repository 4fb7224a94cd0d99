#pragma once
// The game's memory front end over the global heaps. xMemAlloc hands out zero-filled blocks and
// records each one in a single allocation list; memory levels are marks on that list, and popping a
// level frees every block recorded since its mark, newest first. Scenes drop all their memory this
// way. Used from the game update thread only; nothing here takes a lock.

#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Util/BlockAllocatorArray.h"

#include <cstddef>
#include <cstdint>

/// Entries per block of the allocation list once it is set up.
constexpr int kMemAllocListBlockSize = 2048;
/// Memory levels that can be pushed at once.
constexpr int kMemMaxWatermarks = 32;

/// The allocation list and its pushed levels. An entry is a recorded block's engine address with its
/// global heap's number in the two low bits; a failed allocation leaves the heap number alone (0 or
/// 1). Entries keep the console's 4 bytes, so a block of the list takes the console's 8 KiB.
struct xMemWatermark {
    /// Releases the levels above `level` (absolute when 0 or more, relative to the newest when
    /// negative); returns the new level count. A level never pushed is refused with a message.
    int PopWatermark(int level);

    Util::BlockAllocatorArray<uint32_t> allocList{Memory::GlobalHeapMain, eMemMgrTag_Utils};
    int numWatermarks = 0;
    int watermarkList[kMemMaxWatermarks] = {};
};

extern xMemWatermark memWatermark;

/// Frees the allocation list's blocks, sets its block size to 2048 entries and creates its first
/// block (the game system's start-up does this once, before the first xMemAlloc).
void xMemInitAllocList();

/// A zero-filled block of `heapID` (16-aligned) recorded in the current memory level; null when the
/// heap has no such block or the list cannot record it. The alignment argument is not used.
void* xMemAlloc(Memory::GlobalHeapEnum heapID, unsigned int size, int alignment, eMemMgrTag tag);
/// Marks a new memory level and returns its number; with all 32 levels in use the push is refused
/// with a message and returns 32, a level that xMemPopBase refuses.
int xMemPushBase();
/// Frees every block recorded after the mark of `level` (see PopWatermark); returns the level count.
int xMemPopBase(int level);

/// A zero-filled Main-heap block that no level records; give it back with xMemPopTemp.
void* xMemPushTemp(unsigned int size);
/// Frees a block of xMemPushTemp; null does nothing.
void xMemPopTemp(void* block);

/// memblock when it already holds size bytes, else a new zero-filled recorded Main-heap block
/// (the old contents are not copied; the old block stays until its level is popped).
void* MEM_RTU_REALLOC_STATIC(void* memblock, unsigned long size);

/// Kind of a statically lived game object; the allocator does not look at it.
enum xMemStaticType : int {};

/// Game objects that live as long as the current memory level: allocated with xMemAlloc on the Main
/// heap with the given tag. The last argument is not used.
void* operator new(std::size_t size, xMemStaticType type, unsigned int tag, unsigned long long id) noexcept;
