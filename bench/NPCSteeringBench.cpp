// One frame of steering for 100 NPCs, the physics step excluded: each moves to a point with the
// arrive term's PID, wanders, integrates with gravity and limits through an ellipsoid limiter and
// turns by its spring. Goal: under 1% of a 60 Hz frame, together with perception
// (NPCPerceptionBench).

#include "Engine/Core/x/xEnt.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCSingleSteering.h"
#include "Engine/Game/zNPCSteeringControls.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Steering is run without a physics world: each frame turns the control's goal into a wanted
// velocity and heading, applies the heading to the body, and feeds the velocity back as the
// frame's old velocity. This code does not write positions inside the loop, so it is the velocity
// that carries state from one frame to the next.
constexpr double kSteeringFrameGoalSeconds = 0.01 * (1.0 / 60.0);
constexpr int kSteeringBenchNPCs = 100;

// The control holds a pointer to goal and the steering one to the control, so an entry must not
// move after setup.
struct SteeredNPC {
    xEntFrame frame{};
    zNPCEntity body;
    zNPCBase npc;
    zNPCSingleSteering steering;
    zNPCSteeringMoveToControl control;
    xVec3 goal{0.0f, 0.0f, 0.0f};
};

void BM_NPCSteering(benchmark::State& state) {
    auto npcs = std::make_unique<SteeredNPC[]>(kSteeringBenchNPCs);
    for (int i = 0; i < kSteeringBenchNPCs; ++i) {
        SteeredNPC& n = npcs[i];
        n.frame.mat.right = {1.0f, 0.0f, 0.0f};
        n.frame.mat.up = {0.0f, 1.0f, 0.0f};
        n.frame.mat.at = {0.0f, 0.0f, 1.0f};
        n.frame.mat.pos = {static_cast<float>(i % 10) * 4.0f, 0.0f, static_cast<float>(i / 10) * 4.0f};
        n.body.frame = &n.frame;
        n.body.collisionType = eNPCEntityCollType_CharacterProxy;
        n.npc.npcEntity = &n.body;
        n.steering.owner = &n.npc;
        // The goal is the start mirrored through (10, 10): an NPC at (4, 8) heads for (16, 12).
        // Starts are multiples of 4, so none lies on its own goal; the nearest is about 2.8 units
        // off.
        n.goal = {20.0f - n.frame.mat.pos.x, 0.0f, 20.0f - n.frame.mat.pos.z};
        n.control.destination.pDest = &n.goal;
        n.control.maxAcc = 20.0f;
        n.control.accLimiter.limitV = {20.0f, 10.0f, 10.0f};
        n.control.accLimiter.isSphere = 0;
        n.control.arriveToDest = 1;
        n.control.arriveTolerance2 = 0.25f;
        n.control.pidController.Reset(2.0f, 0.1f, 0.05f);
        n.control.wanderData.enabled = true;
        n.control.wanderData.wanderAcc = 5.0f;
        n.control.wanderData.wanderFOV = 0.5f;
        n.control.wanderData.wanderJitterPerSec = 10.0f;
        n.control.headingCalcType = eHeadingCalcType_UseVelAcc;
        n.steering.SnapTurnSpring();
        n.steering.SetControl(&n.control);
    }
    constexpr float dt = 1.0f / 60.0f;
    for (auto _ : state) {
        for (int i = 0; i < kSteeringBenchNPCs; ++i) {
            SteeredNPC& n = npcs[i];
            n.steering.ApplySteering(dt);
            n.steering.ApplyHeadingToNPC(n.steering.wantedHeading, &n.body, dt, true);
            // Stands in for the physics step, as if the body had reached exactly the velocity
            // asked for.
            n.frame.oldvel = n.steering.wantedVel;
        }
    }
    benchmark::DoNotOptimize(npcs[0].steering.wantedVel);
    state.counters["frame_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["goal_s"] = kSteeringFrameGoalSeconds;
    for (int i = 0; i < kSteeringBenchNPCs; ++i) {
        // Members are destroyed in reverse order, the control before the steering, so the steering
        // has to let go of it first.
        npcs[i].steering.RemoveControl(&npcs[i].control);
        npcs[i].body.frame = nullptr;
        npcs[i].npc.npcEntity = nullptr;
    }
}
BENCHMARK(BM_NPCSteering)->Unit(benchmark::kMicrosecond);

} // namespace
