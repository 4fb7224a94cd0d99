#pragma once
// The domain directory ("domainUID.dir"): maps each domain name to the path of the pack file that
// holds it. Read whole into the WORK volume at start-up and kept for the whole run. Big-endian: a
// 32-byte header whose first word counts the 24-byte records that follow; each record holds, at 8
// and 12, the offsets of its domain name and its pack path (zero-terminated strings of the file).

#include "Source/Engine/AssetManager/Memory/MemCallbacks.h"
#include "Source/Shared/ByteOrder.h"

#include <cstdint>

namespace Domains {
struct MemHandle;
}

namespace Loader {

struct DomainDirHeader {
    BE<uint32_t> count;
    unsigned char unread[28];
};
static_assert(sizeof(DomainDirHeader) == 32);

struct DomainDirRecord {
    unsigned char unread0[8];
    BE<uint32_t> nameOffset; ///< an engine address once registered
    BE<uint32_t> pathOffset; ///< as nameOffset
    unsigned char unread10[8];
};
static_assert(sizeof(DomainDirRecord) == 24);

/// The directory's block owner.
class DomainDirMemCB : public Domains::MemCallbacks {
public:
    /// Adds the block's address to both offsets of every record.
    void Relocating(Domains::MemHandle* h) override;
    static DomainDirMemCB instance;
};

class DomainDirMgr {
public:
    /// The pack file path of a domain (names compare by the directory hash, so letter case does
    /// not matter; the first record of an equal hash wins), or null: no such domain, or no
    /// directory registered.
    const char* PackFilePath(const char* name) const;

    Domains::MemHandle* domainDirMem = nullptr;
};

/// The callbacks under which the boot strap reads the directory.
Domains::MemCallbacks* GetMemCallbacks_DomainDirectory();
/// Checks the `size` bytes of a directory read into `h` (its records inside it, every name and path
/// a string inside it), turns the offsets into addresses and keeps the block. False (with a report,
/// nothing kept) when the file does not hold; the caller then releases the block.
bool RegisterDomainUIDDirectory(Domains::MemHandle* h, int size);
/// The directory manager of the load-query module.
DomainDirMgr* DomainDirectoryManager();

} // namespace Loader
