/*
 * Makes the entity of an animation blob once its record has passed the check, and destroys it
 * again.
 */
#include "Source/Engine/World/ComboAnimBlobEntity.h"

#include "Source/Engine/World/ComboAnimBlobCheck.h"
#include "Source/Engine/World/EntityTypes.h"
#include "Source/Engine/World/EntityCreate.h"
#include "Source/Engine/World/EntityHandleBase.h"

#include <new>

namespace World {

Entity* ComboAnimBlobEntity::Create(EntityHandleBase* h, void* data) {
    ComboAnimBlobFault fault;
    // Checked before the block is allocated, so a refusal has nothing to free.
    if (!CheckComboAnimBlob(data, h->Record().bytes, fault)) {
        return static_cast<Entity*>(RefuseCreate(h, "%s", fault.text));
    }
    const auto* record = static_cast<const ComboAnimBlobAssetV2*>(data);
    void* block = AllocEntityBlock(h, sizeof(ComboAnimBlobEntity), eMemMgrTag_EntBlobsAnim);
    if (!block) return nullptr;
    auto* e = new (block) ComboAnimBlobEntity;
    e->handle = h;
    e->typeID = kComboAnimBlobTid;
    // The entity points into the record instead of copying it, so the record must stay in place.
    e->v2data = record;
    return e;
}

void ComboAnimBlobEntity::Deactivate() { DestroyEntity(this); }

} // namespace World
