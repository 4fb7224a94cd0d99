// One frame of the NPC manager over 100 active NPCs that a camera keeps in range: each one's level
// of detail, its update step (the component fan-out) and its body's update. The physics world's
// step is not part of it. Goal: 1% of a 60 Hz frame.

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zGame.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCManager.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Schema/NPCAsset.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "Source/Engine/Util/RTTIDTypes.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Real NPCs are placed in a real scene and driven only through gNPCManager.Timestep, as the game
// mode and a single viewport's camera would have it. The scene holds plain pointers to NPCs owned
// by a local array, so they are taken out of it before the array is destroyed, and the scene is
// closed after that.
constexpr double kNPCFrameGoalSeconds = 0.01 * (1.0 / 60.0);
constexpr int kBenchNPCs = 100;
constexpr unsigned int kBenchFactoryBytes = 0x80000;

// The NPC and its body point at each other and at the record beside them, so the array must not
// move once it is linked.
struct BenchNPC {
    Zozu::NPCAsset asset{};
    zNPCBase npc;
    zNPCEntity body;
};

void BM_NPCManagerTimestep(benchmark::State& state) {
    Memory::CreateThreadStack(0x80000, 0);
    xMemInitAllocList();
    Physics::HavokStartup();
    void* block = Memory::AllocGlobalHeap(kBenchFactoryBytes, Memory::GlobalHeapMain, eMemMgrTag_Components, false);
    zNPCManager::factory.Initialize(block, kBenchFactoryBytes, nullptr);
    // The game mode and the viewport count are globals shared with the rest of the process; both
    // are saved here and put back at the end.
    const eGameMode savedMode = gGameMode;
    gGameMode = eGameMode_Game;
    const int savedViewports = zViewportNS::splitscreenCount;
    zViewportNS::splitscreenCount = 1;
    zViewportGetCamera(0)->camGroup.mat.pos = {0.0f, 1.0f, 0.0f};
    zScene* scene = zSceneOpen(zSceneIdOf("BNPC"));
    {
        const auto npcs = std::make_unique<BenchNPC[]>(kBenchNPCs);
        for (int i = 0; i < kBenchNPCs; ++i) {
            BenchNPC& b = npcs[i];
            // A ten by ten grid, one unit apart and centred under the camera: NPC 37 stands at x =
            // 2.5, z = -1.5. Even the corners are only about 6.4 units away on the ground.
            b.asset.EntAsset.Pos[0] = static_cast<float>(i % 10) - 4.5f;
            b.asset.EntAsset.Pos[2] = static_cast<float>(i / 10) - 4.5f;
            for (auto& s : b.asset.EntAsset.Scale) s = 1.0f;
            b.asset.EnemyFlags = 1;
            b.asset.LODType = eNPCLODType_LODCylinder;
            b.asset.LODCylinder = {20.0f, 5.0f, 5.0f};
            b.npc.id = 0xB000u + static_cast<uint64_t>(i);
            b.npc.baseType = Util::RTTID_IndexOfName("NPCGeneric");
            b.npc.npcAsset = &b.asset;
            b.npc.npcEntity = &b.body;
            // RestoreFromAsset takes no arguments, so the record has to be linked to the NPC
            // before it is called.
            b.npc.RestoreFromAsset();
            b.npc.npcUpdateLOD.Setup(&b.npc);
            b.body.owner = &b.npc;
            b.body.Attached(&b.npc.npcStatus);
            zSceneAddObject(scene, &b.npc);
        }
        // Run outside the timed loop, so that the one-time cost of activation is not counted as
        // part of a frame.
        gNPCManager.Timestep(1.0f / 60.0f); // every NPC activates
        int active = 0;
        // Reported as a counter: a value below 100 means the frame time covers fewer active NPCs
        // than intended.
        for (int i = 0; i < kBenchNPCs; ++i) active += npcs[i].npc.activated;
        for (auto _ : state) gNPCManager.Timestep(1.0f / 60.0f);
        state.counters["frame_s"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["goal_s"] = kNPCFrameGoalSeconds;
        state.counters["active"] = active;
        // Each NPC is deactivated and its body detached while the scene, the factory and physics
        // still exist. The surrounding block then frees the array before any of them is torn down.
        for (int i = 0; i < kBenchNPCs; ++i) {
            npcs[i].npc.BaseDeactivate();
            npcs[i].body.Detached(&npcs[i].npc.npcStatus);
            npcs[i].npc.npcEntity = nullptr;
            zSceneRemoveObject(scene, &npcs[i].npc);
        }
    }
    zSceneExit(0);
    zViewportNS::splitscreenCount = savedViewports;
    gGameMode = savedMode;
    zNPCManager::factory = zFactory{};
    Memory::FreeGlobalHeap(block, Memory::GlobalHeapMain);
    Physics::HavokShutdown();
    Memory::DestroyThreadStack();
}
BENCHMARK(BM_NPCManagerTimestep)->Unit(benchmark::kMicrosecond);

} // namespace
