// One frame of 8 swarms of 32 live members: each swarm's update (its spawn schedule running out, its
// members' passes, the context buttons for two humans standing among them, the average), the swarm
// steering moving every member by its control, and the humans' bug queries (near, the cone, the
// squash that reaches no member). The global heaps must not change while they update. Goal: under
// 1% of a 60 Hz frame.

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zFactory.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNPCGenericSwarm.h"
#include "Engine/Game/zNPCManager.h"
#include "Engine/Game/zNPCRegistry.h"
#include "Engine/Game/zNPCSteeringControl.h"
#include "Engine/Game/zNPCSwarmSteering.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Schema/NPCAsset.h"
#include "Platform/Console/Memory/ExpHeap.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Engine/Util/RTTIDTypes.h"

#include <benchmark/benchmark.h>

#include <new>

namespace {

// About 167 microseconds for all eight swarms together. It is only reported beside the measured
// time; a slower run does not fail.
constexpr double kSwarmFrameGoalSeconds = 0.01 * (1.0 / 60.0);
constexpr int kSwarmBenchSwarms = 8;
constexpr int kSwarmBenchMembers = 32;
constexpr unsigned int kSwarmBenchFactoryBytes = 512 * 1024;

/// Each member circles: it accelerates across its own velocity.
class SwarmBenchControl final : public zNPCSteeringControl {
public:
    void CalculateAcc(xVec3* acc, float) override { *acc = {0.5f, 0.0f, -0.5f}; }
};

// One swarm with everything it points to: npcAsset leads into record, npcSteering to steering and
// controlList to controls. Once set up, it must not be moved or copied, or those pointers would
// still lead to the old place.
struct SwarmBenchSwarm {
    Zozu::GenericSwarm record{};
    zNPCGenericSwarm swarm;
    zNPCSwarmSteering steering;
    SwarmBenchControl controls[kSwarmBenchMembers];
    zNPCSteeringControl* controlList[kSwarmBenchMembers] = {};
};

/// A human standing among the swarms, facing +z, with no controller (nothing is pressed).
class SwarmBenchPlayer final : public zPlayer {
public:
    explicit SwarmBenchPlayer(ePlayerName name) {
        eName = name;
        baseType = Util::RTTID_IndexOfName("PlayerOG");
        frameStore.mat.at = {0.0f, 0.0f, 1.0f};
        frame = &frameStore;
    }
    // frameStore belongs to this class and is gone before the zPlayer destructor runs, so the
    // pointer to it is cleared first.
    ~SwarmBenchPlayer() override { frame = nullptr; }
    xEntFrame frameStore{};
};

// Setup goes from memory to factory, players and swarms, and teardown undoes it in reverse. The
// swarms are fully populated and steered before the timed loop, so that it measures only steering,
// updates and queries.
void BM_Swarms(benchmark::State& state) {
    Memory::CreateThreadStack(0x10000, 0);
    xMemInitAllocList();
    xrand_RandomInit();
    // Marks the level that xMemPopBase(level) returns to at the end. The factory block and the
    // swarms are taken after this mark and are not freed one by one.
    const int level = xMemPushBase();
    void* factoryBlock = xMemAlloc(Memory::GlobalHeapMain, kSwarmBenchFactoryBytes, 0, eMemMgrTag_Components);
    zNPCManager::factory.Initialize(factoryBlock, kSwarmBenchFactoryBytes, nullptr);
    SwarmBenchPlayer oldMan(PLAYER_OSRIC), boy(PLAYER_JORY);
    oldMan.frameStore.mat.pos = {0.0f, 0.0f, 0.0f};
    boy.frameStore.mat.pos = {20.0f, 0.0f, 0.0f};
    // A copy to put back at the end: the two players live on this function's stack, and the global
    // must not point to them after it returns.
    const zPlayerContainer savedPlayers = globals.players;
    globals.players = {{&oldMan, &boy}, 2};
    auto* swarms = static_cast<SwarmBenchSwarm*>(xMemAlloc(Memory::GlobalHeapMain, sizeof(SwarmBenchSwarm) * kSwarmBenchSwarms, 0, eMemMgrTag_AI));
    for (int s = 0; s < kSwarmBenchSwarms; ++s) {
        SwarmBenchSwarm* b = new (&swarms[s]) SwarmBenchSwarm();
        b->record.MemberNumber = kSwarmBenchMembers;
        // At one member a period, 32 members need 0.32 seconds, which the single one-second update
        // below covers.
        b->record.SpawnPeriod = 0.01f;
        b->record.npc.SpawnType = zNPCGenericSwarm::kSpawnSwarmPop;
        // The swarms lie at x = 0, 5, up to 35. The humans at x = 0 and x = 20 therefore stand at
        // the places of swarms 0 and 4.
        b->record.npc.EntAsset.Pos[0] = static_cast<float>(s) * 5.0f;
        for (auto& scale : b->record.npc.EntAsset.Scale) scale = 1.0f;
        // The settings are raw record bytes, so the float is stored in big-endian order whatever
        // the host's own order is.
        Shared::StoreBE<float>(b->record.npc.spawnSettings, 3.0f);
        zNPCGenericSwarm& w = b->swarm;
        w.npcAsset = &b->record.npc;
        w.type = &npcTypeGenericSwarm;
        w.baseType = Util::RTTID_IndexOfName("GenericSwarm");
        w.baseFlags = kNPCBaseFlags;
        w.eventFunc = &zNPCBase::EventWrapper;
        w.Initialize(&w.npcStatus);
        w.Activate(&w.npcStatus);
        w.activated = w.present = w.alive = true;
        // Every member lives before the frames are timed.
        w.Update(1.0f);
        b->steering.owner = &w;
        w.npcSteering = &b->steering;
        b->steering.AllAttached();
        for (int i = 0; i < kSwarmBenchMembers; ++i) {
            b->controls[i].gravityEnabled = false;
            b->controlList[i] = &b->controls[i];
        }
        // The controls are handed over last, when the list is complete and gravity is already off
        // in each of them.
        b->steering.SetControls(b->controlList, kSwarmBenchMembers);
    }
    // Taken after the setup, so its allocations don't count. Only a net change shows: a block
    // taken and given back within the loop leaves the totals equal.
    const uint32_t mem1 = MEMGetTotalFreeSizeForExpHeap(Memory::physicalMEM1Handle);
    const uint32_t mem2 = MEMGetTotalFreeSizeForExpHeap(Memory::physicalMEM2Handle);
    int near = 0;
    for (auto _ : state) {
        for (int s = 0; s < kSwarmBenchSwarms; ++s) {
            zNPCGenericSwarm& w = swarms[s].swarm;
            // Steering runs before the update, so the update and the queries after it work on this
            // frame's movement.
            w.npcSteering->ApplySteering(1.0f / 60.0f);
            w.Update(1.0f / 60.0f);
            // Eight swarms, two humans and three queries make 48 queries a frame. Their results
            // are summed in near, which is used after the loop so that the compiler can't drop
            // them.
            for (const SwarmBenchPlayer* p : {&oldMan, &boy}) {
                const xVec3& at = p->frameStore.mat.pos;
                near += w.IsWithinDistance(at, 3.0f);
                near += w.GetClosestChildWithinCone(at, p->frameStore.mat.at, 2.3561945f, 9.0f, 0.0f) != nullptr;
                // The point is 100 units above the human and the radius is 1, so the search runs
                // but finds nobody. A kill would shrink the swarm and make later frames cheaper
                // than the first.
                near += w.KillWithinDistance({at.x, at.y + 100.0f, at.z}, 1.0f, nullptr, false);
            }
        }
    }
    if (MEMGetTotalFreeSizeForExpHeap(Memory::physicalMEM1Handle) != mem1 || MEMGetTotalFreeSizeForExpHeap(Memory::physicalMEM2Handle) != mem2)
        state.SkipWithError("the swarms' updates took memory from the global heaps");
    benchmark::DoNotOptimize(near);
    // A rate is iterations per second and the inversion turns it into seconds per frame: 10000
    // iterations in one second give 0.0001.
    state.counters["frame_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["goal_s"] = kSwarmFrameGoalSeconds;
    for (int s = 0; s < kSwarmBenchSwarms; ++s) {
        SwarmBenchSwarm& b = swarms[s];
        // The controls leave while the steering is still attached; then the swarm lets go of the
        // steering before it is deactivated and uninitialized.
        b.steering.RemoveControls(b.controlList, kSwarmBenchMembers);
        b.swarm.npcSteering = nullptr;
        b.swarm.DeactivateNPC(&b.swarm.npcStatus);
        b.swarm.Uninitialize(&b.swarm.npcStatus);
    }
    globals.players = savedPlayers;
    // The factory was given a block from the level popped next, so it is emptied first and doesn't
    // keep an address in released memory.
    zNPCManager::factory = zFactory{};
    xMemPopBase(level);
    Memory::DestroyThreadStack();
}
BENCHMARK(BM_Swarms)->Unit(benchmark::kMicrosecond);

} // namespace
