#pragma once
// A volume's handles, in blocks of a fixed number of slots taken from the main heap as needed and
// freed again once empty.

#include "Source/Engine/AssetManager/Memory/MemHandle.h"
#include "Source/Engine/Util/PoolAllocator.h"

namespace Domains {

struct BlockOfHandles {
    Util::PoolAllocator<MemHandle> handleList;
    BlockOfHandles* next;

    MemHandle* Slots() const { return reinterpret_cast<MemHandle*>(handleList.buffer); }
    bool Holds(const MemHandle* h) const { return h >= Slots() && h < Slots() + handleList.maxBlocks; }
};

class MemHandleList {
public:
    /// A fresh handle from the first block with a free slot (a new block when all are full); null
    /// when no new block can be had.
    MemHandle* GrabUserHandle();
    /// Gives a handle back to its block; once that block is empty, frees every empty block.
    void ReturnHandle(MemHandle* h);
    /// Frees every block with no handle in use.
    void FreeEmptyHandleListBlocks();
    /// Frees every block.
    void FreeAll();

    BlockOfHandles* blockHead = nullptr;
    int numHandlesPerBlock = 0;
};

} // namespace Domains
