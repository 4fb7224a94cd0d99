/*
 * Serves requests for the two global heaps from up to three sources: static slots for the physics
 * kit's start-up, fixed-block pools for Main, and two expanded heaps laid over the MEM1 and MEM2
 * arenas. An allocation moves on to the next source when one cannot serve it, so a free must first
 * find out which source owns the pointer. The arena heaps have to exist before the first arena
 * request, while the pools are skipped until static initialisation has built their manager. Each
 * global heap holds its own mutex around arena allocations, frees and resizes; the physical memory
 * functions take no lock.
 */
#include "Source/Engine/Memory/GlobalHeap.h"

#include "Platform/Console/Memory/Poison.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Memory/MemTracker.h"
#include "Source/Engine/Memory/PoolManager.h"

#include <cstring>
#include <new>

namespace Memory {

MallocDebugWrapper globalMallocAllocatorMain{{}, PHYS_MEM_MAIN};
MallocDebugWrapper globalMallocAllocatorSecondary{{}, PHYS_MEM_SECONDARY};
MEMHeapHandle physicalMEM1Handle = nullptr;
MEMHeapHandle physicalMEM2Handle = nullptr;
bool IsHeapInitialized = false;

alignas(16) unsigned char havokAllocs[kHavokSlotCount][32];
// The next unused slot, from 0 to kHavokSlotCount. Deleting a slot's block does not lower it, so a
// slot is not handed out again.
int havokIndex = 0;
int gInHavokInit = 0;
int gInHavokDeinit = 0;

PoolManager* globalHeapBlockAllocatorMain = nullptr;

namespace {

// The pool manager lives in static storage: it is made during static initialisation and stays, with
// its buffers, to the program's end. Statics destroyed after it still read and free the blocks they
// hold (the memory watermark walks its block list), so the buffers are never given back.
alignas(PoolManager) unsigned char gPoolManagerStorage[sizeof(PoolManager)];
// Until this constructor runs, globalHeapBlockAllocatorMain is null and requests from earlier
// static constructors go to the arena heaps. PoolFree must therefore be able to answer false for a
// Main block.
struct PoolManagerLifetime {
    PoolManagerLifetime() {
        globalHeapBlockAllocatorMain = new (gPoolManagerStorage) PoolManager(&globalHeapTrackerMain, PHYS_MEM_MAIN);
    }
} gPoolManagerLifetime;

constexpr int kMem2ReportLimit = 0x4000000;

MEMHeapHandle PreferredHeap(PhysicalMemoryPool pool) { return pool == PHYS_MEM_MAIN ? physicalMEM1Handle : physicalMEM2Handle; }
MEMHeapHandle OtherHeap(PhysicalMemoryPool pool) { return pool == PHYS_MEM_MAIN ? physicalMEM2Handle : physicalMEM1Handle; }

// The range is half open: a pointer equal to end lies outside the heap.
bool HeapHolds(MEMHeapHandle heap, const void* block) {
    const void* start;
    const void* end;
    MEMGetHeapRange(heap, &start, &end);
    return block >= start && block < end;
}

// The MEM2 figures of the reports leave out what lies beyond 64 MiB of a larger MEM2 heap.
int Mem2Figure(uint32_t value) {
    const void* start;
    const void* end;
    MEMGetHeapRange(physicalMEM2Handle, &start, &end);
    const auto span = static_cast<const unsigned char*>(end) - static_cast<const unsigned char*>(start);
    return static_cast<int>(value) - (span > kMem2ReportLimit ? kMem2ReportLimit : 0);
}

void ReportOutOfMemory(PhysicalMemoryPool pool, int size, int alignment) {
    OSReport(pool == PHYS_MEM_MAIN ? "Out of MEM1 memory - Size requested: %d   Align: %d\n"
                                   : "Out of MEM2 memory - Size requested: %d   Align: %d\n",
             size, alignment);
    OSReport("Physical Memory Free:\n\tMEM1: %d bytes\n\tMEM2: %d bytes\n",
             static_cast<int>(MEMGetTotalFreeSizeForExpHeap(physicalMEM1Handle)),
             Mem2Figure(MEMGetTotalFreeSizeForExpHeap(physicalMEM2Handle)));
    OSReport("Largest Contiguous Block Free:\n\tMEM1: %d bytes\n\tMEM2: %d bytes\n",
             static_cast<int>(MEMGetAllocatableSizeForExpHeapEx(physicalMEM1Handle, 4)),
             Mem2Figure(MEMGetAllocatableSizeForExpHeapEx(physicalMEM2Handle, 4)));
}

// The arena allocation shared by every path: preferred arena, then the other, then the reports.
void* ArenaAlloc(unsigned long size, int alignment, PhysicalMemoryPool pool) {
    // Without this test any other pool value would be taken for MEM2, because the heap pickers
    // compare with PHYS_MEM_MAIN only. The refusal makes no report.
    if (pool != PHYS_MEM_MAIN && pool != PHYS_MEM_SECONDARY) return nullptr;
    // A negative alignment passes through unchanged: the expanded heap takes the sign as a request
    // to place the block from the far end of its free space.
    if (alignment == 0) alignment = 4;
    // A larger size goes straight to the reports. Where unsigned long has 64 bits, the cast below
    // would otherwise cut it: 0x100000010 would become a request for 16 bytes.
    if (size <= 0x7FFFFFF0ul) {
        const auto bytes = static_cast<uint32_t>(size);
        if (void* block = MEMAllocFromExpHeapEx(PreferredHeap(pool), bytes, alignment)) return block;
        if (void* block = MEMAllocFromExpHeapEx(OtherHeap(pool), bytes, alignment)) return block;
    }
    ReportOutOfMemory(pool, static_cast<int>(size), alignment);
    return nullptr;
}

// The pool tells only where the allocation started looking. A Main block that fell back to MEM2
// must return to MEM2, so the other heap is asked first and the preferred one is assumed when it
// does not hold the block.
void ArenaFree(void* block, PhysicalMemoryPool pool) {
    MEMHeapHandle other = OtherHeap(pool);
    MEMFreeToExpHeap(HeapHolds(other, block) ? other : PreferredHeap(pool), block);
}

MallocDebugWrapper& Wrapper(GlobalHeapEnum heap) {
    return heap == GlobalHeapSecondary ? globalMallocAllocatorSecondary : globalMallocAllocatorMain;
}

// The lock spans both arena attempts and the reports. ArenaAlloc signals failure by null, so Leave
// is reached on that path too.
void* WrapperAlloc(MallocDebugWrapper& w, unsigned long size, int alignment) {
    w.memMutex.Enter();
    void* block = ArenaAlloc(size, alignment, w.pool);
    w.memMutex.Leave();
    return block;
}

void* PoolAlloc(unsigned long size, eMemMgrTag tag) {
    return globalHeapBlockAllocatorMain ? globalHeapBlockAllocatorMain->Alloc(size, tag) : nullptr;
}

// False means that no pool took the block back, and the caller still has to return it to an arena
// heap.
bool PoolFree(void* block) { return globalHeapBlockAllocatorMain && globalHeapBlockAllocatorMain->Free(block); }

bool IsHavokSlot(const void* block) { return block == havokAllocs[0] || block == havokAllocs[1]; }

} // namespace

// The flag is raised only after both handles are set, since the fallback and the reports use both
// heaps whichever pool was asked for.
void InitializePhysicalMemory() {
    if (IsHeapInitialized) return;
    auto create = [](void* lo, void* hi) {
        const auto bytes = static_cast<uint32_t>(static_cast<unsigned char*>(hi) - static_cast<unsigned char*>(lo));
        MEMHeapHandle h = MEMCreateExpHeapEx(lo, bytes, 0);
        if (!h) OSPanic(__FILE__, __LINE__, "cannot create an arena heap of %u bytes\n", bytes);
        MEMSetAllocModeForExpHeap(h, MEM_EXPHEAP_ALLOC_MODE_FIRST);
        return h;
    };
    physicalMEM1Handle = create(OSGetMEM1ArenaLo(), OSGetMEM1ArenaHi());
    physicalMEM2Handle = create(OSGetMEM2ArenaLo(), OSGetMEM2ArenaHi());
    IsHeapInitialized = true;
}

void* AllocPhysicalMemory(int size, int alignment, PhysicalMemoryPool pool) {
    if (!IsHeapInitialized) InitializePhysicalMemory();
    if (size < 0) {
        ReportOutOfMemory(pool, size, alignment);
        return nullptr;
    }
    return ArenaAlloc(static_cast<unsigned long>(size), alignment, pool);
}

// The size is ignored because the heap knows it from the block. No lock is taken here.
void FreePhysicalMemory(void* block, int, PhysicalMemoryPool pool) {
    if (!block || (pool != PHYS_MEM_MAIN && pool != PHYS_MEM_SECONDARY)) return;
    ArenaFree(block, pool);
}

void* AllocGlobalHeap(unsigned long size, GlobalHeapEnum heap, eMemMgrTag tag, bool allocFromBack) {
    return AllocGlobalHeap(size, heap, 16, tag, allocFromBack);
}

// The pools see only the size and the tag, so alignment and allocFromBack take effect only on a
// block that comes from an arena.
void* AllocGlobalHeap(unsigned long size, GlobalHeapEnum heap, unsigned long alignment, eMemMgrTag tag, bool allocFromBack) {
    if (size == 0) return nullptr;
    if (heap == GlobalHeapMain) {
        if (void* block = PoolAlloc(size, tag)) return block;
    }
    if (alignment < 16) alignment = 16;
    // The sign of the int passed on selects the end of the heap: 32 with allocFromBack becomes
    // -32. The largest power of two an int can hold is 0x40000000, so anything above it is
    // refused, without a report.
    if (alignment > 0x40000000ul) return nullptr;
    const int align = allocFromBack ? -static_cast<int>(alignment) : static_cast<int>(alignment);
    return WrapperAlloc(Wrapper(heap), size, align);
}

// A pool block must not be freed as GlobalHeapSecondary: that skips the pool lookup and hands the
// pointer to an arena heap.
void FreeGlobalHeap(void* block, GlobalHeapEnum heap) {
    if (!block) return;
    if (heap != GlobalHeapSecondary && PoolFree(block)) return;
    MallocDebugWrapper& w = Wrapper(heap);
    w.memMutex.Enter();
    ArenaFree(block, w.pool);
    w.memMutex.Leave();
}

bool MallocDebugWrapper::Resize(void* block, int size) {
    memMutex.Enter();
    // The heap is looked up from the block, since a fallback may have placed it in either arena. A
    // block in no heap gives false, and the caller then has to move it.
    MEMHeapHandle heap = MEMFindContainHeap(block);
    const bool ok = heap && size >= 0 && MEMResizeForMBlockExpHeap(heap, block, static_cast<uint32_t>(size)) != 0;
    memMutex.Leave();
    return ok;
}

// Tries to keep the block where it is, then allocates, copies and frees. A moved block is aligned
// to 16 only, whatever alignment it was first given.
void* ReallocGlobalHeap(void* block, unsigned long size, GlobalHeapEnum heap, eMemMgrTag tag) {
    if (!block) return AllocGlobalHeap(size, heap, tag, false);
    const bool fitsInt = size <= 0x7FFFFFF0ul;
    if (heap != GlobalHeapSecondary) {
        // Zero means that the block is not from a pool. Pool blocks cannot grow in place: a
        // 32-byte one serves a request for 24 as it stands, but a request for 40 moves it.
        const int poolBlock = globalHeapBlockAllocatorMain ? globalHeapBlockAllocatorMain->GetMemorySize(block) : 0;
        if (poolBlock != 0) {
            if (static_cast<unsigned long>(poolBlock) >= size) return block;
        } else if (fitsInt && globalMallocAllocatorMain.Resize(block, static_cast<int>(size))) {
            return block;
        }
    } else if (fitsInt && globalMallocAllocatorSecondary.Resize(block, static_cast<int>(size))) {
        return block;
    }
    void* fresh = AllocGlobalHeap(size, heap, tag, false);
    if (!fresh) return nullptr; // the old block stays the caller's
    const auto oldSize = static_cast<unsigned long>(GetMemorySize(block));
    // The old block is copied whole, past what was asked of it (which the pools keep poisoned).
    Console::UnpoisonMemory(block, oldSize);
    // The smaller size bounds the copy, so growing does not read past the old block and shrinking
    // does not write past the new one.
    std::memcpy(fresh, block, oldSize < size ? oldSize : size);
    FreeGlobalHeap(block, heap);
    return fresh;
}

// The pools are asked first because the arena call reads the size from a header in front of the
// block, so the pointer must be the start of a live block.
int GetMemorySize(void* block) {
    if (globalHeapBlockAllocatorMain) {
        if (const int poolBlock = globalHeapBlockAllocatorMain->GetMemorySize(block)) return poolBlock;
    }
    return static_cast<int>(MEMGetSizeForMBlockExpHeap(block));
}

// A slot is used only for a request of exactly 20 bytes while gInHavokInit is raised; the first
// two such requests get slots 0 and 1. The heaps are created here on demand because operator new
// can run during static initialisation.
void* AllocMainForNew(unsigned long size, bool havokSlots) {
    if (!IsHeapInitialized) InitializePhysicalMemory();
    // A third request of the physics kit's start-up is served like any other.
    if (havokSlots && gInHavokInit != 0 && size == kHavokSlotBytes && havokIndex < kHavokSlotCount)
        return havokAllocs[havokIndex++];
    if (size == 0) return nullptr;
    if (void* block = PoolAlloc(size, eMemMgrTag_3rdPartyLibs)) return block;
    return WrapperAlloc(globalMallocAllocatorMain, size, 16);
}

void FreeMainForDelete(void* block) {
    // The slots are static storage and never belong to a heap, whatever the flags say.
    if (IsHavokSlot(block)) return;
    FreeGlobalHeap(block, GlobalHeapMain);
}

} // namespace Memory
