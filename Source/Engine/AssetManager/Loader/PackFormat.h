#pragma once
// The pack file as the loader reads it, big-endian throughout: a 2048-byte header, one master
// section table, one section table per domain, and the sections, each starting on a sector boundary.
// A parcel section is cut into slices ("PSL" meta record): tables of contents and data blocks whose
// elements are the asset blobs. The checks here hold every count, offset and size against the bytes
// that are really there; the engine's loader, the tool's lister and the fuzz target share them.

#include "Source/Shared/ByteOrder.h"
#include "Source/Shared/FourCC.h"

#include <cstdint>

namespace Loader {

using Shared::FourCC;

/// Section kinds.
constexpr uint32_t kSectionSECT = FourCC("SECT"); ///< a domain's section table (master table only)
constexpr uint32_t kSectionParcel = FourCC("P   ");
constexpr uint32_t kSectionTexture = FourCC("PTEX");
constexpr uint32_t kSectionFast = FourCC("PFST");
/// The meta record of a parcel's slice list: "PSL" and a zero byte.
constexpr uint32_t kMetaPSL = 0x50534C00;

enum enParcelType : uint8_t {
    PARCEL_TYPE_UNDEFINED = 0,
    PARCEL_TYPE_EXCLUSIVE = 1,
    PARCEL_TYPE_SHARED = 2,
    PARCEL_TYPE_FROMDOMAIN = 3,
};

/// Slice kinds of a parcel; any other value is dropped like kSliceDropped.
enum : int32_t { kSliceTOC = 0, kSliceData = 1, kSliceDropped = 2 };

/// attributeFlags bit of an entry that never matches a lookup.
constexpr uint32_t kEntryDisabled = 0x10000;

constexpr int kPackHeaderBytes = 2048;
/// Sector sizes a pack may have: whole transfers of 32 bytes, at most this many bytes.
constexpr int kMaxSectorSize = 1 << 20;

struct PackHeader {
    unsigned char unread[0x40];
    BE<uint32_t> sectorSize;
    BE<uint32_t> masterTableStart; ///< sector number
    BE<uint32_t> masterTableSize;  ///< bytes
    unsigned char rest[kPackHeaderBytes - 0x4C];
};
static_assert(sizeof(PackHeader) == kPackHeaderBytes);

struct SectionTableHeader {
    BE<uint32_t> unread0;
    BE<int32_t> entryCount;
    BE<uint32_t> unread8;
    BE<int32_t> offset0C; ///< re-based after loading; -1 none
    BE<uint32_t> unread10;
    BE<int32_t> offset14; ///< as offset0C
    unsigned char unread18[8];
};
static_assert(sizeof(SectionTableHeader) == 32);

struct TableEntry {
    BE<uint32_t> sectionType;
    BE<uint16_t> packLangID;
    uint8_t parcelType;
    uint8_t pad;
    BE<int32_t> userKey;
    BE<uint32_t> nameHash;
    BE<int32_t> namePtr; ///< offset from the table start, an engine address once loaded; -1 none
    BE<uint32_t> fromNameHash;
    BE<int32_t> fromNamePtr; ///< never re-based nor read
    BE<int32_t> startSector;
    BE<int32_t> sizeOnDisk;
    BE<int32_t> sizeInMem;
    BE<int32_t> memoryAlignment; ///< 0 or less: 64
    BE<uint32_t> attributeFlags;
    BE<int32_t> externName; ///< as namePtr; not otherwise used
    BE<int32_t> metaBlockCount;
    BE<int32_t> metaRecord; ///< as namePtr
    unsigned char reserved[4];

    /// The entry's name once loaded, or null.
    const char* Name() const;
    /// The first meta record once loaded, or null.
    const unsigned char* MetaRecords() const;
    bool Disabled() const { return (attributeFlags.Get() & kEntryDisabled) != 0; }
};
static_assert(sizeof(TableEntry) == 64);

struct MetaRecordHeader {
    BE<uint32_t> metaType;
    BE<int32_t> metaSize; ///< bytes of the whole record, header included
};
static_assert(sizeof(MetaRecordHeader) == 8);

struct MetaParcelSlicesHeader {
    BE<uint32_t> metaType;
    BE<int32_t> metaSize;
    BE<int32_t> sliceCount;
    BE<uint32_t> unread;
};
static_assert(sizeof(MetaParcelSlicesHeader) == 16);

struct MetaParcelSlicesEntry {
    BE<int32_t> sliceType;
    BE<int32_t> sliceStart; ///< not used by the loader
    BE<int32_t> sliceSize;
    BE<int32_t> sliceAlign; ///< not used by the loader
};
static_assert(sizeof(MetaParcelSlicesEntry) == 16);

struct TOCHeader {
    BE<int32_t> elementCount;
    unsigned char unread[28];
};
static_assert(sizeof(TOCHeader) == 32);

struct TOCEntry {
    BE<int32_t> elementSize;
    BE<int32_t> elementOffset; ///< from the parcel start; not used to place the element
    BE<int32_t> blobSize;
    BE<int32_t> blobAlign; ///< not used by the loader
    BE<uint64_t> uidSelf;
    BE<uint32_t> wmlTypeID;
    BE<int16_t> subType;
    BE<int16_t> blobFlags;
};
static_assert(sizeof(TOCEntry) == 32);

/// Why a pack's bytes were refused.
struct PackFault {
    /// Keeps the first reason given; returns false.
    bool Set(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool Any() const { return text[0] != '\0'; }
    char text[160] = "";
};

/// Checks a sector size; false (with the fault) when it is 0, not a multiple of 32 or absurd.
bool CheckSectorSize(int64_t sectorSize, PackFault& fault);
/// Takes the sector size and the master table's place from a pack's header, checked against the
/// file's `fileSize` bytes: a valid sector size, a table of at least a header inside the file.
bool ReadPackHeader(const PackHeader& header, int64_t fileSize, int32_t& sectorSize, int32_t& tableStart, int32_t& tableSize, PackFault& fault);
/// Whether `size` bytes at byte `offset` lie inside a file of `fileSize` bytes.
bool SpanInside(int64_t offset, int64_t size, int64_t fileSize, PackFault& fault);
/// Whether a zero-terminated string starts at byte `at` of the `size` bytes at `bytes`.
bool StringInside(const unsigned char* bytes, int size, int64_t at);

/// The loaded image of a section table. Checked against its bytes before anything reads it, then
/// re-based once so that its offsets become addresses.
class SectionTable {
public:
    /// Whether `bytes` bytes make a table: its entries, names and meta records inside them, names
    /// terminated, meta records of at least 8 bytes.
    static bool Check(const void* table, int bytes, PackFault& fault);
    /// Adds delta to every offset that is not -1 (header words 0x0C and 0x14; each entry's namePtr,
    /// externName and metaRecord).
    void FixUpPointers(long delta);

    int Count() const { return header.entryCount.Get(); }
    const TableEntry& Entry(int i) const { return reinterpret_cast<const TableEntry*>(this + 1)[i]; }
    TableEntry& Entry(int i) { return reinterpret_cast<TableEntry*>(this + 1)[i]; }

    SectionTableHeader header;
};
static_assert(sizeof(SectionTable) == sizeof(SectionTableHeader));

/// Bytes from the first of `count` meta records at `meta` to the end of the last (the filler between
/// records counted), all within `available` bytes; -1 (with the fault) when a record does not fit or
/// is shorter than its header.
int MetaRecordSpan(const unsigned char* meta, int count, int available, PackFault& fault);
/// The first record of `type` in a span of records already measured by MetaRecordSpan, or null.
const MetaRecordHeader* FindMetaRecord(const unsigned char* meta, int span, uint32_t type);

/// The slice list of a "PSL" record, checked: the slices inside the record, their sizes together
/// within `parcelBytes` (negative sizes count as 0). Null (with the fault) when it does not hold.
const MetaParcelSlicesHeader* CheckSliceList(const MetaRecordHeader* record, int64_t parcelBytes, PackFault& fault);
inline const MetaParcelSlicesEntry* Slices(const MetaParcelSlicesHeader* psl) { return reinterpret_cast<const MetaParcelSlicesEntry*>(psl + 1); }

/// Whether a TOC slice of `tocBytes` bytes describes a data slice of `dataBytes` bytes: its rows
/// inside it, the element sizes together (negative ones as 0) within the data slice.
bool CheckTOC(const unsigned char* toc, int tocBytes, int64_t dataBytes, PackFault& fault);
inline const TOCEntry* TOCRows(const unsigned char* toc) { return reinterpret_cast<const TOCEntry*>(toc + sizeof(TOCHeader)); }

/// The four characters of a section kind, for messages and traces (non-printing ones as '?').
void FourCCText(uint32_t kind, char (&out)[5]);

} // namespace Loader
