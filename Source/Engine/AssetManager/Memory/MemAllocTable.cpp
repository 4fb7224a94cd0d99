#include "Source/Engine/AssetManager/Memory/MemAllocTable.h"

#include <cassert>

namespace Domains {

void AllocEntry::Clear() {
    status = kEntrySpare;
    isPrimary = 0;
    volIndex = -1;
    unusedPad = 0;
    baseAddr.SetWord(0);
    actualAmt = 0;
    memHandle.SetWord(0);
}

void EntryList::InsertAfter(AllocEntry* e, AllocEntry* at) {
    AllocEntry* following = at ? at->Next() : head;
    e->prev.Set(at);
    e->next.Set(following);
    if (at) at->next.Set(e);
    else head = e;
    if (following) following->prev.Set(e);
    else tail = e;
}

void EntryList::Unlink(AllocEntry* e) {
    AllocEntry* before = e->Prev();
    AllocEntry* after = e->Next();
    if (before) before->next.Set(after);
    else head = after;
    if (after) after->prev.Set(before);
    else tail = before;
}

void MemAllocTable::Init(AllocEntry* table, int count, void* index) {
    assert(count <= AddressIndex::kMaxEntries);
    entryTable = table;
    numEntries = count;
    numUnused = 0;
    unusedList.Clear();
    freeList.Clear();
    allocList.Clear();
    auto* nodes = static_cast<AddressIndex::Node*>(index);
    freeIndex.Init(table, nodes, true);
    allocIndex.Init(table, nodes, false);
    unindexedFirst = lastFiledFree = nullptr;
    for (int i = 0; i < count; ++i) Recycle(&table[i]);
}

AllocEntry* MemAllocTable::TakeUnused() {
    AllocEntry* e = unusedList.First();
    if (!e) return nullptr;
    unusedList.Unlink(e);
    --numUnused;
    return e;
}

void MemAllocTable::Recycle(AllocEntry* e) {
    e->Clear();
    unusedList.PushBack(e);
    ++numUnused;
}

void MemAllocTable::FileFree(AllocEntry* e) {
    // A block released just above the last one filed, below its successor, follows it in the list;
    // the index learns of such a run only when it is asked, and not at all when the run is merged first.
    // The run may step over one indexed block (a free block between two parcels' blobs).
    AllocEntry* at = lastFiledFree;
    unsigned char* const base = e->Base();
    if (at && at->Base() < base) {
        AllocEntry* next = at->Next();
        if (next && next->Base() < base) {
            at = next;
            next = at->Next();
        }
        if (!next || base < next->Base()) {
            freeList.InsertAfter(e, at);
            freeIndex.MarkUnheld(IndexOf(e));
            if (!unindexedFirst) unindexedFirst = e;
            lastFiledFree = e;
            return;
        }
    }
    IndexUnindexedFree();
    const uint16_t below = freeIndex.Insert(IndexOf(e));
    freeList.InsertAfter(e, below == AddressIndex::kNone ? nullptr : &entryTable[below]);
    lastFiledFree = e;
}

void MemAllocTable::IndexUnindexedFree() {
    if (unindexedFirst) {
        const AllocEntry* end = lastFiledFree->Next();
        for (AllocEntry* u = unindexedFirst; u != end; u = u->Next()) {
            if (!freeIndex.Holds(IndexOf(u))) freeIndex.Insert(IndexOf(u));
        }
    }
    unindexedFirst = nullptr;
}

void MemAllocTable::ForgetLastFiledFree() {
    IndexUnindexedFree();
    lastFiledFree = nullptr;
}

void MemAllocTable::RebuildIndex(AddressIndex& index, const EntryList& list) {
    index.Rebuild(list.Empty() ? AddressIndex::kNone : IndexOf(list.First()), [this](uint16_t i) {
        const AllocEntry* n = entryTable[i].Next();
        return n ? IndexOf(n) : AddressIndex::kNone;
    });
}

void MemAllocTable::FileAllocated(AllocEntry* e) {
    const uint16_t below = allocIndex.Insert(IndexOf(e));
    allocList.InsertAfter(e, below == AddressIndex::kNone ? nullptr : &entryTable[below]);
}

void MemAllocTable::FileAllocatedBefore(AllocEntry* e, AllocEntry* next) {
    // `next` has moved up past the piece without passing its own successor, so the index's order holds.
    allocList.InsertAfter(e, next->Prev());
    allocIndex.Insert(IndexOf(e));
}

void MemAllocTable::ReplaceAllocated(AllocEntry* e, AllocEntry* old) {
    allocList.InsertAfter(e, old);
    allocList.Unlink(old);
    allocIndex.Remove(IndexOf(old));
    allocIndex.Insert(IndexOf(e));
}

void MemAllocTable::UnlinkFree(AllocEntry* e) {
    ForgetLastFiledFree();
    freeIndex.Remove(IndexOf(e));
    freeList.Unlink(e);
}

void MemAllocTable::UnlinkAllocated(AllocEntry* e) {
    allocList.Unlink(e);
    allocIndex.Remove(IndexOf(e));
}

void MemAllocTable::FreeBlockResized(AllocEntry* e) {
    ForgetLastFiledFree();
    freeIndex.Resized(IndexOf(e));
}

AllocEntry* MemAllocTable::LowestFreeOfAtLeast(int64_t size, const AllocEntry* after) {
    IndexUnindexedFree();
    const uint16_t i = freeIndex.LowestOfAtLeast(size, after ? after->baseAddr.Word() : 0);
    return i == AddressIndex::kNone ? nullptr : &entryTable[i];
}

void MemAllocTable::MergeAdjacentFree() {
    // A frame's merge most often joins a few blocks: each leaves the index on its own, in logarithmic
    // time. Past kJoinsUnfiledOneByOne joins, or with an unindexed run (which the walk may join into
    // the next block), one linear rebuild after the walk costs less.
    constexpr int kJoinsUnfiledOneByOne = 16;
    bool rebuild = unindexedFirst != nullptr;
    int joins = 0;
    unindexedFirst = lastFiledFree = nullptr;
    for (AllocEntry* cur = freeList.First(); cur && cur->Next();) {
        AllocEntry* next = cur->Next();
        if (cur->End() == next->Base()) {
            if (!rebuild && ++joins > kJoinsUnfiledOneByOne) rebuild = true;
            if (!rebuild) freeIndex.Remove(IndexOf(cur));
            // The later block takes over the start; the walk goes on from it. Its start moves down
            // without passing a listed block, since the one it passes has just left.
            next->baseAddr = cur->baseAddr;
            next->actualAmt += cur->actualAmt;
            if (!rebuild) freeIndex.Resized(IndexOf(next));
            freeList.Unlink(cur);
            Recycle(cur);
        }
        cur = next;
    }
    if (rebuild) RebuildIndex(freeIndex, freeList);
}

} // namespace Domains
