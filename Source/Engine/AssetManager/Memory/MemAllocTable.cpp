#include "Source/Engine/AssetManager/Memory/MemAllocTable.h"

namespace Domains {

void AllocEntry::Clear() {
    status = kEntrySpare;
    isPrimary = 0;
    volIndex = -1;
    unusedPad = 0;
    baseAddr = nullptr;
    actualAmt = 0;
    memHandle = nullptr;
}

void MemAllocTable::Init(AllocEntry* table, int count) {
    entryTable = table;
    numEntries = count;
    numUnused = 0;
    unusedList.Clear();
    freeList.Clear();
    allocList.Clear();
    for (int i = 0; i < count; ++i) Recycle(&table[i]);
}

AllocEntry* MemAllocTable::TakeUnused() {
    if (unusedList.Empty()) return nullptr;
    AllocEntry* e = Of(unusedList.First());
    Util::NodeListBase::Unlink(&e->links);
    --numUnused;
    return e;
}

void MemAllocTable::Recycle(AllocEntry* e) {
    e->Clear();
    unusedList.PushBack(e);
    ++numUnused;
}

void MemAllocTable::InsertByAddress(Util::NodeList<AllocEntry>& list, AllocEntry* e) {
    Util::NodeHeader* n = list.First();
    while (n != list.End() && Of(n)->baseAddr < e->baseAddr) n = n->next;
    // Link in front of n (the sentinel when e goes last).
    e->links.next = n;
    e->links.prev = n->prev;
    n->prev->next = &e->links;
    n->prev = &e->links;
}

} // namespace Domains
