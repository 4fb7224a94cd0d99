#pragma once
// Writes pack files and domain directories the way the engine's loader reads them (big-endian,
// sections on sector boundaries, one table of contents and data slice per group of blobs, a "PSL"
// record per parcel in its domain's table). Domain names are stored lower-cased, as the loader
// looks them up.

#include <cstdint>
#include <string>
#include <vector>

namespace PackTool {

struct Blob {
    uint64_t uid = 0;
    uint32_t wmlTypeID = 0;
    int16_t subType = 0;
    int16_t flags = 0;
    std::vector<unsigned char> data;
};

/// A run of blobs (a table of contents and its data slice), or a slice dropped after loading.
struct Group {
    std::vector<Blob> blobs;
    int32_t dropBytes = -1; ///< 0 or more: a dropped slice of that many bytes instead of blobs
};

struct Parcel {
    uint32_t kind = 0;      ///< 'P   ', 'PTEX' or 'PFST'
    uint16_t lang = 0;
    int32_t userKey = 0;
    uint8_t parcelType = 1; ///< 1 exclusive, 2 shared, 3 from another domain
    std::string fromDomain;
    int32_t align = 64;
    bool disabled = false;
    std::vector<Group> groups;
};

struct Domain {
    std::string name;
    bool disabled = false;
    std::vector<Parcel> parcels;
};

struct Pack {
    int32_t sectorSize = 2048;
    std::vector<Domain> domains;
};

/// Where the writer put things, as byte offsets of the file.
struct ParcelLayout {
    int64_t entry = 0; ///< its entry in the domain table
    int64_t psl = 0;   ///< its "PSL" record
    int64_t start = 0;
    int64_t size = 0;
    std::vector<int64_t> slices;
};
struct DomainLayout {
    int64_t sectEntry = 0; ///< its 'SECT' entry in the master table
    int64_t table = 0;
    int64_t tableSize = 0;
    std::vector<ParcelLayout> parcels;
};
struct PackLayout {
    int64_t masterTable = 0;
    int64_t masterSize = 0;
    std::vector<DomainLayout> domains;
};

/// The pack file's bytes; `layout`, when given, receives where everything went.
std::vector<unsigned char> WritePack(const Pack& pack, PackLayout* layout = nullptr);

/// One domain of a directory.
struct DirectoryEntry {
    std::string name;
    std::string path;
};
/// The domain directory's bytes.
std::vector<unsigned char> WriteDomainDirectory(const std::vector<DirectoryEntry>& entries);

} // namespace PackTool
