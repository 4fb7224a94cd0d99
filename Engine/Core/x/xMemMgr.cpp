/*
 * Records allocations in one growing list, so that a memory level is just the list's length when
 * the level was pushed. xMemAlloc, MEM_RTU_REALLOC_STATIC and the operator new below allocate
 * through AllocRecorded, which packs a block's address and heap number into one entry;
 * PopWatermark unpacks the entries to give the blocks back to their heaps. Temporary blocks bypass
 * the list, so their caller has to free them.
 */
#include "Engine/Core/x/xMemMgr.h"

#include "Platform/Console/Memory/EngineAddress.h"
#include "Platform/Console/OS/OS.h"

#include <cstdint>
#include <cstring>

xMemWatermark memWatermark;

namespace {

// Mask of the heap number in an entry. Blocks are 16-aligned, which leaves these address bits
// free.
constexpr uint32_t kEntryHeapBits = 3;

// Records a block (or, for a failed allocation, the heap number alone) as the list's newest entry.
bool Record(void* block, Memory::GlobalHeapEnum heapID) {
    return memWatermark.allocList.PushBack(Console::EngineAddressOf(block) | static_cast<uint32_t>(heapID));
}

void* AllocRecorded(Memory::GlobalHeapEnum heapID, unsigned long size, eMemMgrTag tag, const char* caller) {
    void* block = Memory::AllocGlobalHeap(size, heapID, tag, false);
    if (!Record(block, heapID)) {
        OSReport("%s: the allocation list cannot record a block of %lu bytes\n", caller, size);
        // Without an entry no level pop could find the block, so it goes back at once and the
        // caller gets null.
        Memory::FreeGlobalHeap(block, heapID);
        return nullptr;
    }
    if (block) std::memset(block, 0, size);
    return block;
}

} // namespace

int xMemWatermark::PopWatermark(int level) {
    // With 3 levels in use, -1 gives target 2 and releases the newest level; 0 releases all three.
    const int target = level >= 0 ? level : numWatermarks + level;
    if (target < 0 || target >= numWatermarks) {
        OSReport("xMemPopBase: level %d was never pushed (%d levels in use)\n", level, numWatermarks);
        return numWatermarks;
    }
    numWatermarks = target;
    const int mark = watermarkList[target];

    // Newest first: walk back from the last entry through the blocks' back links.
    if (allocList.size > mark) {
        auto* block = allocList.backBlock;
        // With 2050 entries in blocks of 2048, the newest sits at 2049 % 2048 = 1 of the last
        // block; after position 0 the walk goes on at 2047 of the block before.
        int position = (allocList.size - 1) % allocList.blockSize;
        for (int i = allocList.size - 1; i >= mark; --i) {
            const uint32_t entry = block->pool[position];
            if (entry > kEntryHeapBits) {
                const auto heapID = static_cast<Memory::GlobalHeapEnum>(entry & kEntryHeapBits);
                Memory::FreeGlobalHeap(Console::HostPointerOf(entry & ~kEntryHeapBits), heapID);
            }
            if (--position < 0) {
                block = block->prev;
                position = allocList.blockSize - 1;
            }
        }
    }
    // The list shrinks last because the loop above still reads the entries past the mark.
    if (!allocList.Resize(mark)) OSReport("xMemPopBase: the allocation list cannot grow to %d entries\n", mark);
    return numWatermarks;
}

void xMemInitAllocList() {
    if (!memWatermark.allocList.Reset(kMemAllocListBlockSize)) OSReport("xMemInitAllocList: no memory for the allocation list\n");
}

void* xMemAlloc(Memory::GlobalHeapEnum heapID, unsigned int size, int, eMemMgrTag tag) {
    return AllocRecorded(heapID, size, tag, "xMemAlloc");
}

int xMemPushBase() {
    xMemWatermark& w = memWatermark;
    if (w.numWatermarks >= kMemMaxWatermarks) {
        OSReport("xMemPushBase: all %d memory levels are in use\n", kMemMaxWatermarks);
        return kMemMaxWatermarks;
    }
    w.watermarkList[w.numWatermarks] = w.allocList.size;
    return w.numWatermarks++;
}

int xMemPopBase(int level) { return memWatermark.PopWatermark(level); }

void* xMemPushTemp(unsigned int size) {
    void* block = Memory::AllocGlobalHeap(size, Memory::GlobalHeapMain, eMemMgrTag_BufferAllocation, false);
    if (block) std::memset(block, 0, size);
    return block;
}

void xMemPopTemp(void* block) { Memory::FreeGlobalHeap(block, Memory::GlobalHeapMain); }

void* MEM_RTU_REALLOC_STATIC(void* memblock, unsigned long size) {
    const auto current = memblock ? static_cast<unsigned long>(static_cast<unsigned int>(Memory::GetMemorySize(memblock))) : 0ul;
    if (size <= current) return memblock;
    return AllocRecorded(Memory::GlobalHeapMain, size, eMemMgrTag_RealTimeUpdate, "MEM_RTU_REALLOC_STATIC");
}

// Being noexcept, a null result makes the new expression yield null without running the
// constructor.
void* operator new(std::size_t size, xMemStaticType, unsigned int tag, unsigned long long) noexcept {
    return AllocRecorded(Memory::GlobalHeapMain, size, static_cast<eMemMgrTag>(tag), "xMemAlloc");
}
