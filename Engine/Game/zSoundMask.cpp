/*
 * Turns a sound-mask record into its scene object, keeping a pointer to the record.
 */
#include "Engine/Game/zSoundMask.h"

#include "Source/Engine/World/BlobSpan.h"

World::Entity* Zozu::zSoundMaskAsset::Create(World::EntityHandleBase* handle, zSoundMaskAsset* asset) {
    if (!World::xOGEntityRecordFits(handle, asset)) return nullptr;
    World::BlobSpan blob = World::BlobSpan::Of(handle);
    blob.uid = asset->base.id.Get();
    // The record and its polygon array are checked before the object is allocated, so a refusal
    // leaves nothing to undo.
    if (!blob.Check(asset->polygons.data.Get(), asset->polygons.count.Get(), sizeof(PolygonMask), "polygons")) return nullptr;
    zSoundMask* object = World::xOGEntityNew<zSoundMask>(handle);
    if (!object) return nullptr;
    xBaseInit(object, &asset->base);
    object->asset = asset;
    return object;
}
