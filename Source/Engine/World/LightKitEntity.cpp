/*
 * Turns a light kit record into an entity whose renderer light kit is attached for drawing. Create
 * rejects bad input before it allocates, then takes the optional lookup texture, and constructs
 * the entity only once nothing more can fail. The texture reference lasts as long as the entity,
 * because the light kit is created with that texture.
 */
#include "Source/Engine/World/LightKitEntity.h"

#include "Source/Engine/Util/RecordCheck.h"
#include "Source/Engine/World/BlobSpan.h"
#include "Source/Engine/World/EntityTypes.h"
#include "Source/Engine/World/EntityCreate.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/ResourceRecords.h"
#include "Source/Engine/World/TextureResourceEntity.h"

#include <new>

namespace World {

Entity* LightKitEntity::Create(EntityHandleBase* h, void* data) {
    const BlobSpan blob = BlobSpan::Of(h);
    if (!data || !blob.Holds(blob.Begin(), sizeof(LightKitAsset))) {
        return static_cast<Entity*>(RefuseCreate(h, "the blob is too short for its record"));
    }
    const auto& r = *reinterpret_cast<const LightKitAsset*>(blob.Begin());
    // Colours and directions that are not finite would light everything they reach with them.
    constexpr size_t kLightNumbers = 3 + 6 * 5;
    // Holds 33 numbers: the ambient colour at 0 to 2, then six for each of five directions, colour
    // before orientation. Direction 1 fills 9 to 11 and 12 to 14, and the last orientation ends at
    // 32.
    float numbers[kLightNumbers];
    for (size_t i = 0; i < 3; ++i) numbers[i] = r.ambientColor[i].Get();
    for (size_t d = 0; d < 5; ++d) {
        for (size_t i = 0; i < 3; ++i) {
            numbers[3 + d * 6 + i] = r.dir[d].color[i].Get();
            numbers[6 + d * 6 + i] = r.dir[d].orientation[i].Get();
        }
    }
    if (!Util::RecordFinite("light kit", h->blobUID, "ambientColor and dir", numbers, kLightNumbers)) return nullptr;
    void* block = AllocEntityBlock(h, sizeof(LightKitEntity), eMemMgrTag_Light);
    if (!block) return nullptr;
    EntityHandleBase* lookup = nullptr;
    // An id of 0 means no lookup texture and is accepted; a nonzero id that cannot be activated
    // fails the whole entity. Only the raw block is freed then, as no entity has been constructed
    // in it.
    if (r.lookupTex != 0 && !(lookup = ActivateDependency(h, r.lookupTex, kTextureTid, "lookup texture"))) {
        FreeEntityBlock(block);
        return nullptr;
    }
    auto* e = new (block) LightKitEntity;
    e->handle = h;
    e->typeID = kLightKitTid;
    e->lookupTexEnt = lookup ? static_cast<TextureResourceEntity*>(lookup->entity) : nullptr;
    e->lightKit.Create(r, e->lookupTexEnt ? e->lookupTexEnt->GetTexture() : nullptr);
    e->lightKit.AttachForRendering();
    return e;
}

void LightKitEntity::Deactivate() {
    if (lookupTexEnt) ReleaseDependency(lookupTexEnt->handle);
    lightKit.DetachFromRendering();
    DestroyEntity(this);
}

} // namespace World
