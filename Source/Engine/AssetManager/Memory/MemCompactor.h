#pragma once
// Merges a volume's adjacent free blocks, once per frame after a release.

namespace Domains {

class MemVolume;

class MemCompactor {
public:
    /// Joins every run of adjacent free blocks into one block, in one pass; clears needMerge.
    void MergeFreeBlocks();

    MemVolume* memVolume = nullptr;
    bool needMerge = false;
};

} // namespace Domains
