#include "Engine/Game/zFXParticleMotion.h"

#include "Engine/Game/zFXParticleSystem.h"
#include "Engine/Game/zFXParticleSystemInstance.h"

namespace FX {
namespace Particles {
namespace Motion {

// Waits for Effects: motion systems (turbulence, attractors, vortices, collision systems, attach
// trails); until they are built no instance has any and particles move by their own velocity,
// accelerations and wind alone.

void SceneEnter() {}
void RenewTurbulenceField() {}
void CreateTurbulence(zFXParticleSystem& system) { system.mTurbulence = nullptr; }
void DestroyTurbulence(zFXParticleSystem& system) { system.mTurbulence = nullptr; }
void StepTurbulenceIndex(const zFXParticleSystem&, Local::generator_data&) {}
void CreateInstanceSystems(SystemInstance& instance) { DestroyInstanceSystems(instance); }
void DestroyInstanceSystems(SystemInstance& instance) {
    instance.mAttachSystem = nullptr;
    instance.mNumAttractors = instance.mNumVortices = instance.mNumCollision = 0;
    instance.mAttractorSystems = nullptr;
    instance.mVortexSystems = nullptr;
    instance.mCollisionSystems = nullptr;
}
void UpdateInstanceSystems(SystemInstance&, float) {}
void RestartTrail(SystemInstance&) {}
void ApplyBlockMotion(const zFXParticleSystem&, Local::particle_instance*, int, float) {}
void SetupAttachedParticle(const SystemInstance&, Local::particle_instance&) {}
xVec3 AttachedLocation(const SystemInstance&, const Local::particle_instance& particle) { return particle.loc; }

} // namespace Motion
} // namespace Particles
} // namespace FX
