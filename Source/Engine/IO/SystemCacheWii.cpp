// Waits for the NAND memory cache: until it is built nothing is parked, and both calls say so, so a
// lender never hands out a range whose contents were not saved.
#include "Source/Engine/IO/SystemCacheWii.h"

namespace IO {

SystemCacheWii* SystemCacheWii::GetSystemCache() {
    static SystemCacheWii cache;
    return &cache;
}

bool SystemCacheWii::CacheMemory(void*, int) { return false; }

bool SystemCacheWii::RestoreMemory() { return false; }

} // namespace IO
