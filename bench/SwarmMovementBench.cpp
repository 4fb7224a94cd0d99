// One frame of swarm movement: 8 swarms of 32 members, half wandering and half fluttering, each
// member steered by its own move-to control through the swarm steering and moved without collision;
// the actions pick new points as members arrive. Goal: the movement share of the swarms' 1% of a
// 60 Hz frame (the schedule, queries and context buttons are measured beside it).

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zBTFactory.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCBTSwarmMoveActions.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCSwarmSteering.h"
#include "Engine/Schema/NPCSwarmActionRecords.h"
#include "Platform/Console/Memory/ExpHeap.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Shared/ByteOrder.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <new>

namespace {

// About 167 microseconds, the full 1% that the swarms share; the movement measured here has to
// leave room for the rest.
constexpr double kSwarmMoveFrameGoalSeconds = 0.01 * (1.0 / 60.0);
constexpr int kSwarmMoveBenchSwarms = 8;
constexpr int kSwarmMoveBenchMembers = 32;

/// The swarm's side of the movement: its members' bodies.
class SwarmMoveBenchSwarm : public zNPCBase {
public:
    int GetNumberOfChildren() override { return kSwarmMoveBenchMembers; }
    // An index outside 0 to 31 gives null. The cast is needed because the method is const yet
    // returns a body that callers may change; the swarms themselves are created non-const.
    zNPCEntity* GetChild(int i) const override { return i >= 0 && i < kSwarmMoveBenchMembers ? const_cast<zNPCEntity*>(&bodies[i]) : nullptr; }

    // The bodies don't own their frames: each one points to the entry of the same index here, and
    // the teardown clears those pointers before the swarm is destroyed.
    xEntFrame frames[kSwarmMoveBenchMembers]{};
    zNPCEntity bodies[kSwarmMoveBenchMembers];
    zNPCSwarmSteering steering;
    zNPCBTSwarmMoveToAction* action = nullptr;
};

// Creates an action from the factory and starts it on the swarm. The record and npcBase are set
// before Begin, so that it starts with both in place. Returns null when the factory can't supply
// one; otherwise the caller must give the action back with zBTAction::Destroy.
template <typename Action>
Action* SwarmMoveBenchStart(SwarmMoveBenchSwarm& swarm, const Zozu::ActionBase* record) {
    auto* action = zNPCBTAction::Create<Action>();
    if (!action) return nullptr;
    action->SetAsset(record);
    action->Setup(record);
    action->npcBase = &swarm;
    action->Begin();
    return action;
}

void BM_SwarmMovement(benchmark::State& state) {
    Memory::CreateThreadStack(0x10000, 0);
    xMemInitAllocList();
    const int level = xMemPushBase();
    // The factory's scene opens inside the pushed memory level and must close before that level is
    // popped.
    zBTFactory::SceneInit();
    xrand_RandomInit();
    Zozu::Action_NPC_SwarmMoveTo wander;
    // Clears the whole record first, so each setting not written below is 0. Done after the
    // assignments it would wipe them.
    std::memset(&wander, 0, sizeof wander);
    wander.MaxSpeed = 2.0f;
    Zozu::Action_NPC_SwarmFlutter flutter;
    std::memset(&flutter, 0, sizeof flutter);
    flutter.MaxSpeed = 3.0f;
    flutter.MinYOffset = 1.0f;
    flutter.MaxYOffset = 3.0f;
    flutter.GlideProbability = 0.3f;
    // This is raw memory: the loop constructs each swarm in place, and the teardown has to call
    // each destructor by hand.
    auto* swarms = static_cast<SwarmMoveBenchSwarm*>(
        xMemAlloc(Memory::GlobalHeapMain, sizeof(SwarmMoveBenchSwarm) * kSwarmMoveBenchSwarms, 0, eMemMgrTag_AI));
    for (int s = 0; s < kSwarmMoveBenchSwarms; ++s) {
        SwarmMoveBenchSwarm* swarm = new (&swarms[s]) SwarmMoveBenchSwarm();
        for (int i = 0; i < kSwarmMoveBenchMembers; ++i) {
            xEntFrame& f = swarm->frames[i];
            f.mat.right = {1.0f, 0.0f, 0.0f};
            f.mat.up = {0.0f, 1.0f, 0.0f};
            f.mat.at = {0.0f, 0.0f, 1.0f};
            // Rows of eight, one unit apart, with swarms 20 units apart along x. Member 10 of
            // swarm 2 starts at x = 40 + 2 = 42 and z = 1.
            f.mat.pos = {static_cast<float>(s) * 20.0f + static_cast<float>(i % 8), 0.0f, static_cast<float>(i / 8)};
            swarm->bodies[i].frame = &f;
            swarm->bodies[i].enabled = true;
            swarm->bodies[i].npcBound.extent = {0.1f, 0.1f, 0.1f};
        }
        // Odd swarms fly and flutter, even ones walk and wander. The flag, the steering and its
        // owner are set before the action begins on the swarm.
        swarm->flying = s % 2 == 1;
        swarm->npcSteering = &swarm->steering;
        swarm->steering.owner = swarm;
        swarm->steering.SnapTurnSpring();
        if (s % 2 == 0) swarm->action = SwarmMoveBenchStart<zNPCBTSwarmWanderAction>(*swarm, reinterpret_cast<const Zozu::ActionBase*>(&wander));
        else swarm->action = SwarmMoveBenchStart<zNPCBTSwarmFlutterAction>(*swarm, reinterpret_cast<const Zozu::ActionBase*>(&flutter));
        // The error doesn't leave the function: the setup goes on, the timed loop then runs no
        // iterations, and the teardown still happens. That is why the action is tested for null
        // again below.
        if (!swarm->action) state.SkipWithError("the factory had no room for a swarm's action");
    }
    constexpr float dt = 1.0f / 60.0f;
    const uint32_t mem1 = MEMGetTotalFreeSizeForExpHeap(Memory::physicalMEM1Handle);
    const uint32_t mem2 = MEMGetTotalFreeSizeForExpHeap(Memory::physicalMEM2Handle);
    for (auto _ : state) {
        for (int s = 0; s < kSwarmMoveBenchSwarms; ++s) {
            SwarmMoveBenchSwarm& swarm = swarms[s];
            // The action goes first, so the steering that follows moves the members by what the
            // action decided in the same frame.
            if (swarm.action) swarm.action->Update(dt);
            swarm.steering.PostUpdate(dt);
        }
    }
    // Compares with totals read after the setup, so an allocation during the frames that is still
    // held turns the result into an error.
    if (MEMGetTotalFreeSizeForExpHeap(Memory::physicalMEM1Handle) != mem1 || MEMGetTotalFreeSizeForExpHeap(Memory::physicalMEM2Handle) != mem2)
        state.SkipWithError("the swarms' movement took memory from the global heaps");
    benchmark::DoNotOptimize(swarms[0].frames[0].mat.pos);
    // Seconds for one frame of all eight swarms, not of one swarm or one member.
    state.counters["frame_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["goal_s"] = kSwarmMoveFrameGoalSeconds;
    for (int s = 0; s < kSwarmMoveBenchSwarms; ++s) {
        // The action holds a pointer to its swarm, so it is destroyed while the swarm still
        // exists.
        if (swarms[s].action) zBTAction::Destroy(swarms[s].action);
        // The frames are array entries inside the swarm, not separate allocations, so the bodies
        // let go of them before their destructors run.
        for (zNPCEntity& body : swarms[s].bodies) body.frame = nullptr;
        swarms[s].~SwarmMoveBenchSwarm();
    }
    zBTFactory::SceneExit();
    xMemPopBase(level);
    Memory::DestroyThreadStack();
}
BENCHMARK(BM_SwarmMovement)->Unit(benchmark::kMicrosecond);

} // namespace
