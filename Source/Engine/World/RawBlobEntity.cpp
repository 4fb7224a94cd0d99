/*
 * Gives a raw blob an entity that points at the blob's bytes in place, without copying them, and
 * keeps a list of the owners using them.
 */
#include "Source/Engine/World/RawBlobEntity.h"

#include "Source/Engine/World/EntityTypes.h"
#include "Source/Engine/World/EntityCreate.h"
#include "Source/Engine/World/EntityHandleBase.h"

#include <new>

namespace World {

Entity* RawBlobEntity::Create(EntityHandleBase* h, void* data) {
    void* block = AllocEntityBlock(h, sizeof(RawBlobEntity), eMemMgrTag_RawBlobEnt);
    if (!block) return nullptr;
    auto* e = new (block) RawBlobEntity;
    e->handle = h;
    e->typeID = kRawBlobTid;
    e->asset = data;
    e->assetSize = static_cast<int32_t>(h->Record().bytes);
    return e;
}

// The mark stays set when an owner is removed; RemoveOwner only unlinks.
void RawBlobEntity::AddOwner(Owner* owner) {
    deferDestroy = true;
    owners.PushFront(owner);
}

void RawBlobEntity::Deactivate() { DestroyEntity(this); }

} // namespace World
