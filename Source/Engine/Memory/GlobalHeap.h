#pragma once
// The allocation interface of every subsystem: two global heaps over the MEM1 and MEM2 arena heaps,
// Main preferring MEM1 and Secondary MEM2, each falling back to the other arena. Requests of at
// most 48 bytes on Main come from four fixed-block pools. A failed allocation returns null after
// three report lines on the debug output.

#include "Platform/Console/Memory/ExpHeap.h"
#include "Source/Engine/Memory/MemTag.h"
#include "Source/Engine/System/CriticalSection.h"

namespace Memory {

enum GlobalHeapEnum : int { GlobalHeapMain = 0, GlobalHeapSecondary = 1, GlobalHeap = 0 };
enum PhysicalMemoryPool : int { PHYS_MEM_MAIN = 0, PHYS_MEM_SECONDARY = 1, PHYS_MEM_HEAP_DEF = 1 };

/// The lock and preferred arena of one global heap.
struct MallocDebugWrapper {
    System::CriticalSection memMutex;
    PhysicalMemoryPool pool;

    /// Grows or shrinks an arena block in place under the lock; true on success.
    bool Resize(void* block, int size);
};

extern MallocDebugWrapper globalMallocAllocatorMain;
extern MallocDebugWrapper globalMallocAllocatorSecondary;
extern MEMHeapHandle physicalMEM1Handle;
extern MEMHeapHandle physicalMEM2Handle;
extern bool IsHeapInitialized;

/// Creates both arena heaps once; later calls do nothing.
void InitializePhysicalMemory();
/// Block from the arena heaps, preferred arena first; no lock; null (with the reports) on failure.
void* AllocPhysicalMemory(int size, int alignment, PhysicalMemoryPool pool);
/// Frees a block to the arena heap that contains it; a pool other than 0 or 1 does nothing.
void FreePhysicalMemory(void* block, int size, PhysicalMemoryPool pool);

/// Block aligned to 16 (pool blocks excepted), or null.
void* AllocGlobalHeap(unsigned long size, GlobalHeapEnum heap, eMemMgrTag tag, bool allocFromBack);
/// Block aligned to the larger of `alignment` and 16 (pool blocks excepted), or null.
void* AllocGlobalHeap(unsigned long size, GlobalHeapEnum heap, unsigned long alignment, eMemMgrTag tag, bool allocFromBack);
/// Returns a block to its pool or arena heap; null does nothing.
void FreeGlobalHeap(void* block, GlobalHeapEnum heap);
/// The same block when it can hold the size, else a new one with the old contents (null and the
/// old block kept when no new block can be had); a null block allocates.
void* ReallocGlobalHeap(void* block, unsigned long size, GlobalHeapEnum heap, eMemMgrTag tag);
/// Usable size of a Main-heap block.
int GetMemorySize(void* block);

// The physics kit's start-up allocates two 20-byte objects before the heaps may serve it. Each slot
// is padded to 32 bytes so that both are 16-aligned.
constexpr int kHavokSlotCount = 2;
constexpr int kHavokSlotBytes = 20;
alignas(16) extern unsigned char havokAllocs[kHavokSlotCount][32];
extern int havokIndex;
extern int gInHavokInit;
extern int gInHavokDeinit;

/// Main-heap paths of the global operator new and delete (and the C library's system hooks);
/// `havokSlots` lets 20-byte requests take the physics kit's slots while gInHavokInit is raised.
void* AllocMainForNew(unsigned long size, bool havokSlots);
void FreeMainForDelete(void* block);

} // namespace Memory
