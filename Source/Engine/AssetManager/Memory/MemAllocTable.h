#pragma once
// The fixed allocation table of a memory volume: one entry per block, kept on three lists. Free and
// allocated blocks are listed by ascending address, so first fit finds the lowest fitting block and
// merging needs one pass.

#include "Source/Engine/Util/NodeList.h"

#include <cstdint>

namespace Domains {

struct MemHandle;

/// Block states.
enum : int8_t { kEntrySpare = 0, kEntryFree = 1, kEntryAllocated = 2 };

/// One block of a volume.
struct AllocEntry {
    Util::NodeHeader links;
    int8_t status;
    int8_t isPrimary; ///< 1 for an allocated block
    int8_t volIndex;  ///< the volume of an allocated block, -1 otherwise
    int8_t unusedPad;
    unsigned char* baseAddr;
    int32_t actualAmt; ///< bytes
    MemHandle* memHandle;

    /// Back to the spare state.
    void Clear();
    unsigned char* End() const { return baseAddr + actualAmt; }
};

class MemAllocTable {
public:
    /// Every entry of the table becomes spare.
    void Init(AllocEntry* table, int count);
    /// A spare entry off the head of unusedList, or null when none is left.
    AllocEntry* TakeUnused();
    /// Clears the entry (already off its list) and appends it to unusedList.
    void Recycle(AllocEntry* e);
    /// Files the entry in freeList or allocList by address.
    static void InsertByAddress(Util::NodeList<AllocEntry>& list, AllocEntry* e);
    static AllocEntry* Of(Util::NodeHeader* n) { return Util::NodeList<AllocEntry>::Of(n); }

    AllocEntry* entryTable = nullptr;
    int numEntries = 0;
    int numUnused = 0;
    Util::NodeList<AllocEntry> unusedList;
    Util::NodeList<AllocEntry> freeList;
    Util::NodeList<AllocEntry> allocList;
};

} // namespace Domains
