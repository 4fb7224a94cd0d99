// One frame of the object pool with all 256 objects alive: each ages, moves along its speed and
// acceleration, turns by acceleration and takes its colour, alpha and scales from its system's
// ranges. The objects carry no model (the model refresh is the renderer's cost). The global heaps
// must not change while the pool updates. Goal: 0.33 ms.

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zFXObjectSystem.h"
#include "Engine/Game/zFXObjectSystemInstance.h"
#include "Engine/Game/zFXObjects.h"
#include "Engine/Game/zGame.h"
#include "Engine/Schema/SceneEffects.h"
#include "Platform/Console/Memory/ExpHeap.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Memory/ThreadStack.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

constexpr double kObjectPoolFrameGoalSeconds = 0.00033;

xMat4x3 ObjectBenchIdentity() {
    xMat4x3 m{};
    m.right = {1.0f, 0.0f, 0.0f};
    m.up = {0.0f, 1.0f, 0.0f};
    m.at = {0.0f, 0.0f, 1.0f};
    return m;
}

void BM_FXObjectPoolFrame(benchmark::State& state) {
    Memory::CreateThreadStack(0x10000, 0);
    xMemInitAllocList();
    const int level = xMemPushBase();
    const eGameMode savedMode = gGameMode;
    gGameMode = eGameMode_Game;
    FX::Objects::SceneEnter();
    static Zozu::FXObjectSystem record;
    std::memset(&record, 0, sizeof record);
    record.Burst = 1;
    record.EmitRate = 256.0f;
    record.velDir[1] = 1.0f;
    record.Speed.Min = 1.0f;
    record.Speed.Max = 3.0f;
    record.Speed.Variance = 0.5f;
    record.AccelDirection[1] = -1.0f;
    record.AccelMax = 9.8f;
    record.RotationType = Zozu::FXObjectSystem::ByAcceleration;
    record.Yaw.Max = 90.0f;
    record.Yaw.Variance = 0.5f;
    record.Width.Min = record.Height.Min = record.Depth.Min = 1.0f;
    record.Width.Max = record.Height.Max = record.Depth.Max = 0.5f;
    record.Alpha.Min = 1.0f;
    record.ColorMax[0] = record.ColorMax2[1] = 1.0f;
    record.cullDistance = -1.0f;
    FX::Objects::zFXObjectSystem system;
    system.Init(&record);
    system.mModelAsset = nullptr;
    system.ResolveCurves();
    FX::Objects::SystemInstance instance{};
    instance.mSystem = &system;
    instance.mUseCulling = {-1.0f, 0};
    instance.mBaseTransform.transform = ObjectBenchIdentity();
    instance.mIsRegistered = true;
    FX::Objects::RegisterInstance(instance);
    instance.mIsRunning = instance.mIsEmitting = true;
    instance.mEmitAccumulator = 1.0f;
    // Emitted directly: no viewport looks at the bench's instance.
    for (int k = 0; k < FX::Objects::kMaxObjects; ++k) system.Emit(instance.mBaseTransform.transform, instance.mPoolIdx);
    instance.mIsEmitting = false;
    const uint32_t mem1 = MEMGetTotalFreeSizeForExpHeap(Memory::physicalMEM1Handle);
    const uint32_t mem2 = MEMGetTotalFreeSizeForExpHeap(Memory::physicalMEM2Handle);
    for (auto _ : state) FX::Objects::Update(1.0f / 60.0f);
    if (MEMGetTotalFreeSizeForExpHeap(Memory::physicalMEM1Handle) != mem1 || MEMGetTotalFreeSizeForExpHeap(Memory::physicalMEM2Handle) != mem2)
        state.SkipWithError("the pool's update took memory from the global heaps");
    state.counters["frame_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["goal_s"] = kObjectPoolFrameGoalSeconds;
    state.counters["objects"] = FX::Objects::LiveObjects();
    instance.KillAll();
    FX::Objects::UnregisterInstance(instance);
    FX::Objects::SceneExit();
    gGameMode = savedMode;
    xMemPopBase(level);
    Memory::DestroyThreadStack();
}
BENCHMARK(BM_FXObjectPoolFrame)->Unit(benchmark::kMicrosecond);

} // namespace
