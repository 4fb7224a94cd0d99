/*
 * Lends emission volume records from a fixed pool to locators. Records in use fill the front of
 * the array without gaps, and each record and its holder point at each other, so every move or
 * release must mend both links.
 */
#include "Engine/Game/zFXObjectLocator.h"

#include "Engine/Game/zFXParticleLocator.h"
#include "Engine/Schema/EmitVolumeAsset.h"

namespace FX {
namespace Objects {

namespace Local {
zFXObjectLocator::activity_data obj_activities[kObjectEmitVolumes];
int obj_activities_used = 0;
} // namespace Local

bool zFXObjectLocator::activate(const Zozu::FXObjectSystem& asset) {
    if (activity) return true;
    if (Local::obj_activities_used >= kObjectEmitVolumes) return false;
    activity = &Local::obj_activities[Local::obj_activities_used++];
    activity->owner = this;
    activity->asset = &asset;
    if (Particles::setup_emit_volume(activity->get_offset, activity->volume, Zozu::EmitVolumeOf(asset), EmitterKind::Objects)) return true;
    release();
    return false;
}

// With 5 records in use, releasing record 1 copies record 4 into its place and points that
// record's holder at slot 1. A record's address therefore holds only until the next release by any
// locator.
void zFXObjectLocator::release() {
    if (!activity) return;
    const int last = --Local::obj_activities_used;
    activity_data* moved = &Local::obj_activities[last];
    if (activity != moved) {
        *activity = *moved;
        activity->owner->activity = activity;
    }
    moved->owner = nullptr;
    activity = nullptr;
}

void zFXObjectLocator::make_locations(void* dest, int stride, int count, int offset, const xMat4x3* M) const {
    if (activity) Particles::MakeLocations(activity->get_offset, activity->volume, dest, stride, count, offset, M);
}

// Holders are unlinked before the count drops, or a later release would act on a record it no
// longer owns.
void EmitVolumesSceneExit() {
    for (int i = 0; i < Local::obj_activities_used; ++i) {
        if (Local::obj_activities[i].owner) Local::obj_activities[i].owner->activity = nullptr;
        Local::obj_activities[i].owner = nullptr;
    }
    Local::obj_activities_used = 0;
}

} // namespace Objects
} // namespace FX
