/*
 * Writes one block of memory out to a NAND file and later reads it back to the same address.
 * CacheMemory leaves the file open and records address and size; RestoreMemory rewinds that
 * handle, reads, closes it and clears the address, which lets the next CacheMemory through.
 */
#include "Source/Engine/IO/SystemCacheWii.h"

#include "Platform/Console/OS/OS.h"

#include <cstdint>

namespace IO {

const char wiiSystemCacheFile[] = "/tmp/memcache";
SystemCacheWii wiiSystemCache;

SystemCacheWii* SystemCacheWii::GetSystemCache() { return &wiiSystemCache; }

bool SystemCacheWii::CacheMemory(void* memory, int size) {
    // A block already parked also refuses the call, since there is one handle and one file. A size
    // of 48 is refused, 64 passes.
    if (reinterpret_cast<uintptr_t>(memory) % 32 != 0 || size <= 0 || size % 32 != 0 || cachedMemory) return false;
    const int32_t created = NANDCreate(wiiSystemCacheFile, NAND_PERM_OWNER_READ | NAND_PERM_OWNER_WRITE, 0);
    if (created != NAND_RESULT_OK && created != NAND_RESULT_EXISTS) return false;
    if (NANDOpen(wiiSystemCacheFile, &fileInfo, NAND_ACCESS_RW) != NAND_RESULT_OK) return false;
    if (NANDWrite(&fileInfo, memory, static_cast<uint32_t>(size)) != size) {
        NANDClose(&fileInfo);
        return false;
    }
    cachedMemory = memory;
    cachedSize = size;
    return true;
}

bool SystemCacheWii::RestoreMemory() {
    if (!cachedMemory) return true;
    const int32_t seek = NANDSeek(&fileInfo, 0, NAND_SEEK_SET);
    // A failed seek passes its result on as the read count, so one comparison catches both
    // failures.
    const int32_t read = seek == 0 ? NANDRead(&fileInfo, cachedMemory, static_cast<uint32_t>(cachedSize)) : seek;
    if (read != cachedSize) {
        OSReport("SystemCacheWii: the parked block of %d bytes could not be read back from %s (%d)\n", cachedSize, wiiSystemCacheFile, read);
        return false;
    }
    NANDClose(&fileInfo);
    cachedMemory = nullptr;
    return true;
}

} // namespace IO
