/*
 * Manages one region as an allocation table followed by a mound of blocks. Acquire carves a block
 * out of the free ones and ties its table entry to a handle, Partition splits a block between two
 * handles, and Release files the block as free and flags the compactor to merge later. Init must
 * succeed before memory can be had. BorrowMemory and RestoreMemory work as a pair on top of this,
 * with one loan at a time.
 */
#include "Source/Engine/AssetManager/Memory/MemVolume.h"

#include "Platform/Console/Memory/EngineAddress.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/AssetManager/Memory/MemCallbacks.h"
#include "Source/Engine/IO/SystemCacheWii.h"
#include "Source/Engine/Memory/GlobalHeap.h"

#include <iterator>

namespace Domains {

// The rows follow enVolIdx. The allocation table is taken out of the total size, so the mound is
// smaller than the first number.
const MemVolProps g_memVolProps[MEMVOL_COUNT] = {
    {0x1948000, 12288, 4096},
    {0x8000, 100, 32},
    {0x10000, 100, 32},
};

MemOwnerUnclaimed MemOwnerUnclaimed::instance;

namespace {

constexpr int kGranule = 64;
constexpr int kLendGranule = 1024;
// Alignments a handle can record.
constexpr int kMaxAlign = 0x8000;

// Works for multiples that are not powers of two, such as an alignment of 192. For example, 100 to
// a multiple of 64 is 163 / 64 = 2, times 64 = 128.
int64_t RoundUp(int64_t v, int64_t to) { return (v + to - 1) / to * to; }

// The owner of a lent block.
class MemCB_BorrowedMemory : public MemCallbacks {
public:
    void Relocating(MemHandle* h) override { h->lockFlags |= kMemRelocated; }
} gBorrowedMemoryCB;

} // namespace

const char* MemVolume::Name() const {
    static const char* const names[] = {"MAIN", "WORK", "TRACK"};
    static_assert(std::size(names) == MEMVOL_COUNT);
    return volIndex >= 0 && volIndex < MEMVOL_COUNT ? names[volIndex] : "?";
}

bool MemVolume::Init(enVolIdx index, const MemVolProps& props) {
    // Set first because the reports below print Name(), which gives "?" while the index is -1.
    volIndex = static_cast<int8_t>(index);
    void* region = Memory::AllocPhysicalMemory(props.sizeTotal, 16, Memory::PHYS_MEM_SECONDARY);
    if (!region) {
        OSReport("MemVolume %s: no %d bytes of secondary memory\n", Name(), props.sizeTotal);
        return false;
    }
    // The table's index lives outside the region, so that the region's room is the console's.
    tableIndex = Memory::AllocGlobalHeap(static_cast<unsigned long>(props.maxAllocs) * MemAllocTable::kIndexBytesPerEntry, Memory::GlobalHeapMain,
                                         eMemMgrTag_AssetManager, false);
    if (!tableIndex) {
        OSReport("MemVolume %s: no memory for the index of %d entries\n", Name(), props.maxAllocs);
        Memory::FreePhysicalMemory(region, 0, Memory::PHYS_MEM_SECONDARY);
        return false;
    }
    memPoolRaw = static_cast<unsigned char*>(region);
    const uint32_t start = Console::EngineAddressOf(memPoolRaw);
    // The table's end is rounded as an engine address, not as an offset, so the mound starts on a
    // 64-byte boundary wherever the region itself starts.
    const int64_t tableEnd = start + static_cast<int64_t>(props.maxAllocs) * kAllocEntryBytes;
    memMound = memPoolRaw + (RoundUp(tableEnd, kGranule) - start);
    moundSize = static_cast<int32_t>(memPoolRaw + props.sizeTotal - memMound);
    mat.Init(reinterpret_cast<AllocEntry*>(memPoolRaw), props.maxAllocs, tableIndex);
    memHandleList.blockHead = nullptr;
    memHandleList.numHandlesPerBlock = props.maxHandle;
    compactor.memVolume = this;
    compactor.needMerge = false;
    AllocEntry* all = mat.TakeUnused();
    all->status = kEntryFree;
    all->baseAddr.Set(memMound);
    // Only whole granules become usable: a mound of 1000 bytes gives a free block of 960.
    // moundSize still counts the remainder.
    all->actualAmt = moundSize & ~(kGranule - 1);
    mat.FileFree(all);
    return true;
}

void MemVolume::Shutdown() {
    // Without a region there is nothing to give back, so a second call does nothing.
    if (!memPoolRaw) return;
    memHandleList.FreeAll();
    mat.unusedList.Clear();
    mat.freeList.Clear();
    mat.allocList.Clear();
    mat.numUnused = 0;
    Memory::FreePhysicalMemory(memPoolRaw, 0, Memory::PHYS_MEM_SECONDARY);
    Memory::FreeGlobalHeap(tableIndex, Memory::GlobalHeapMain);
    tableIndex = nullptr;
    memPoolRaw = memMound = nullptr;
    moundSize = 0;
    borrowedHandle = nullptr;
    lentTop = nullptr;
    lentSize = 0;
}

// Carves n bytes at the wanted alignment out of the lowest free block that can hold them. Up to
// three parts result: a free gap before the aligned address, the allocated block, and the free
// rest, which keeps the original entry. For n = 128 and align = 128 in a free block of 256 bytes
// at 0x1040, the gap is 64 bytes at 0x1040, the block lies at 0x1080 and 64 bytes remain at
// 0x1100.
AllocEntry* MemVolume::AllocFirstFit(int64_t n, int64_t align) {
    // The index yields the free blocks of at least n bytes in address order; most often the first fits.
    for (AllocEntry* block = mat.LowestFreeOfAtLeast(n, nullptr); block; block = mat.LowestFreeOfAtLeast(n, block)) {
        const int64_t address = block->baseAddr.Word();
        const int64_t gap = RoundUp(address, align) - address;
        // The index looks at size alone, so a block can be large enough and still fail once the
        // alignment gap is taken off.
        if (block->actualAmt - gap < n) continue;
        // One entry is needed for the allocation and one more for a gap. Checking before anything
        // changes means the table is never left half split, and the TakeUnused calls below need no
        // test.
        if (mat.numUnused < (gap ? 2 : 1)) {
            OSReport("MemVolume %s: allocation table full (%d entries)\n", Name(), mat.numEntries);
            return nullptr;
        }
        if (gap) {
            AllocEntry* g = mat.TakeUnused();
            g->status = kEntryFree;
            g->baseAddr = block->baseAddr;
            g->actualAmt = static_cast<int32_t>(gap);
            block->baseAddr.Relocate(static_cast<uint32_t>(gap));
            block->actualAmt -= static_cast<int32_t>(gap);
            // The block is moved past the gap before the gap is filed, so two filed free blocks
            // never cover the same bytes.
            mat.FreeBlockResized(block);
            mat.FileFree(g);
        }
        AllocEntry* a = mat.TakeUnused();
        a->status = kEntryAllocated;
        a->isPrimary = 1;
        a->volIndex = volIndex;
        a->baseAddr = block->baseAddr;
        a->actualAmt = static_cast<int32_t>(n);
        mat.FileAllocated(a);
        if (n < block->actualAmt) {
            block->baseAddr.Relocate(static_cast<uint32_t>(n));
            block->actualAmt -= static_cast<int32_t>(n);
            mat.FreeBlockResized(block);
        } else {
            // An exact fit leaves nothing free, so the entry leaves the free list before it
            // returns to the unused ones.
            mat.UnlinkFree(block);
            mat.Recycle(block);
        }
        return a;
    }
    return nullptr;
}

// Links a handle and an entry to each other. On null the entry is untouched and the caller has to
// undo its own work on it.
MemHandle* MemVolume::NewHandle(AllocEntry* e, int cbIndex, int align) {
    MemHandle* h = memHandleList.GrabUserHandle();
    if (!h) return nullptr;
    h->lockFlags = kMemLocked;
    h->memCBidx = static_cast<uint8_t>(cbIndex);
    h->mustAlign = static_cast<uint16_t>(align);
    h->entry.Set(e);
    e->memHandle.Set(h);
    return h;
}

MemHandle* MemVolume::Acquire(int size, int align, MemCallbacks* cb) {
    if (size < 0 || !cb || !memPoolRaw) return nullptr;
    if (size == 0) return &MemHandle::null;
    // The alignment is rounded up to whole granules, so 100 becomes 128. It must also fit the
    // handle's 16-bit field, hence the limit.
    const int64_t alignment = align < 1 ? kGranule : RoundUp(align, kGranule);
    if (alignment > kMaxAlign) {
        OSReport("MemVolume %s: alignment %d is too large\n", Name(), align);
        return nullptr;
    }
    // The owner is entered before a block is sought, so it keeps its place in the table even if
    // the request then fails.
    const int cbIndex = MemCallbacksIndex(cb);
    if (cbIndex < 0) {
        OSReport("MemVolume %s: owner table full (%d owners)\n", Name(), kMaxMemCallbacks);
        return nullptr;
    }
    // Rounded in 64 bits, because a size near the top of int would overflow; the check against the
    // mound then keeps n within 32 bits.
    const int64_t n = RoundUp(size, kGranule);
    if (n > moundSize) return nullptr;
    AllocEntry* e = AllocFirstFit(n, alignment);
    if (!e) return nullptr;
    MemHandle* h = NewHandle(e, cbIndex, static_cast<int>(alignment));
    if (!h) {
        OSReport("MemVolume %s: no memory for handles\n", Name());
        // The block is already carved out, so it is filed as a free block of its own, and the
        // merge can join it again with its free neighbours.
        mat.UnlinkAllocated(e);
        e->status = kEntryFree;
        e->isPrimary = 0;
        e->volIndex = -1;
        mat.FileFree(e);
        compactor.needMerge = true;
    }
    return h;
}

// The piece takes the low end of the block, so repeated splits walk upwards through it: 64 bytes
// off a block of 256 at 0x1000 give a piece at 0x1000 and leave 192 bytes at 0x1040. Unlike in
// Acquire, the size is not rounded, so the caller's sizes decide where the later pieces start.
MemHandle* MemVolume::Partition(MemHandle** h, int size, MemCallbacks* cb, int align) {
    // The null handle has no entry and ends here, even for a size of 0.
    if (!h || !*h || !(*h)->entry || size < 0) return nullptr;
    if (size == 0) return &MemHandle::null;
    AllocEntry* src = (*h)->entry.Get();
    if (size > src->actualAmt) {
        OSReport("MemVolume %s: cannot split %d bytes off a block of %d\n", Name(), size, src->actualAmt);
        return nullptr;
    }
    const int cbIndex = cb ? MemCallbacksIndex(cb) : (*h)->memCBidx;
    if (cbIndex < 0) {
        OSReport("MemVolume %s: owner table full (%d owners)\n", Name(), kMaxMemCallbacks);
        return nullptr;
    }
    // A negative alignment takes over the source's. The value is only recorded in the new handle;
    // the piece starts where the block starts.
    const int alignment = align < 0 ? (*h)->mustAlign : align;
    if (alignment > 0xFFFF) {
        OSReport("MemVolume %s: alignment %d is too large\n", Name(), align);
        return nullptr;
    }
    AllocEntry* e = mat.TakeUnused();
    if (!e) {
        OSReport("MemVolume %s: allocation table full (%d entries)\n", Name(), mat.numEntries);
        return nullptr;
    }
    e->status = kEntryAllocated;
    e->isPrimary = 1;
    e->volIndex = volIndex;
    e->baseAddr = src->baseAddr;
    e->actualAmt = size;
    MemHandle* piece = NewHandle(e, cbIndex, alignment);
    if (!piece) {
        OSReport("MemVolume %s: no memory for handles\n", Name());
        // The source block has not been changed yet, so giving back the new entry undoes
        // everything.
        mat.Recycle(e);
        return nullptr;
    }
    if (size < src->actualAmt) {
        // The piece goes right before the rest of its block, which keeps its place.
        src->baseAddr.Relocate(static_cast<uint32_t>(size));
        src->actualAmt -= size;
        mat.FileAllocatedBefore(e, src);
        return piece;
    }
    // The piece takes the emptied block's place.
    MemHandle* emptied = src->memHandle.Get();
    // The old handle was read from src beforehand, because src's entry is recycled before the
    // handle is returned.
    mat.ReplaceAllocated(e, src);
    mat.Recycle(src);
    // This can free the whole block of handles, so the caller's pointer is cleared afterwards and
    // not left pointing into it.
    memHandleList.ReturnHandle(emptied);
    *h = nullptr;
    return piece;
}

void MemVolume::Release(MemHandle* h) {
    // The null handle has no entry, so releasing it ends here.
    if (!h || !h->entry) return;
    AllocEntry* e = h->entry.Get();
    mat.UnlinkAllocated(e);
    e->status = kEntryFree;
    e->isPrimary = 0;
    e->volIndex = -1;
    e->memHandle.Set(nullptr);
    mat.FileFree(e);
    // Free neighbours stay separate blocks until the merge, so a request larger than each of them
    // can fail although together they would hold it.
    compactor.needMerge = true;
    // The link is cleared while the slot is still ours: once returned, it may be handed out again
    // or its block freed.
    h->entry.Set(nullptr);
    memHandleList.ReturnHandle(h);
}

char* MemVolume::BorrowMemory(int size) {
    if (borrowedHandle || lentTop) {
        OSReport("MemVolume %s: memory is already lent\n", Name());
        return nullptr;
    }
    if (size < 1) return nullptr;
    // The handle is kept so that RestoreMemory can release the block; the borrower only gets the
    // address.
    if (MemHandle* h = Acquire(size, -1, &gBorrowedMemoryCB); h && h->entry) {
        borrowedHandle = h;
        return static_cast<char*>(h->Data());
    }
    if (size > moundSize) {
        OSReport("MemVolume %s: cannot lend %d bytes, the volume holds %d\n", Name(), size, moundSize);
        return nullptr;
    }
    // The offset is rounded down to 1024, so the range can start lower than needed but never runs
    // past the mound. With a mound of 10000 and a size of 3000, 7000 becomes 6144 and the range
    // ends at 9144.
    unsigned char* top = memMound + ((moundSize - size) & ~(kLendGranule - 1));
    if (!IO::SystemCacheWii::GetSystemCache()->CacheMemory(top, size)) {
        OSReport("MemVolume %s: cannot lend %d bytes: no free block fits and the system cache did not save the top\n", Name(), size);
        return nullptr;
    }
    // Recorded only once the cache has saved the range, so a failed attempt leaves nothing lent.
    lentTop = top;
    lentSize = size;
    return reinterpret_cast<char*>(top);
}

bool MemVolume::RestoreMemory() {
    if (borrowedHandle) {
        borrowedHandle->Unlock();
        Release(borrowedHandle);
        borrowedHandle = nullptr;
    } else if (lentTop) {
        if (!IO::SystemCacheWii::GetSystemCache()->RestoreMemory()) {
            // lentTop stays set here, so BorrowMemory keeps refusing until a later call succeeds.
            OSReport("MemVolume %s: the top of %d bytes lent out could not be restored; it stays lent\n", Name(), lentSize);
            return false;
        }
        lentTop = nullptr;
        lentSize = 0;
    }
    return true;
}

} // namespace Domains
