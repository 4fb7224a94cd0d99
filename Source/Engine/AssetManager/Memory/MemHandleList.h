#pragma once
// A volume's handles, in blocks of a fixed number of slots taken from the main heap as needed and
// freed again once empty. A block's header keeps the console's size (its links are 32-bit engine
// addresses), so each block takes as much of the main heap as on the console.

#include "Source/Engine/AssetManager/Memory/MemHandle.h"
#include "Source/Engine/Util/PoolAllocator.h"

namespace Domains {

struct BlockOfHandles {
    Util::PoolAllocator<MemHandle> handleList;
    Pointer32<BlockOfHandles> next;

    MemHandle* Slots() const { return reinterpret_cast<MemHandle*>(handleList.Buffer()); }
    bool Holds(const MemHandle* h) const { return h >= Slots() && h < Slots() + handleList.maxBlocks; }
    BlockOfHandles* Next() const { return next.Get(); }
};
/// Bytes of a block's header on the console; its slots follow it.
constexpr int kBlockOfHandlesBytes = 24;
static_assert(sizeof(BlockOfHandles) == kBlockOfHandlesBytes);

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
