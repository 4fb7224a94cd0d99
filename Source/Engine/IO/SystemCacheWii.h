#pragma once
// The console's memory cache: parks a range of memory in NAND so that the range can be lent out,
// and writes it back afterwards.

namespace IO {

class SystemCacheWii {
public:
    /// The one system cache.
    static SystemCacheWii* GetSystemCache();
    /// Saves the bytes so that the range may be overwritten; false when nothing was saved.
    bool CacheMemory(void* address, int size);
    /// Writes the saved bytes back where they came from; false when nothing was saved.
    bool RestoreMemory();
};

} // namespace IO
