#pragma once
// One loaded asset blob: its id, type hash, size, subtype, flags and language, and where its data
// lives (its block of the MAIN volume, or a copy held by a custom allocator).

#include "Source/Engine/World/Fixup.h"

#include <cstdint>
#include <optional>

namespace Domains {

struct MemHandle;
class BlobCustomAlloc;

/// Blob flags.
constexpr uint8_t kBlobActivate = 0x01;    ///< make the blob's entity when its domain registers its entities
constexpr uint8_t kBlobCustomAlloc = 0x02; ///< the data is held by a custom allocator (the loader's, never the disc's)

/// The description of a blob about to be registered.
struct BlobAddArg {
    int32_t wmlTypeID;
    int32_t blobSize;
    MemHandle* blobHandle; ///< the blob's block; the null handle (or none) for a blob of no bytes
    uint8_t subType;
    uint8_t blobFlags;
    uint16_t langID;
    BlobCustomAlloc* customAlloc; ///< none, or the allocator to copy the data into
    /// The passed check pass over the blob's record, when it can make the apply pass's writes
    /// itself (none: the apply pass runs the record's rules again).
    const World::Fixup* checkedFix = nullptr;
    /// The registry index of `wmlTypeID` when the caller has looked it up already (-1: not yet).
    int32_t typeIndex = -1;
};

/// 'HAVK': a blob whose data starts with it has a 16-byte header, then a number of bytes that the
/// header's second word gives, then its record.
constexpr uint32_t kHavokPrefix = 0x4841564B;

/// 'FNIM': a blob whose data starts with it holds named parameters before its record: a 20-byte
/// header (the tag, a count n of 56-byte records, the byte length P of the parameter entries, 8
/// zero bytes), the n records, the P bytes of entries, then zero bytes up to a multiple of 16; the
/// record follows (a model's parameters sit in front of its Model record this way).
constexpr uint32_t kParamPrefix = 0x464E494D;
constexpr uint32_t kParamPrefixHeaderBytes = 20;
constexpr uint32_t kParamPrefixRecordBytes = 56;

/// Where the parameter entries of a blob's 'FNIM' prefix lie: their offset and byte length (0 and
/// 0 for a blob without the prefix). False when the prefix claims more bytes than the blob has.
bool BlobParamEntries(const void* data, int32_t blobSize, uint32_t& offset, uint32_t& bytes);
/// Where a blob's record starts in its data: behind an 'FNIM' prefix (its padded length; the blob's
/// end when no record follows), then behind a 'HAVK' prefix (16 plus its length); 0 without either.
/// The offset of the 'HAVK' prefix goes to `havokAt` when asked for (the record's offset when there
/// is none). False when a prefix claims more bytes than the blob has.
bool BlobRecordOffset(const void* data, int32_t blobSize, uint32_t& offset, uint32_t* havokAt = nullptr);

/// A blob's record as its fix-up saw it, whatever prefixes stand in front of it.
struct BlobRecord {
    unsigned char* data;  ///< null for a blob without data or whose prefix runs past it
    uint32_t bytes;       ///< from the record to the blob's end
    unsigned char* havok; ///< the 'HAVK' prefix in front of the record (a collision mesh's physics data), or null
};
/// Runs the record fix of type index `typeIndex` over a blob's `blobSize` bytes at `data`: Check
/// proves that the record fits without writing, Apply fixes it. False (with a report naming the
/// blob) when its prefix or its record does not fit; a blob without data or a type without
/// a fix passes. A passed check pass is kept in `checked` when it is given; with `inPlace` it makes
/// the writes it proves as it goes, where it can (World::Fixup::WriteProvenInPlace), for a record
/// whose bytes will not move. `claimsType`, when given, tells whether the fixed record's own header
/// claims a type (World::Fixup::ClaimsType).
bool FixBlobRecord(uint64_t uid, unsigned char* data, int32_t blobSize, uint32_t typeIndex, World::Fixup::Mode mode,
                   std::optional<World::Fixup>* checked = nullptr, bool inPlace = false, bool* claimsType = nullptr);

class Blobloid {
public:
    /// Takes the description's type, size, memory, subtype, flags and language, with no domain
    /// references. With a custom allocator the data is copied into it and the block released; false
    /// when the copy cannot be had (the blob then still holds its block).
    bool InitFromAddArg(BlobAddArg* arg);
    /// The blob's data, or null: where its prefixes start. Readers of the record take Record().
    void* BlobData() const;
    /// The blob's record behind its prefixes: what its create callback is handed and every reader
    /// of the record reads, so that a record loads the same with a prefix as without.
    BlobRecord Record() const;
    /// Drops the domains of `mask`; when the domain that owned the memory is among them, the lowest
    /// remaining domain bit from 0x1 to 0x4000 takes the memory over.
    void DropDomains(uint16_t mask);
    /// Gives the blob's memory back.
    void Done();

    uint64_t blobUID;
    int32_t wmlTypeID;
    int32_t blobSize;
    uint8_t subType;
    uint8_t blobFlags;
    uint16_t langID;
    union {
        MemHandle* memHandle;
        BlobCustomAlloc* customAlloc;
    };
    uint16_t domRefMaskList;  ///< one bit per domain that holds the blob
    uint16_t memOwnerRefMask; ///< the domain bit that owns the blob's memory
};

} // namespace Domains
