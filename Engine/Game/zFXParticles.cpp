/*
 * Keeps the scene's table of particle system instances and, under the same index, their generator
 * data. SceneEnter allocates the arrays and publishes them together, instances register themselves
 * afterwards, Update steps the table, and SceneExit tears the systems down before the pointers are
 * dropped. Valid indices run from 1 to sMaxSystems and 0 stands for no instance, which is why the
 * arrays have one entry more than there are systems. While sMaxSystems is 0 the loops over the
 * table do nothing.
 */
#include "Engine/Game/zFXParticles.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xST.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zFXParticleSystem.h"
#include "Engine/Game/zFXParticleSystemInstance.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Schema/Scene.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"

#include <new>

namespace FX {
namespace Particles {

namespace Local {

SystemInstance** sInstances = nullptr;
uint32_t sMaxSystems = 0;
NumberPool sNumberPool;
generator_data* sInstanceDataPool = nullptr;
float sDefaultParticleEmitCullDistance = 10000000.0f;

} // namespace Local

namespace {

/// Table entries beyond the scene's particle systems.
constexpr uint32_t kParticlesSpareInstances = 1024;
constexpr float kParticlesDefaultCullDistance = 10000000.0f;

/// What index 0 or an index outside the table reads and writes: never anybody's.
Local::generator_data sParticlesScratchGenerator{};
/// The live count each index last reported on the fx trace.
int16_t* sParticlesTracedAlive = nullptr;

// Does nothing without a current scene, so the scene must still be set when SceneExit relies on
// this walk.
void ParticlesForEachSystem(void (*visit)(zFXParticleSystem&)) {
    if (zScene* scene = globals.sceneCur)
        zSceneForEachOfType(scene, zFXParticleSystem::kTypeIndex, [visit](xBase* object) {
            if (zFXParticleSystem* system = zFXParticleSystem::Of(object)) visit(*system);
        });
}

// Forgets the arrays without freeing them. The count drops to 0 along with the pointers, so index
// checks and loops see an empty table instead of reaching through null.
void ParticlesClearTables() {
    Local::sInstances = nullptr;
    Local::sInstanceDataPool = nullptr;
    Local::sMaxSystems = 0;
    Local::sNumberPool.Clear();
    sParticlesTracedAlive = nullptr;
}

void ParticlesTraceAlive() {
    if (!sParticlesTracedAlive || !Host::TraceOn(Host::Trace::Fx)) return;
    for (uint32_t i = 1; i <= Local::sMaxSystems; ++i) {
        const int16_t alive = Local::sInstanceDataPool[i].mParticlesAlive;
        // A line is printed just for a changed count: with 5, 5 and 7 alive in successive frames,
        // the second 5 prints nothing.
        if (alive == sParticlesTracedAlive[i]) continue;
        sParticlesTracedAlive[i] = alive;
        Host::TracePrint(Host::Trace::Fx, "fx particles %u alive=%d", i, alive);
    }
}

} // namespace

namespace Local {

SystemInstance* InstanceAt(uint32_t poolIdx) { return sInstances && poolIdx != 0 && poolIdx <= sMaxSystems ? sInstances[poolIdx] : nullptr; }

// Callers get a usable reference even for a bad index. The scratch entry is wiped on each such
// call, so values written to it do not reach the next caller, and they affect no instance.
generator_data& GeneratorAt(uint32_t poolIdx) {
    if (sInstanceDataPool && poolIdx != 0 && poolIdx <= sMaxSystems) return sInstanceDataPool[poolIdx];
    sParticlesScratchGenerator = {};
    return sParticlesScratchGenerator;
}

SystemInstance* CreateSystemInstanceFrom(uint64_t id) {
    // Id 0 means no system was named and is passed over silently; an unknown id is reported.
    if (id == 0) return nullptr;
    zFXParticleSystem* system = zFXParticleSystem::Find(id);
    if (!system) {
        OSReport("zFXParticleSystem: 0x%016llX names no particle system; nothing is emitted for it\n", static_cast<unsigned long long>(id));
        return nullptr;
    }
    void* memory = xMemAlloc(Memory::GlobalHeapMain, sizeof(SystemInstance), alignof(SystemInstance), eMemMgrTag_Particle);
    if (!memory) return nullptr;
    auto* instance = new (memory) SystemInstance(system);
    instance->RegisterSelf();
    return instance;
}

void ReleaseSystemInstance(SystemInstance* instance) {
    if (!instance) return;
    // Unregistering needs the live object, so it comes before the destructor. The memory is left
    // to its owner, as instances may sit on the heap or inside a widget's element.
    instance->UnregisterSelf();
    instance->~SystemInstance();
}

const xMat4x3* CameraMatrix(int viewport) {
    const zCam* camera = zViewportGetCamera(viewport);
    return camera ? camera->zCamGetMatrix() : nullptr;
}

} // namespace Local

void SceneEnter() {
    const zScene* scene = globals.sceneCur;
    Local::sDefaultParticleEmitCullDistance =
        scene && scene->parameters ? scene->parameters->DefaultParticleCullDistance() : kParticlesDefaultCullDistance;
    Motion::SceneEnter();
    const int assets = xSTAssetCountByType(zFXParticleSystem::kTypeIndex);
    // A negative asset count becomes 0 before the unsigned cast. With 40 assets there are 1064
    // systems: 1065 entries in the indexed arrays, 1064 numbers in the ring.
    const uint32_t maxSystems = static_cast<uint32_t>(assets > 0 ? assets : 0) + kParticlesSpareInstances;
    auto* instances = static_cast<SystemInstance**>(xMemAlloc(Memory::GlobalHeapMain, (maxSystems + 1) * sizeof(SystemInstance*), 0, eMemMgrTag_Particle));
    auto* ring = static_cast<uint32_t*>(xMemAlloc(Memory::GlobalHeapMain, maxSystems * sizeof(uint32_t), 0, eMemMgrTag_Particle));
    auto* generators =
        static_cast<Local::generator_data*>(xMemAlloc(Memory::GlobalHeapMain, (maxSystems + 1) * sizeof(Local::generator_data), 0, eMemMgrTag_Particle));
    auto* traced = static_cast<int16_t*>(xMemAlloc(Memory::GlobalHeapMain, (maxSystems + 1) * sizeof(int16_t), 0, eMemMgrTag_Particle));
    // Cleared before the result is checked, so one failed allocation leaves an empty table and not
    // a half-filled one or the last scene's.
    ParticlesClearTables();
    if (!instances || !ring || !generators || !traced) {
        OSReport("zFXParticles: no memory for the particle instance table; the scene's particle systems do not emit\n");
    } else {
        Local::sInstances = instances;
        Local::sInstanceDataPool = generators;
        Local::sMaxSystems = maxSystems;
        Local::sNumberPool.Setup(ring, maxSystems);
        sParticlesTracedAlive = traced;
    }
    ParticlesForEachSystem([](zFXParticleSystem& system) { system.BatchSetup(false); });
}

void Update(float dt) {
    // Renewed ahead of the loop, so the instances updated in this frame come after the change.
    Motion::RenewTurbulenceField();
    for (uint32_t i = 1; i <= Local::sMaxSystems; ++i)
        if (SystemInstance* instance = Local::sInstances[i]) instance->Update(dt);
    ParticlesTraceAlive();
}

void SceneExit() {
    // Teardown comes first, while the table still stands for instances that unregister themselves.
    ParticlesForEachSystem([](zFXParticleSystem& system) { system.Teardown(); });
    ParticlesClearTables();
}

// Resets the counts alone; the instances stay registered and go on being updated.
void BatchDropped() {
    for (uint32_t i = 1; i <= Local::sMaxSystems; ++i) Local::sInstanceDataPool[i].mParticlesAlive = 0;
}

} // namespace Particles
} // namespace FX
