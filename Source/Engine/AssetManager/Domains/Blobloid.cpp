/*
 * Locates a blob's record behind its optional prefixes, runs the type's fix over it, and manages
 * the memory that holds it. Both the fix and later readers take the record's start from
 * BlobRecordOffset, so they agree on the address. InitFromAddArg fills a blob and may move its
 * data from the block into a custom allocator. From then on kBlobCustomAlloc tells which member of
 * the memHandle/customAlloc union is live, and BlobData and Done branch on it.
 */
#include "Source/Engine/AssetManager/Domains/Blobloid.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/AssetManager/Domains/BlobCustomAlloc.h"
#include "Source/Engine/AssetManager/Memory/DynaMemMgr.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Shared/ByteOrder.h"

#include <algorithm>

namespace Domains {

bool BlobParamEntries(const void* data, int32_t blobSize, uint32_t& offset, uint32_t& bytes) {
    offset = bytes = 0;
    const auto* b = static_cast<const unsigned char*>(data);
    if (!b || blobSize < 4 || Shared::LoadBE<uint32_t>(b) != kParamPrefix) return true;
    if (blobSize < static_cast<int32_t>(kParamPrefixHeaderBytes)) return false;
    // Summed in 64 bits, because a count read from the data could wrap a 32-bit product and slip
    // past the size test. With 2 records and 30 bytes of entries, start is 20 + 112 = 132 and the
    // blob needs at least 162 bytes.
    const uint64_t start = kParamPrefixHeaderBytes + uint64_t{kParamPrefixRecordBytes} * Shared::LoadBE<uint32_t>(b + 4);
    const uint64_t length = Shared::LoadBE<uint32_t>(b + 8);
    if (start + length > static_cast<uint64_t>(blobSize)) return false;
    offset = static_cast<uint32_t>(start);
    bytes = static_cast<uint32_t>(length);
    return true;
}

bool BlobRecordOffset(const void* data, int32_t blobSize, uint32_t& offset, uint32_t* havokAt) {
    offset = 0;
    if (havokAt) *havokAt = 0;
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (!bytes || blobSize < 4) return true;
    uint32_t at = 0;
    if (Shared::LoadBE<uint32_t>(bytes) == kParamPrefix) {
        uint32_t entries = 0, length = 0;
        if (!BlobParamEntries(data, blobSize, entries, length)) return false;
        // Entries at 132 with length 30 end at 162, which rounds up to 176. The clamp covers a
        // blob that stops before its padding does: at 170 bytes the record offset becomes 170,
        // leaving an empty record instead of one past the end.
        const uint64_t padded = (uint64_t{entries} + length + 15) / 16 * 16;
        at = static_cast<uint32_t>(std::min<uint64_t>(padded, static_cast<uint64_t>(blobSize)));
    }
    offset = at;
    if (havokAt) *havokAt = at;
    const uint64_t left = static_cast<uint64_t>(blobSize) - at;
    // Fewer than 4 bytes left cannot hold a tag, so they count as a plain record; this also keeps
    // the read inside the blob when the clamp put `at` at its end.
    if (left < 4 || Shared::LoadBE<uint32_t>(bytes + at) != kHavokPrefix) return true;
    if (left < 16) return false;
    const uint64_t length = 16ull + Shared::LoadBE<uint32_t>(bytes + at + 4);
    if (length > left) return false;
    offset = static_cast<uint32_t>(at + length);
    return true;
}

bool FixBlobRecord(uint64_t uid, unsigned char* data, int32_t blobSize, uint32_t typeIndex, World::Fixup::Mode mode, std::optional<World::Fixup>* checked, bool inPlace,
                   bool* claimsType) {
    const Util::RTTID_Data& type = Util::g_rttidDataTable[typeIndex];
    const auto id = static_cast<unsigned long long>(uid);
    uint32_t at = 0, havokAt = 0;
    if (!BlobRecordOffset(data, blobSize, at, &havokAt)) {
        // The 'FNIM' prefix fits when the refusal is the 'HAVK' prefix's behind it.
        OSReport("blob 0x%016llX %s refused: its '%s' prefix runs past its %d bytes\n", id, type.tidName,
                 havokAt == 0 && Shared::LoadBE<uint32_t>(data) == kParamPrefix ? "FNIM" : "HAVK", blobSize);
        return false;
    }
    if (!data || !type.fixCB) return true;
    std::optional<World::Fixup> local;
    // Only a Check pass given a place to store it outlives this call; otherwise the fixup dies
    // with `local`.
    std::optional<World::Fixup>& fixup = checked && mode == World::Fixup::Mode::Check ? *checked : local;
    fixup.emplace(data + at, static_cast<uint32_t>(blobSize) - at, type.tidName, mode);
    if (inPlace) fixup->WriteProvenInPlace();
    if (!type.fixCB(*fixup, 0) || !fixup->Finish()) {
        OSReport("blob 0x%016llX %s refused: %s\n", id, type.tidName, fixup->Error());
        // Emptied after Error() has been read, so the caller never finds a failed pass in
        // `checked`.
        fixup.reset();
        return false;
    }
    if (claimsType) *claimsType = fixup->ClaimsType();
    return true;
}

bool Blobloid::InitFromAddArg(BlobAddArg* arg) {
    wmlTypeID = arg->wmlTypeID;
    blobSize = arg->blobSize;
    memHandle = arg->blobHandle;
    subType = arg->subType;
    blobFlags = arg->blobFlags;
    langID = arg->langID;
    domRefMaskList = 0;
    if (!arg->customAlloc) return true;
    // The order matters: the copy is made while the block is still held, and memHandle is released
    // before customAlloc overwrites it in the union. On failure the flag is not set here, so the
    // block stays the live member.
    if (!arg->customAlloc->Allocate(memHandle ? memHandle->Data() : nullptr, blobSize)) return false;
    DynaMem::Release(memHandle);
    customAlloc = arg->customAlloc;
    blobFlags |= kBlobCustomAlloc;
    return true;
}

void* Blobloid::BlobData() const {
    if (blobFlags & kBlobCustomAlloc) return customAlloc->Data();
    return memHandle ? memHandle->Data() : nullptr;
}

BlobRecord Blobloid::Record() const {
    auto* data = static_cast<unsigned char*>(BlobData());
    uint32_t at = 0, havokAt = 0;
    if (!data || !BlobRecordOffset(data, blobSize, at, &havokAt)) return {nullptr, 0, nullptr};
    // The two offsets differ only when a 'HAVK' prefix was stepped over, since that prefix is at
    // least 16 bytes long.
    return {data + at, static_cast<uint32_t>(blobSize) - at, at != havokAt ? data + havokAt : nullptr};
}

void Blobloid::DropDomains(uint16_t mask) {
    domRefMaskList = static_cast<uint16_t>(domRefMaskList & ~mask);
    memOwnerRefMask = static_cast<uint16_t>(memOwnerRefMask & ~mask);
    // An owner that survives keeps the memory. For example, domains 0x0016 with owner 0x0002
    // dropping 0x0002 leaves 0x0014 and no owner, so the loop picks 0x0004.
    if (memOwnerRefMask != 0 || domRefMaskList == 0) return;
    for (uint16_t bit = 0x1; bit <= 0x4000; bit = static_cast<uint16_t>(bit << 1)) {
        if (domRefMaskList & bit) {
            memOwnerRefMask = bit;
            return;
        }
    }
}

void Blobloid::Done() {
    if (blobFlags & kBlobCustomAlloc) {
        customAlloc->Release();
        blobFlags &= static_cast<uint8_t>(~kBlobCustomAlloc);
    } else {
        DynaMem::Release(memHandle);
    }
    // Clears the union whichever member was live; with the flag off, BlobData then returns null.
    memHandle = nullptr;
}

} // namespace Domains
