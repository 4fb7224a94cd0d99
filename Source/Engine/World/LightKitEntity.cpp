#include "Source/Engine/World/LightKitEntity.h"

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
    void* block = AllocEntityBlock(h, sizeof(LightKitEntity), eMemMgrTag_Light);
    if (!block) return nullptr;
    EntityHandleBase* lookup = nullptr;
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
