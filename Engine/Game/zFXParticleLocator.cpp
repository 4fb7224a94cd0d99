/*
 * Hands out emission-volume records from a fixed pool and samples birth points from them. Records
 * in use stay packed at the front: activate takes the next one, and release fills the gap with the
 * last and repoints its owner. A locator holding a record must therefore stay at its address, and
 * its activity pointer must not be kept elsewhere.
 */
#include "Engine/Game/zFXParticleLocator.h"

#include "Engine/Core/x/xMat.h"
#include "Engine/Schema/EmitVolumeAsset.h"

#include <cstring>

namespace FX {
namespace Particles {

namespace Local {
zFXParticleLocator::activity_data activities[kParticleEmitVolumes];
int activities_used = 0;
zFXParticleLocator* activity_owners[kParticleEmitVolumes];
} // namespace Local

bool zFXParticleLocator::activate(const Zozu::FXParticleSystem& asset) {
    if (activity) return true;
    if (Local::activities_used >= kParticleEmitVolumes) return false;
    const int slot = Local::activities_used++;
    activity = &Local::activities[slot];
    Local::activity_owners[slot] = this;
    // The slot and its owner are already recorded, so a failed set-up can be undone by the
    // ordinary release.
    if (setup_emit_volume(activity->get_offset, activity->volume, Zozu::EmitVolumeOf(asset), EmitterKind::Particles)) return true;
    release();
    return false;
}

void zFXParticleLocator::release() {
    if (!activity) return;
    const int slot = static_cast<int>(activity - Local::activities);
    const int last = --Local::activities_used;
    // Releasing slot 1 of 4 moves record 3 into slot 1, and the locator that held record 3 now
    // points there.
    if (slot != last) {
        Local::activities[slot] = Local::activities[last];
        Local::activity_owners[slot] = Local::activity_owners[last];
        Local::activity_owners[slot]->activity = &Local::activities[slot];
    }
    Local::activity_owners[last] = nullptr;
    activity = nullptr;
}

void zFXParticleLocator::make_locations(void* dest, int stride, int count, int offset, const xMat4x3* M) const {
    if (activity) MakeLocations(activity->get_offset, activity->volume, dest, stride, count, offset, M);
}

void MakeLocations(emit_picker pick, emit_volume_data& volume, void* dest, int stride, int count, int offset, const xMat4x3* M) {
    auto* out = static_cast<unsigned char*>(dest);
    for (int i = 0; i < count; ++i) {
        xVec3 v{};
        pick(v, volume);
        xVec3 p = v;
        if (M) {
            p = {v.x * M->right.x + v.y * M->up.x + v.z * M->at.x + M->pos.x, v.x * M->right.y + v.y * M->up.y + v.z * M->at.y + M->pos.y,
                 v.x * M->right.z + v.y * M->up.z + v.z * M->at.z + M->pos.z};
        }
        // A byte copy lets stride and offset address a field inside any record without alignment
        // demands.
        std::memcpy(out + static_cast<ptrdiff_t>(i) * stride + offset, &p, sizeof p);
    }
}

void EmitVolumesSceneExit() {
    for (int i = 0; i < Local::activities_used; ++i) {
        if (Local::activity_owners[i]) Local::activity_owners[i]->activity = nullptr;
        Local::activity_owners[i] = nullptr;
    }
    Local::activities_used = 0;
}

} // namespace Particles
} // namespace FX
