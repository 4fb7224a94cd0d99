#pragma once
// The fixed allocation table of a memory volume: one entry per block, kept on three lists. Free and
// allocated blocks are listed by ascending address, so first fit finds the lowest fitting block and
// merging needs one pass. The entries keep the console's size (their links are 32-bit engine
// addresses), so a volume's room comes out as on the console. Beside the lists, an address index
// over each of the two block lists finds an entry's place, and the lowest free block of a size, in
// logarithmic time; its nodes come from one block taken when the table is made. Only first fit asks
// where a new allocated block belongs (a piece split off a block, and a released block, know their
// place), so the allocated blocks' index is made again, in linear time, only when first fit asks
// after the list changed: a pack's thousands of splits and releases cost nothing there. Likewise a
// run of blocks released one above the other is listed at once and indexed only when the free
// index is next asked, unless the next merge, which makes the free index again anyway, comes first.

#include "Source/Engine/AssetManager/Memory/AddressIndex.h"
#include "Source/Shared/Pointer32.h"

#include <cstdint>

namespace Domains {

struct MemHandle;

/// Block states.
enum : int8_t { kEntrySpare = 0, kEntryFree = 1, kEntryAllocated = 2 };

/// One block of a volume.
struct AllocEntry {
    Pointer32<AllocEntry> next;
    Pointer32<AllocEntry> prev;
    int8_t status;
    int8_t isPrimary; ///< 1 for an allocated block
    int8_t volIndex;  ///< the volume of an allocated block, -1 otherwise
    int8_t unusedPad;
    Pointer32<unsigned char> baseAddr;
    int32_t actualAmt; ///< bytes
    Pointer32<MemHandle> memHandle;

    /// Back to the spare state.
    void Clear();
    unsigned char* Base() const { return baseAddr.Get(); }
    unsigned char* End() const { return Base() + actualAmt; }
    AllocEntry* Next() const { return next.Get(); }
    AllocEntry* Prev() const { return prev.Get(); }
};
/// Bytes of one entry on the console; a volume's table takes this much per entry.
constexpr int kAllocEntryBytes = 24;
static_assert(sizeof(AllocEntry) == kAllocEntryBytes);

/// A list of entries linked through their own links, ends marked by null.
class EntryList {
public:
    AllocEntry* First() const { return head; }
    AllocEntry* Last() const { return tail; }
    bool Empty() const { return !head; }
    /// Forgets every entry; their own links are left as they were.
    void Clear() { head = tail = nullptr; }
    /// Links e in after `at`, or at the front when `at` is null.
    void InsertAfter(AllocEntry* e, AllocEntry* at);
    void PushBack(AllocEntry* e) { InsertAfter(e, tail); }
    void Unlink(AllocEntry* e);

    AllocEntry* head = nullptr;
    AllocEntry* tail = nullptr;
};

class MemAllocTable {
public:
    /// Bytes of index kept per entry, outside the volume.
    static constexpr unsigned long kIndexBytesPerEntry = sizeof(AddressIndex::Node);

    /// Every entry of the table becomes spare; `index` holds kIndexBytesPerEntry per entry and stays
    /// the table's until it is made again.
    void Init(AllocEntry* table, int count, void* index);
    /// A spare entry off the head of unusedList, or null when none is left.
    AllocEntry* TakeUnused();
    /// Clears the entry (already off its list) and appends it to unusedList.
    void Recycle(AllocEntry* e);

    /// Files a free entry in freeList by address.
    void FileFree(AllocEntry* e);
    /// Files an allocated entry in allocList by address.
    void FileAllocated(AllocEntry* e);
    /// Files an allocated entry in allocList just before `next`, the block it was split off.
    void FileAllocatedBefore(AllocEntry* e, AllocEntry* next);
    /// Puts an allocated entry in allocList where `old` (same address) was, and unlinks `old`.
    void ReplaceAllocated(AllocEntry* e, AllocEntry* old);
    void UnlinkFree(AllocEntry* e);
    void UnlinkAllocated(AllocEntry* e);
    /// A free block changed its size, or its start without passing a neighbour.
    void FreeBlockResized(AllocEntry* e);
    /// The lowest free block of at least `size` bytes above `after` (null: the lowest of all), or null.
    AllocEntry* LowestFreeOfAtLeast(int64_t size, const AllocEntry* after);
    /// Joins every run of adjacent free blocks into its last block, in one pass; the entries given up
    /// go to unusedList.
    void MergeAdjacentFree();

    AllocEntry* entryTable = nullptr;
    int numEntries = 0;
    int numUnused = 0;
    EntryList unusedList;
    EntryList freeList;
    EntryList allocList;

private:
    uint16_t IndexOf(const AllocEntry* e) const { return static_cast<uint16_t>(e - entryTable); }
    /// Files the run of free blocks listed but not yet indexed in freeIndex.
    void IndexUnindexedFree();
    /// The same, and the next free block is placed through the index.
    void ForgetLastFiledFree();
    /// Makes the index again from the list, which is in address order.
    void RebuildIndex(AddressIndex& index, const EntryList& list);

    AddressIndex freeIndex;
    AddressIndex allocIndex;
    /// The free block filed last (still listed), and the first block of the stretch of freeList up
    /// to it that holds blocks freeIndex does not hold yet (null: none).
    AllocEntry* lastFiledFree = nullptr;
    AllocEntry* unindexedFirst = nullptr;
};

} // namespace Domains
