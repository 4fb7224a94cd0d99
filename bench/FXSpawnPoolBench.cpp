// One frame of the script spawn-point pool with every one of its 256 slots playing a borrowed effect
// of 16 widgets: staggered starts and stops in a looping two-second cycle, so that each frame some
// widgets start, run and stop. The global heaps must not change while the pool updates. Goal: 2% of
// a 60 Hz frame.

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zFXScriptSpawnPtMgr.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Schema/SceneEffects.h"
#include "Platform/Console/Memory/ExpHeap.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Memory/ThreadStack.h"

#include <benchmark/benchmark.h>

#include <new>

namespace {

constexpr double kFXSpawnPoolFrameGoalSeconds = 0.02 * (1.0 / 60.0);
constexpr uint32_t kBenchWidgets = 16;

// A looping effect of 16 sound-less widgets without generators, each starting and stopping at its
// own time.
Zozu::FXSpawn* BenchFXRecord() {
    const uint32_t bytes = static_cast<uint32_t>(sizeof(Zozu::FXSpawn) + kBenchWidgets * sizeof(Zozu::FXWidget));
    auto* block = static_cast<unsigned char*>(xMemAlloc(Memory::GlobalHeapMain, bytes, 0, eMemMgrTag_FXScript));
    auto* record = reinterpret_cast<Zozu::FXSpawn*>(block);
    record->base.id = 0x0000000200000DCF;
    record->base.baseType = FX::zFXSpawn::kTypeIndex;
    record->Timing.playTime = -1.0f;
    record->Timing.cycleTime = 2.0f;
    record->Timing.loop = 1;
    record->Timing.chance = 1.0f;
    record->ScriptEvents.count = kBenchWidgets;
    record->ScriptEvents.data.Set(block + sizeof(Zozu::FXSpawn));
    auto* widgets = reinterpret_cast<Zozu::FXWidget*>(block + sizeof(Zozu::FXSpawn));
    for (uint32_t i = 0; i < kBenchWidgets; ++i) {
        widgets[i].Timing.Start = 0.1f * static_cast<float>(i);
        widgets[i].Timing.Stop = 0.05f * static_cast<float>(i % 4);
        widgets[i].Timing.VarianceChance = 1.0f;
    }
    return record;
}

void BM_FXSpawnPoolFrame(benchmark::State& state) {
    Memory::CreateThreadStack(0x10000, 0);
    xMemInitAllocList();
    const int level = xMemPushBase();
    FX::zFXSpawn::SceneInit();
    zFXScriptSpawnPtMgr::Setup();
    auto* templ = new (xMemAlloc(Memory::GlobalHeapMain, sizeof(FX::zFXSpawn), 0, eMemMgrTag_EntityMisc)) FX::zFXSpawn();
    templ->ConstructPlaced(BenchFXRecord());
    int lent = 0;
    while (FX::zFXSpawn* point = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint("bench")) {
        point->Init(templ, nullptr, nullptr, -1, nullptr, nullptr, nullptr, nullptr, false);
        ++lent;
    }
    const uint32_t mem1 = MEMGetTotalFreeSizeForExpHeap(Memory::physicalMEM1Handle);
    const uint32_t mem2 = MEMGetTotalFreeSizeForExpHeap(Memory::physicalMEM2Handle);
    for (auto _ : state) zFXScriptSpawnPtMgr::UpdateAll(1.0f / 60.0f);
    if (MEMGetTotalFreeSizeForExpHeap(Memory::physicalMEM1Handle) != mem1 || MEMGetTotalFreeSizeForExpHeap(Memory::physicalMEM2Handle) != mem2)
        state.SkipWithError("the pool's update took memory from the global heaps");
    state.counters["frame_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["goal_s"] = kFXSpawnPoolFrameGoalSeconds;
    state.counters["spawn_points"] = lent;
    zFXScriptSpawnPtMgr::SceneExit();
    FX::zFXSpawn::SceneExit();
    xMemPopBase(level);
    Memory::DestroyThreadStack();
}
BENCHMARK(BM_FXSpawnPoolFrame)->Unit(benchmark::kMicrosecond);

} // namespace
