#pragma once
// One block of memory parked in NAND while its space is lent to something else (a full-screen movie
// borrowing the top of an asset memory volume), and brought back afterwards. Main thread only; the
// block must not be touched by other threads while it is lent.

#include "Platform/Console/NAND/NAND.h"

namespace IO {

/// The NAND file of the parked block.
extern const char wiiSystemCacheFile[];

class SystemCacheWii {
public:
    static SystemCacheWii* GetSystemCache();

    /// Parks `size` bytes at `memory` (32-byte aligned, a positive multiple of 32) in NAND. False
    /// when refused or failed: nothing is parked and the memory must not be overwritten.
    bool CacheMemory(void* memory, int size);
    /// Brings the parked block back; true also when nothing is parked. False, with a report, when it
    /// could not be read back whole: the block then stays parked and may be restored again.
    bool RestoreMemory();

    void* cachedMemory = nullptr; ///< the parked block; null when nothing is parked
    int cachedSize = 0;
    NANDFileInfo fileInfo{};      ///< the cache file, open while a block is parked
};

extern SystemCacheWii wiiSystemCache;

} // namespace IO
