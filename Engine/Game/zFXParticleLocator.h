#pragma once
// A particle system's birth-point locator: one record of the scene's pool of 256 emission volumes,
// set up once from the system's record and sampled at every emission.

#include "Engine/Game/zFXEmitVolume.h"

struct xMat4x3;
namespace Zozu {
struct FXParticleSystem;
}

namespace FX {
namespace Particles {

class zFXParticleLocator {
public:
    /// The volume record: the chosen picker and its parameters.
    struct activity_data {
        emit_picker get_offset;
        emit_volume_data volume;
    };

    /// Takes a pool record (true at once when it has one) and sets it up from the record's volume;
    /// false, holding none, when the pool is used up or the set-up fails.
    bool activate(const Zozu::FXParticleSystem& asset);
    /// Gives its record back (the last record in use moves into its place).
    void release();
    /// Writes `count` sampled positions at dest + i × stride + offset, through `M` when given.
    void make_locations(void* dest, int stride, int count, int offset, const xMat4x3* M) const;

    activity_data* activity = nullptr; ///< null: none
};

constexpr int kParticleEmitVolumes = 256;

namespace Local {
extern zFXParticleLocator::activity_data activities[kParticleEmitVolumes];
extern int activities_used;
/// The locator holding each record in use, for moving a record on release.
extern zFXParticleLocator* activity_owners[kParticleEmitVolumes];
} // namespace Local

/// Scene exit: every record goes back and each holder forgets its own.
void EmitVolumesSceneExit();

/// `count` sampled points of a picker, each through `M` when given (shared by both emitter kinds).
void MakeLocations(emit_picker pick, emit_volume_data& volume, void* dest, int stride, int count, int offset, const xMat4x3* M);

} // namespace Particles
} // namespace FX
