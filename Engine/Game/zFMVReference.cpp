/*
 * Creates a movie reference from its level record, refusing identifiers out of range, and stores
 * the short name beside the number.
 */
#include "Engine/Game/zFMVReference.h"

#include "Engine/Game/zFMV.h"
#include "Engine/Schema/LevelObjects.h"

#include <cstring>

World::Entity* Zozu::FMVReference::Create(World::EntityHandleBase* handle, FMVReference* asset) {
    if (!World::xOGEntityRecordFits(handle, asset)) return nullptr;
    // Only the identifiers the game numbers have a short name that fits the object's name.
    if (asset->fmv > END_FMV_ENUM) return static_cast<World::Entity*>(World::RefuseCreate(handle, "its movie identifier %u is not one of 0 to 12", asset->fmv.Get()));
    zFMVReference* reference = World::xOGEntityNew<zFMVReference>(handle);
    if (!reference) return nullptr;
    xBaseInit(reference, &asset->base);
    reference->linkArray = &asset->EventLinksNew;
    reference->fmv = static_cast<FMVIdentifier>(asset->fmv.Get());
    char name[12];
    zFMVFileGetName(name, reference->fmv);
    // Copies the first 8 of the 12 bytes. The limit checked above keeps the terminator among them:
    // 12 gives "V12" and its zero, 4 bytes.
    std::memcpy(reference->name, name, sizeof reference->name);
    return reference;
}
