#pragma once
// One relocatable asset memory volume: a first-fit allocator over one region of the console's
// secondary memory, with an allocation table of fixed size at the region's start. Blocks are
// reached through handles, split in place, released piecewise and merged once per frame; a volume
// can also lend a large block for a while.

#include "Source/Engine/AssetManager/Memory/MemAllocTable.h"
#include "Source/Engine/AssetManager/Memory/MemCompactor.h"
#include "Source/Engine/AssetManager/Memory/MemHandleList.h"
#include "Source/Engine/AssetManager/Memory/MemOwner.h"

#include <cstdint>

namespace Domains {

enum enVolIdx : int { MEMVOL_IDX_MAIN = 0, MEMVOL_IDX_WORK = 1, MEMVOL_IDX_TRACK = 2, MEMVOL_COUNT = 3 };

/// The size, allocation-table entries and handles per handle block of a volume.
struct MemVolProps {
    int32_t sizeTotal;
    int32_t maxAllocs;
    int32_t maxHandle;
};
/// The properties of MAIN, WORK and TRACK, by index.
extern const MemVolProps g_memVolProps[MEMVOL_COUNT];

class MemVolume {
public:
    /// Takes the volume's region from the secondary physical memory and lays out its table and one
    /// free block over the rest. False (with a report) when the region cannot be had.
    bool Init(enVolIdx index, const MemVolProps& props);
    /// Forgets every block and handle and gives the region back.
    void Shutdown();

    /// A new locked block of at least `size` bytes (rounded up to 64) aligned to `align` (below 1:
    /// 64; rounded up to a multiple of 64), owned by `cb`. The null handle for a size of 0; none for a
    /// negative size, no owner, no fitting block or a full allocation table.
    MemHandle* Acquire(int size, int align, MemCallbacks* cb);
    /// Splits the first `size` bytes off the block of *h into a new locked handle (alignment and owner
    /// from *h unless given); *h keeps the rest and becomes none when nothing is left. None (with a
    /// report) when the block is smaller than `size`; the null handle for a size of 0.
    MemHandle* Partition(MemHandle** h, int size, MemCallbacks* cb, int align);
    /// Frees the block; its neighbours merge at the next frame.
    void Release(MemHandle* h);

    /// Lends `size` bytes: an ordinary block when one fits, else the volume's top parked in the
    /// system cache. Null when neither can be had or something is already lent.
    char* BorrowMemory(int size);
    /// Gives back what BorrowMemory lent; true also when nothing is lent. False (with a report) when
    /// the parked top could not be brought back: it then stays lent, and may be restored again.
    bool RestoreMemory();

    /// "MAIN", "WORK" or "TRACK".
    const char* Name() const;

    int8_t volIndex = -1;
    uint8_t useMalloc = 0;
    DynaMem::MemOwner* memOwner = &MemOwnerUnclaimed::instance;
    MemHandleList memHandleList;
    MemAllocTable mat;
    MemCompactor compactor;
    unsigned char* memPoolRaw = nullptr;
    unsigned char* memMound = nullptr;
    int32_t moundSize = 0;
    MemHandle* borrowedHandle = nullptr;
    unsigned char* lentTop = nullptr; ///< the parked top range while it is lent
    int32_t lentSize = 0;
    void* tableIndex = nullptr; ///< the allocation table's index, from the main heap

private:
    AllocEntry* AllocFirstFit(int64_t size, int64_t align);
    MemHandle* NewHandle(AllocEntry* e, int cbIndex, int align);
};

} // namespace Domains
