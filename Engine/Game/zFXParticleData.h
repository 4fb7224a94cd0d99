#pragma once
// What the particle block passes see: the per-particle record the particle batch keeps in its blocks,
// and the per-instance values gathered once a frame so the passes never touch the instances.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/NumberPool.h"

#include <cstdint>

struct xMat4x3;

namespace FX {
namespace Particles {

class SystemInstance;

namespace Local {

/// The fixed-point unit of a particle's speed-scale variance.
constexpr float kVarScale = 1024.0f;
constexpr float kInvVarScale = 1.0f / 1024.0f;

/// One live particle.
struct particle_instance {
    xVec3 loc; ///< position (relative to the attach displacement with an attach system)
    xVec3 dir; ///< velocity, units per second
    /// Upper 16 bits: extra speed factor (unsigned); lower 16 bits: signed widening of the speed-scale
    /// range; both in units of 1/kVarScale.
    uint32_t speedScaleVariance;
    float age;     ///< 0 to 1; dies at the update after it reaches 1
    float ageRate; ///< age per second; 0 for ageless particles
    float rot;     ///< quarter turns
    float animCell;   ///< flip-book position in frames
    float scaleDelta; ///< added to width and height
    uint32_t flags;   ///< motion-system bits: attach weight (10 bits), then two bits per collision system
    uint32_t poolIdx; ///< the owning instance's table index
};

/// The per-instance values of one table index.
struct generator_data {
    xVec3 mAccelDir; ///< this frame's local acceleration, world space, times its magnitude
    xVec3 mDPos;     ///< the owner's position change this frame
    float mDPosScale;
    int16_t mTurbulenceIndex; ///< offset into the shared turbulence field, 0 to 249
    int16_t mParticlesAlive;
    bool mKillAll; ///< remove every particle of the instance at the next update
};

/// The scene's instance table: entries 1 to sMaxSystems (0 never used; 0 means no instance).
extern SystemInstance** sInstances;
extern uint32_t sMaxSystems;
/// Hands out table indices.
extern NumberPool sNumberPool;
/// sMaxSystems + 1 records, indexed like sInstances.
extern generator_data* sInstanceDataPool;
/// The scene's cull distance for instances without their own.
extern float sDefaultParticleEmitCullDistance;

/// v held to [lo, hi]; lo for a value that is no number, so record data never makes a conversion to
/// an integer overflow.
inline float Held(float v, float lo, float hi) { return v >= lo ? (v <= hi ? v : hi) : lo; }

/// The instance at a table index, or null (index 0, out of the table, or an empty entry).
SystemInstance* InstanceAt(uint32_t poolIdx);
/// The generator data of a table index; a scratch record for index 0 or one out of the table.
generator_data& GeneratorAt(uint32_t poolIdx);
/// A registered instance, never run, of the particle system of that id, at the identity: the owner
/// of particles emitted on another system's behalf (re-emission, collision emission). Null for id 0,
/// for an id naming no particle system, or without memory.
SystemInstance* CreateSystemInstanceFrom(uint64_t id);
/// Takes an instance out of the table and frees its motion systems; its block stays its owner's (the
/// scene's memory level for one of CreateSystemInstanceFrom). Null does nothing.
void ReleaseSystemInstance(SystemInstance* instance);
/// A frame at `loc` whose at row runs along `dir` (the identity rotation for a still particle): where
/// a particle emits on another system's behalf.
xMat4x3 EmitFrameAlong(const xVec3& loc, const xVec3& dir);
/// The camera matrix of viewport i, or null without one.
const xMat4x3* CameraMatrix(int viewport);

} // namespace Local
} // namespace Particles
} // namespace FX
