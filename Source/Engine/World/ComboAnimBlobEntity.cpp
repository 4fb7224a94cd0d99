#include "Source/Engine/World/ComboAnimBlobEntity.h"

#include "Source/Engine/World/EntityTypes.h"
#include "Source/Engine/World/EntityCreate.h"
#include "Source/Engine/World/EntityHandleBase.h"

#include <new>

namespace World {

Entity* ComboAnimBlobEntity::Create(EntityHandleBase* h, void* data) {
    const BlobSpan blob(data, h->blobSize);
    const auto* record = static_cast<const ComboAnimBlobAssetV2*>(data);
    if (!blob.Holds(record, sizeof(ComboAnimBlobAssetV2)) || !blob.Holds(record, record->RecordBytes())) {
        return static_cast<Entity*>(RefuseCreate(h, "its tables run past the blob's end (%d bytes)", h->blobSize));
    }
    void* block = AllocEntityBlock(h, sizeof(ComboAnimBlobEntity), eMemMgrTag_EntBlobsAnim);
    if (!block) return nullptr;
    auto* e = new (block) ComboAnimBlobEntity;
    e->handle = h;
    e->typeID = kComboAnimBlobTid;
    e->v2data = record;
    return e;
}

void ComboAnimBlobEntity::Deactivate() { DestroyEntity(this); }

} // namespace World
