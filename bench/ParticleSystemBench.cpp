// One frame of a particle system's drawing pass: 1,024 particles in all 64 blocks of the particle
// batch, each block aged, moved and written into drawing records, then built into camera-facing
// quads for two viewports. Goal: 3% of a 60 Hz frame (0.5 ms).

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xParticleBatch.h"
#include "Engine/Game/zFXParticleSystem.h"
#include "Engine/Game/zFXParticleSystemInstance.h"
#include "Engine/Game/zFXParticles.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Schema/EmitVolumeAsset.h"
#include "Engine/Schema/ImmediateVertex.h"
#include "Engine/Schema/SceneEffects.h"
#include "Source/Engine/Graphics/BuildBuffer.h"
#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/Graphics/SceneGraph.h"
#include "Source/Engine/Memory/FrameAllocator.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/Graphics/Renderable3D.h"
#include "Source/Engine/World/ImmediateGeometry.h"
#include "Source/Engine/World/ImmediateGeometryEntity.h"
#include "Source/Engine/World/ImmediatePrototypeEntity.h"
#include "Source/Engine/World/MaterialEntity.h"
#include "Source/Engine/World/WorldPrivate.h"
#include "bench/EffectBenchRecords.h"
#include "bench/FrameMemoryBenchRig.h"
#include "bench/ImmediateModelBenchRig.h"

#include <benchmark/benchmark.h>

#include <new>

namespace {

// Times the batch's pre-render pass over a single particle system filled up beforehand. Each
// iteration builds the drawing data, ends the render frame and hands back the frame memory, so
// that every pass starts from the same empty allocator. One more pass after the timing is left
// open just long enough to count what was drawn. The goal works out as 0.03 / 60 = 0.0005 s.
constexpr double kParticleSystemFrameGoalSeconds = 0.03 * (1.0 / 60.0);
constexpr int kParticleSystemBenchParticles = 1024;


void BM_ParticleSystemFrame(benchmark::State& state) {
    // Declared before the rig, so it is destroyed after it.
    FrameMemoryBenchRig frameMemory;
    ImmediateModelBenchRig rig(1);
    for (int v = 0; v < 2; ++v) {
        zViewportNS::viewports[v].isActive = true;
        Math::Matrix43 camera = Math::_matIdentity;
        // The cameras stand 3 units apart, both 20 units back on z, so the two views need separate
        // quads.
        camera.SetPos(static_cast<float>(v) * 3.0f, 0.0f, -20.0f);
        zViewportNS::viewports[v].viewport3D.SetCameraMatrix(camera);
    }
    xParticleBatchSceneEnter();
    FX::Particles::SceneEnter();
    // Built in place in heap memory, which is why the teardown calls the destructor directly
    // instead of using delete.
    auto* system = new (xMemAlloc(Memory::GlobalHeapMain, sizeof(FX::Particles::zFXParticleSystem), 0, eMemMgrTag_EntityMisc))
        FX::Particles::zFXParticleSystem();
    system->typeID = FX::Particles::zFXParticleSystem::kTypeIndex;
    system->Construct(ParticleBenchRecord(1024.0f));
    system->BatchSetup(false);
    // mBatchSysID is used as an index here, so this has to follow BatchSetup.
    xParticleBatchNS::systems[system->mBatchSysID].entity = &rig.model.proto;
    // A reference, not a copy: the emit loop and the counters read the batch's current counts
    // through it.
    const xParticleBatchNS::internal_system& batch = xParticleBatchNS::systems[system->mBatchSysID];
    xMat4x3 at{};
    at.right = {1.0f, 0.0f, 0.0f};
    at.up = {0.0f, 1.0f, 0.0f};
    at.at = {0.0f, 0.0f, 1.0f};
    // Each try asks only for what is still missing: with 600 in use it asks for 424. The limit of
    // 64 tries ends the loop even if emitting stops adding particles.
    for (int tries = 0; tries < 64 && batch.units_used < kParticleSystemBenchParticles; ++tries)
        system->Emit(static_cast<float>(kParticleSystemBenchParticles - batch.units_used), at, 0);

    for (auto _ : state) {
        xParticleBatchPreRender();
        Graphics::SceneGraph::RenderFrameEnd();
        // Without this reset, frame memory would pile up over the iterations. It follows the end
        // of the frame, once drawing is done with the data.
        Memory::updateFrameAllocator.Reset();
    }
    xParticleBatchPreRender();
    const auto* drawn = rig.geometry.renderable ? static_cast<const World::ImmediateGeometry*>(rig.geometry.renderable->geom) : nullptr;
    // Four vertices make a quad, so 4,096 vertices give 1,024. With no renderable the count is 0.
    state.counters["quads_per_view"] = drawn ? drawn->vertexCount / 4 : 0;
    Graphics::SceneGraph::RenderFrameEnd();
    state.counters["particles"] = batch.units_used;
    state.counters["blocks"] = batch.blocks_used;
    state.counters["goal_ms"] = kParticleSystemFrameGoalSeconds * 1e3;

    // Destroyed while both particle scenes are still entered; they are then left in the reverse
    // order of entry.
    system->~zFXParticleSystem();
    FX::Particles::SceneExit();
    xParticleBatchSceneExit();
    // The viewports and the scene pointer are globals that outlive this run, so they are put back
    // for whichever benchmark comes next.
    for (int v = 0; v < 2; ++v) zViewportNS::viewports[v].isActive = false;
    World::WorldPrivate::primaryScene = nullptr;
}
BENCHMARK(BM_ParticleSystemFrame)->Unit(benchmark::kMicrosecond);

} // namespace
