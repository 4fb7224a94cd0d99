// One frame of the water ripples with all 100 in use, each playing its effect on a borrowed spawn
// point: every ripple aged (kept alive for the measure, so none is given back). The pool's own update
// is measured by BM_FXSpawnPoolFrame. Goal: under 0.02 ms.

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zEnt.h"
#include "Engine/Game/zFXScriptSpawnPtMgr.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zRippleManager.h"
#include "Engine/Schema/SceneEffects.h"
#include "Source/Engine/Memory/GlobalHeap.h"

#include <benchmark/benchmark.h>

#include <new>

namespace {

constexpr double kRippleFrameGoalSeconds = 0.02e-3;

void BM_RippleManagerFrame(benchmark::State& state) {
    xMemInitAllocList();
    const int level = xMemPushBase();
    FX::zFXSpawn::SceneInit();
    zFXScriptSpawnPtMgr::Setup();
    auto* record = static_cast<Zozu::FXSpawn*>(xMemAlloc(Memory::GlobalHeapMain, sizeof(Zozu::FXSpawn), 0, eMemMgrTag_FXScript));
    record->base.id = 0x0000000200000FBF;
    record->base.baseType = FX::zFXSpawn::kTypeIndex;
    record->Timing.playTime = -1.0f;
    record->Timing.chance = 1.0f;
    auto* effect = new (xMemAlloc(Memory::GlobalHeapMain, sizeof(FX::zFXSpawn), 0, eMemMgrTag_EntityMisc)) FX::zFXSpawn();
    effect->ConstructPlaced(record);
    zRippleManager& ripples = *zRippleManager::GetInstance();
    ripples.SceneEnter();
    ripples.fxAssetNormalRipple = effect;
    zEnt owner;
    owner.baseType = 48;
    for (int i = 0; i < zRippleManager::kRippleCount; ++i) ripples.CreateRipple({2.0f * static_cast<float>(i), 0.0f, 0.0f}, &owner);
    ripples.Update(0.0f);
    const float lifeTime = ripples.rippleLifeTime;
    ripples.rippleLifeTime = 1.0e30f;
    for (auto _ : state) ripples.Update(1.0f / 60.0f);
    int playing = 0;
    for (const RippleTableElement& r : ripples.rippleTable) playing += r.fxSpawn ? 1 : 0;
    state.counters["frame_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["goal_s"] = kRippleFrameGoalSeconds;
    state.counters["ripples"] = playing;
    ripples.rippleLifeTime = lifeTime;
    ripples.SceneEnter();
    zFXScriptSpawnPtMgr::SceneExit();
    FX::zFXSpawn::SceneExit();
    xMemPopBase(level);
}
BENCHMARK(BM_RippleManagerFrame)->Unit(benchmark::kMicrosecond);

} // namespace
