#pragma once
// The joints where the particle code runs the motion systems (turbulence, attractors, vortices,
// collision systems, attach trails): instances create and refresh them, the block update runs their
// per-particle passes, emission sets attached particles up. Accelerations and winds are folded into
// plain vectors by the particle system itself.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zFXParticleData.h"

namespace FX {
namespace Particles {

class zFXParticleSystem;
class SystemInstance;

namespace MotionSystems {
class Turbulence;
class Attractor;
class Vortex;
class Collision;
class Attach;
} // namespace MotionSystems

namespace Motion {

/// Scene entry: no turbulence user and no field yet.
void SceneEnter();
/// Once a frame before the instances update: renews one vector of the shared turbulence field.
void RenewTurbulenceField();

/// (Re)creates the system's turbulence from its first turbulence record, or none.
void CreateTurbulence(zFXParticleSystem& system);
/// Destroys the system's turbulence (the shared field goes with its last user); mTurbulence null.
void DestroyTurbulence(zFXParticleSystem& system);

/// An instance's per-frame step of its offset into the turbulence field (the system has a turbulence).
void StepTurbulenceIndex(const zFXParticleSystem& system, Local::generator_data& generator);

/// Frees the instance's attractors, vortices, collision systems and attach system and creates them
/// again from its system's records (counts and pointers on the instance).
void CreateInstanceSystems(SystemInstance& instance);
/// Frees them all (collision emission instances unregistered); counts 0, pointers null.
void DestroyInstanceSystems(SystemInstance& instance);
/// An instance's per-frame refresh of its systems at its base transform: attractor and vortex places
/// and strengths, collision shapes, the attach trail step.
void UpdateInstanceSystems(SystemInstance& instance, float dt);
/// The trail of the instance's attach system starts again ("Reset").
void RestartTrail(SystemInstance& instance);

/// The per-particle passes of one block, in order: attractors, vortices, collision systems (each for
/// the particles whose instance exists, with that instance's systems), then the system's turbulence
/// with the generator data's field offset.
void ApplyBlockMotion(const zFXParticleSystem& system, Local::particle_instance* particles, int count, float dt);

/// A newly emitted particle of an instance with an attach system: loc and flags set up for the trail.
void SetupAttachedParticle(const SystemInstance& instance, Local::particle_instance& particle);
/// Where an attached particle is drawn.
xVec3 AttachedLocation(const SystemInstance& instance, const Local::particle_instance& particle);

} // namespace Motion
} // namespace Particles
} // namespace FX
