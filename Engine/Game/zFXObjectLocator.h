#pragma once
// An object system's birth-point locator: one record of the scene's pool of 128 emission volumes,
// naming its holder, set up when the object system first updates.

#include "Engine/Game/zFXEmitVolume.h"

struct xMat4x3;
namespace Zozu {
struct FXObjectSystem;
}

namespace FX {
namespace Objects {

class zFXObjectLocator {
public:
    /// The volume record and the locator and asset it belongs to.
    struct activity_data {
        zFXObjectLocator* owner;
        const Zozu::FXObjectSystem* asset;
        Particles::emit_picker get_offset;
        emit_volume_data volume;
    };

    /// Takes a pool record (true at once when it has one) and sets it up from the record's volume;
    /// false, holding none, when the pool is used up or the set-up fails.
    bool activate(const Zozu::FXObjectSystem& asset);
    /// Gives its record back (the last record in use moves into its place).
    void release();
    /// Writes `count` sampled positions at dest + i × stride + offset, through `M` when given.
    void make_locations(void* dest, int stride, int count, int offset, const xMat4x3* M) const;

    activity_data* activity = nullptr; ///< null: none
};

constexpr int kObjectEmitVolumes = 128;

namespace Local {
extern zFXObjectLocator::activity_data obj_activities[kObjectEmitVolumes];
extern int obj_activities_used;
} // namespace Local

/// Scene exit: every record goes back and each holder forgets its own.
void EmitVolumesSceneExit();

} // namespace Objects
} // namespace FX
