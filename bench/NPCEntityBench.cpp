// One frame of the bodies of 100 active NPCs: half walk by velocity with a root-motion clip and no
// collision, half stand on character proxies far from every player (the proxy step skipped), each
// through its pre-update, movement and post-update. Goal: 1% of a 60 Hz frame, the physics world's
// own step excluded.

#include "bench/NPCWalkBenchRig.h"
#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCManager.h"
#include "Engine/Schema/NPCAsset.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "Source/Engine/World/xOGModel.h"
#include "Source/Shared/ByteOrder.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// One hundred NPC bodies are set up by hand, with no scene or manager, and each timed iteration
// takes them all through one frame. The bodies at even indices read their motion from a shared
// clip, while those at odd indices have collision enabled instead. One clock, t, serves them all,
// so they play the same slice of the clip in a frame. Teardown undoes the setup in reverse:
// bodies, factory, its block, physics, thread stack.
constexpr double kNPCEntityFrameGoalSeconds = 0.01 * (1.0 / 60.0);
constexpr int kWalkingBenchNPCs = 100;
constexpr unsigned int kBenchFactoryBytes = 256 * 1024;


void BM_NPCBodiesOfAHundredNPCs(benchmark::State& state) {
    Memory::CreateThreadStack(0x80000, 0);
    Physics::HavokStartup();
    void* block = Memory::AllocGlobalHeap(kBenchFactoryBytes, Memory::GlobalHeapMain, eMemMgrTag_Components, false);
    zNPCManager::factory.Initialize(block, kBenchFactoryBytes, nullptr);
    const std::vector<unsigned char> clip = WalkClip();
    const auto npcs = std::make_unique<WalkingBenchNPC[]>(kWalkingBenchNPCs);
    for (int i = 0; i < kWalkingBenchNPCs; ++i) {
        WalkingBenchNPC& n = npcs[i];
        for (auto& s : n.asset.EntAsset.Scale) s = 1.0f;
        // The record and the status get the same position. Body 0 stands at x = 200 and body 99 at
        // x = 497.
        n.asset.EntAsset.Pos[0] = 200.0f + 3.0f * static_cast<float>(i);
        n.npc.present = n.npc.alive = true;
        n.npc.npcAsset = &n.asset;
        n.npc.npcEntity = &n.body;
        n.body.owner = &n.npc;
        zNPCStatus status;
        status.lastPos = {200.0f + 3.0f * static_cast<float>(i), 0.0f, 0.0f};
        n.body.Attached(&status);
        if (i % 2 == 0) {
            // The file points straight at the clip's bytes without copying them. The vector is
            // declared before the NPCs, so it is destroyed after them.
            n.blobs[0] = const_cast<unsigned char*>(clip.data());
            n.file.RawData = n.blobs;
            n.file.Duration = 1.0f;
            n.state.Data = &n.file;
            n.state.Flags = AnimState_EndLoop;
            n.single.State = &n.state;
            n.play.Single = &n.single;
            n.play.NumSingle = 1;
            n.model.Anim = &n.play;
            n.body.ogModel = &n.model;
            *xModelMat(&n.model) = n.body.frame->mat;
        } else {
            n.body.bodySettings.CollisionType = eNPCEntityCollType_CharacterProxy;
            n.body.bodySettings.CollisionShape = 1;
            n.body.EnableCollision();
            n.body.enabled = true;
        }
    }
    const float dt = 1.0f / 60.0f;
    float t = 0.0f, sum = 0.0f;
    for (auto _ : state) {
        for (int i = 0; i < kWalkingBenchNPCs; ++i) {
            WalkingBenchNPC& n = npcs[i];
            // LastTime and Time bound the slice of the clip this frame covers. When t + dt would
            // pass 1.0, Time becomes 0 while LastTime stays near the end, so that frame crosses
            // the loop point.
            n.single.LastTime = t;
            n.single.Time = t + dt > 1.0f ? 0.0f : t + dt;
            n.body.PreUpdate(dt);
            // Set again each frame, after PreUpdate and before the movement, so nothing left over
            // from the last frame decides the speed.
            n.body.frame->vel = {0.0f, 0.0f, i % 2 == 0 ? 1.0f : 0.0f};
            n.body.UpdateWithVelocity(dt);
            n.body.PostUpdate(dt);
            sum += n.body.frame->mat.pos.z;
        }
        t = t + dt > 1.0f ? 0.0f : t + dt;
        benchmark::DoNotOptimize(sum);
    }
    // A rate, inverted, is seconds per iteration: 10,000 frames in one second give 0.0001, against
    // a goal of about 0.000167.
    state.counters["frame_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["goal_s"] = kNPCEntityFrameGoalSeconds;
    // The array itself lives until the function returns, after physics and the thread stack are
    // gone, so the bodies are detached here. The model belongs to the rig, so its pointer is
    // cleared first.
    for (int i = 0; i < kWalkingBenchNPCs; ++i) {
        npcs[i].body.ogModel = nullptr;
        npcs[i].body.Detached(nullptr);
        npcs[i].npc.npcEntity = nullptr;
    }
    // The factory is global and would otherwise keep referring to the block freed next.
    zNPCManager::factory = zFactory{};
    Memory::FreeGlobalHeap(block, Memory::GlobalHeapMain);
    Physics::HavokShutdown();
    Memory::DestroyThreadStack();
}

BENCHMARK(BM_NPCBodiesOfAHundredNPCs)->Unit(benchmark::kMicrosecond);

} // namespace
