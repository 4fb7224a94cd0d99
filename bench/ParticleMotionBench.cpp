// One frame of particle motion: 1,024 particles pulled by two attractors, swirled by a vortex,
// tested against a collision sphere and pushed through a 5 x 5 x 5 turbulence lattice; the share of
// the particle update (whole update and quads for two viewports: under 0.5 ms) that motion takes.
// Goal: under 0.1 ms.

#include "Engine/Core/x/xMat.h"
#include "Engine/Game/zFXParticleAttractor.h"
#include "Engine/Game/zFXParticleCollision.h"
#include "Engine/Game/zFXParticleTurbulence.h"
#include "Engine/Game/zFXParticleVortex.h"
#include "Engine/Schema/ParticleMotionRecords.h"
#include "Source/Engine/Memory/GlobalHeap.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// Times one frame of particle motion by itself, with no emitting and no drawing. The effects are
// filled from records once; each iteration then updates every effect for the frame before it runs
// each particle through attractors, vortex, collision and turbulence in that order. Particle state
// carries on from one iteration to the next, so later frames work on the positions and directions
// that earlier ones left.
constexpr double kMotionFrameGoalSeconds = 0.0001;
constexpr int kMotionBenchParticles = 1024;

struct MotionBenchParticle {
    xVec3 loc, dir;
    float age;
    uint32_t flags;
};

void BM_ParticleMotionFrame(benchmark::State& state) {
    using namespace FX::Particles::MotionSystems;
    Memory::InitializePhysicalMemory();
    Zozu::AttractorEffect attractorRecords[2];
    // Zeroing comes first so that each field not set below reaches Init as zero instead of stack
    // garbage.
    std::memset(attractorRecords, 0, sizeof attractorRecords);
    attractorRecords[0].Offset.y = 3.0f;
    attractorRecords[0].Strength = 2.0f;
    attractorRecords[1].Offset.x = -3.0f;
    attractorRecords[1].Strength = 1.0f;
    Attractor attractors[2];
    for (int k = 0; k < 2; ++k) attractors[k].Init(attractorRecords[k]);
    Zozu::VortexEffect vortexRecord;
    std::memset(&vortexRecord, 0, sizeof vortexRecord);
    vortexRecord.Direction.y = 1.0f;
    vortexRecord.Strength = 4.0f;
    Vortex vortex;
    vortex.Init(vortexRecord);
    Zozu::CollisionEffect collisionRecord;
    std::memset(&collisionRecord, 0, sizeof collisionRecord);
    collisionRecord.Percent = 1.0f;
    collisionRecord.ShapeData.x = 1.0f;
    collisionRecord.AgeExact = -1.0f;
    collisionRecord.AgeFactor = 1.0f;
    collisionRecord.BounceType = 1;
    collisionRecord.EnergyLoss = 0.5f;
    collisionRecord.DirectionFactor = 1.0f;
    Collision collision;
    collision.Init(collisionRecord, 0);
    Turbulence turbulence;
    turbulence.CreateImpl(1.5f, 4, 8.0f, 8);
    std::vector<MotionBenchParticle> particles(kMotionBenchParticles);
    for (int i = 0; i < kMotionBenchParticles; ++i) {
        const float f = static_cast<float>(i);
        // The particles start on a slanted line: x runs from -5 to 5.23, y from 0 to about 3.07
        // and z from 0.5 to about -0.52.
        particles[i] = {{0.01f * f - 5.0f, 0.003f * f, 0.5f - 0.001f * f}, {0.0f, 1.0f, 0.0f}, 0.0f, 0};
    }
    const xMat3x3 identity{g_X3, 0, g_Y3, 0, g_Z3, 0};
    constexpr float dt = 1.0f / 60.0f;
    int base = 0;
    for (auto _ : state) {
        // The frame updates must come before the particle loop: the attractor and vortex particle
        // calls take neither an origin nor a time step, so they rely on what was set here.
        for (Attractor& a : attractors) a.UpdateFrame(g_O3, dt);
        vortex.UpdateFrame(g_O3, identity, dt);
        collision.UpdateFrame(g_O3);
        // Each frame's offset is derived from the last one, and all particles of the frame share
        // it.
        base = turbulence.NextFieldOffset(base);
        for (MotionBenchParticle& p : particles) {
            for (const Attractor& a : attractors) a.UpdateParticle(p.loc, p.dir);
            vortex.UpdateParticle(p.loc, p.dir);
            collision.UpdateParticle(p.loc, p.dir, p.age, p.flags, dt);
            turbulence.UpdateParticle(p.loc, p.dir, dt, base);
        }
        // Static, so it runs once per frame, after the last particle has read the field.
        Turbulence::RenewFieldVector();
        benchmark::DoNotOptimize(particles.data());
    }
    // An inverted rate is seconds per iteration: 20,000 iterations in one second print as 50u.
    state.counters["frame_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["goal_s"] = kMotionFrameGoalSeconds;
}

} // namespace

BENCHMARK(BM_ParticleMotionFrame)->Unit(benchmark::kMicrosecond);
