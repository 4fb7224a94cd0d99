/*
 * Keeps one light kit reference per kind of lit thing and lets them be swapped while the scene
 * runs. Create copies the record into the entity, so Reset can return to its choice later without
 * the blob. All changes to the slots go through Take, which keeps each filled slot matched by one
 * activation.
 */
#include "Source/Engine/World/LightKitSceneEntity.h"

#include "Source/Engine/World/BlobSpan.h"
#include "Source/Engine/World/EntityTypes.h"
#include "Source/Engine/World/EntityCreate.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/LightKitEntity.h"

#include <cstring>
#include <new>

namespace World {

Entity* LightKitSceneEntity::Create(EntityHandleBase* h, void* data) {
    const BlobSpan blob = BlobSpan::Of(h);
    if (!data || !blob.Holds(blob.Begin(), sizeof(LightKitSceneAsset))) {
        return static_cast<Entity*>(RefuseCreate(h, "the blob is too short for its record"));
    }
    void* block = AllocEntityBlock(h, sizeof(LightKitSceneEntity), eMemMgrTag_Light);
    if (!block) return nullptr;
    auto* e = new (block) LightKitSceneEntity;
    e->handle = h;
    e->typeID = kLightKitSceneTid;
    std::memcpy(&e->asset, blob.Begin(), sizeof(LightKitSceneAsset));
    // The slots are still null, so this first Reset releases nothing and only takes the record's
    // kits.
    e->Reset();
    return e;
}

void LightKitSceneEntity::Deactivate() {
    for (int slot = 0; slot < kSlotCount; ++slot) Take(slot, 0);
    DestroyEntity(this);
}

void LightKitSceneEntity::SetNewLightkit(uint64_t uid, bool npc, bool player, bool object, bool environment) {
    // Indexed by slot, with a false for the empty slot 0: choosing npc and object changes slots 1
    // and 3 and leaves 2 and 4 as they were.
    const bool chosen[kSlotCount] = {false, npc, player, object, environment};
    for (int slot = kNPC; slot < kSlotCount; ++slot) {
        if (chosen[slot]) Take(slot, uid);
    }
}

void LightKitSceneEntity::Reset() {
    const uint64_t ids[kSlotCount] = {0, asset.NPC, asset.Player, asset.Object, asset.Environment};
    for (int slot = kNPC; slot < kSlotCount; ++slot) Take(slot, ids[slot]);
}

// A kit used by two slots is activated and released once for each. The slot is cleared before the
// new kit is sought, so a failed activation leaves it empty, not pointing at the released kit.
void LightKitSceneEntity::Take(int slot, uint64_t uid) {
    if (lightKits[slot]) ReleaseDependency(lightKits[slot]->handle);
    lightKits[slot] = nullptr;
    if (uid == 0) return;
    if (EntityHandleBase* kit = ActivateDependency(handle, uid, kLightKitTid, "light kit", Missing::LeavesOut)) lightKits[slot] = static_cast<LightKitEntity*>(kit->entity);
}

} // namespace World
