/*
 * Withdraws the merge request, then has the volume's allocation table join its neighbouring free
 * blocks.
 */
#include "Source/Engine/AssetManager/Memory/MemCompactor.h"

#include "Source/Engine/AssetManager/Memory/MemVolume.h"

namespace Domains {

void MemCompactor::MergeFreeBlocks() {
    needMerge = false;
    memVolume->mat.MergeAdjacentFree();
}

} // namespace Domains
