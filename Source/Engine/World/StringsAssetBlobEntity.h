#pragma once
// A string table: the texts of one language, found by the hash of their key names. The first table
// created while none is active becomes the active one, and stays so until it is destroyed.

#include "Source/Engine/World/BlobEntity.h"
#include "Source/Shared/ByteOrder.h"

#include <cstddef>

#include <cstdint>

namespace World {

class EntityHandleBase;

/// The table's blob, used in place: N, a reserved word, N ascending key hashes, N offsets into the
/// string area that follows, then the NUL-terminated UTF-8 texts.
struct StringsBlobAsset {
    BE<uint32_t> count;
    BE<uint32_t> reserved;

    /// The create callback of the type; refuses a table that does not fit its blob.
    static Entity* Create(EntityHandleBase* handle, void* data);
    /// Null when `size` bytes from the table hold its keys, offsets and texts, each text ending
    /// before the blob does; else what is wrong.
    static const char* Check(const void* data, uint64_t size);

    const BE<uint32_t>* Keys() const { return reinterpret_cast<const BE<uint32_t>*>(this + 1); }
    const BE<uint32_t>* Offsets() const { return Keys() + static_cast<uint32_t>(count); }
    /// The text of entry `i` (below `count`).
    const char* Text(uint32_t i) const { return reinterpret_cast<const char*>(Offsets() + static_cast<uint32_t>(count)) + static_cast<uint32_t>(Offsets()[i]); }
};
static_assert(sizeof(StringsBlobAsset) == 8 && offsetof(StringsBlobAsset, reserved) == 4);

class StringsAssetBlobEntity : public BlobEntity {
public:
    void Deactivate() override { Destroy(); }
    bool ReplaceAsset(const Asset*, const Asset*) override { return true; }
    bool ReplaceAssetCompleted() override { return true; }
    /// Gives up the active place when it holds it, then frees the entity.
    virtual void Destroy();

    const StringsBlobAsset* asset = nullptr;

    static inline StringsAssetBlobEntity* strings = nullptr; ///< the active table
    static inline bool initialized = false;                  ///< a table is active
};

} // namespace World
