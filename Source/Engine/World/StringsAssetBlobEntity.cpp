/*
 * Turns a blob into a string-table entity that points at the blob's bytes without copying them.
 * Create measures the bytes from the table to the blob's end, has Check prove that arrays and
 * texts fit, and only then builds the entity. The static pair strings and initialized is shared by
 * all tables: Create fills it when it is empty, and Destroy, which Deactivate calls, clears it
 * when the entity being freed holds it.
 */
#include "Source/Engine/World/StringsAssetBlobEntity.h"

#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityCreate.h"
#include "Source/Engine/World/EntityHandleBase.h"

#include <cstring>
#include <new>

namespace World {

namespace {
constexpr uint32_t kStringsAssetTid = Util::RTTID_IndexOfName("StringsAsset");
}

const char* StringsBlobAsset::Check(const void* data, uint64_t size) {
    if (!data || size < sizeof(StringsBlobAsset)) return "the table is shorter than its 8-byte header";
    const auto* table = static_cast<const StringsBlobAsset*>(data);
    const uint64_t n = table->count;
    // With 3 entries the header and the two 4-byte arrays take 8 + 8 * 3 = 32 bytes; 64-bit
    // arithmetic keeps a huge count from wrapping past the size test.
    const uint64_t area = 8 + 8 * n;
    if (area > size) return "its key and offset arrays run past the blob's end";
    // Every text must end inside the blob: one that starts at or before the last zero byte does.
    const auto* bytes = static_cast<const unsigned char*>(data);
    // The value size stands for "no zero byte found", since a real position is always below it.
    uint64_t lastZero = size;
    for (uint64_t at = size; at > area; --at) {
        if (bytes[at - 1] == 0) {
            lastZero = at - 1;
            break;
        }
    }
    for (uint32_t i = 0; i < n; ++i) {
        const uint64_t start = area + static_cast<uint32_t>(table->Offsets()[i]);
        if (start >= size) return "a text's offset lies outside the string area";
        if (lastZero == size || start > lastZero) return "a text runs to the blob's end without a terminator";
    }
    return nullptr;
}

Entity* StringsBlobAsset::Create(EntityHandleBase* h, void* data) {
    const BlobSpan span = BlobSpan::Of(h);
    if (const char* fault = Check(data, span.From(data))) return static_cast<Entity*>(RefuseCreate(h, "string table: %s", fault));
    void* block = AllocEntityBlock(h, sizeof(StringsAssetBlobEntity), eMemMgrTag_Strings);
    if (!block) return nullptr;
    auto* e = new (block) StringsAssetBlobEntity;
    e->handle = h;
    e->typeID = kStringsAssetTid;
    e->asset = static_cast<const StringsBlobAsset*>(data);
    // Only the first table stays in use: a later one (another language's) is never looked in.
    if (!StringsAssetBlobEntity::strings) {
        StringsAssetBlobEntity::strings = e;
        StringsAssetBlobEntity::initialized = true;
    }
    return e;
}

void StringsAssetBlobEntity::Destroy() {
    if (strings == this) {
        strings = nullptr;
        initialized = false;
    }
    DestroyEntity(this);
}

} // namespace World
