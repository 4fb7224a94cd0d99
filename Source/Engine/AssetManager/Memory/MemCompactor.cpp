#include "Source/Engine/AssetManager/Memory/MemCompactor.h"

#include "Source/Engine/AssetManager/Memory/MemVolume.h"

namespace Domains {

void MemCompactor::MergeFreeBlocks() {
    needMerge = false;
    MemAllocTable& mat = memVolume->mat;
    Util::NodeHeader* n = mat.freeList.First();
    while (n != mat.freeList.End() && n->next != mat.freeList.End()) {
        AllocEntry* cur = MemAllocTable::Of(n);
        AllocEntry* next = MemAllocTable::Of(n->next);
        if (cur->End() == next->baseAddr) {
            // The later block takes over the start; the walk goes on from it.
            next->baseAddr = cur->baseAddr;
            next->actualAmt += cur->actualAmt;
            Util::NodeListBase::Unlink(&cur->links);
            mat.Recycle(cur);
        }
        n = &next->links;
    }
}

} // namespace Domains
