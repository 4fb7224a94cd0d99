// One frame of sixteen in-world icons held fully shown: each tests the players' distances and builds
// its camera-facing square in the icon prototype, all in the primary scene that every viewport sees.
// Goal: under 0.1 ms.

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zInWorldIcon.h"
#include "Engine/Game/zViewport.h"
#include "Source/Engine/Graphics/BuildBuffer.h"
#include "Source/Engine/Graphics/SceneGraph.h"
#include "Source/Engine/Memory/FrameAllocator.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "bench/FrameMemoryBenchRig.h"
#include "bench/ImmediateModelBenchRig.h"
#include "bench/InWorldIconBenchRig.h"

#include <benchmark/benchmark.h>

namespace {

constexpr double kIconFrameGoalSeconds = 0.0001;

void BM_InWorldIconFrame(benchmark::State& state) {
    FrameMemoryBenchRig frameMemory;
    ImmediateModelBenchRig rig(0);
    // No player stands in the level, so each icon's closest distance is the far default, inside its radii.
    InWorldIconBenchRig icons(rig, 101.0f);

    for (auto _ : state) {
        icons.Update(1.0f / 60.0f);
        Graphics::SceneGraph::RenderFrameEnd();
        Memory::updateFrameAllocator.Reset();
    }
    state.counters["shown"] = icons.icons[0].state == eFadeState_On;
    state.counters["goal_ms"] = kIconFrameGoalSeconds * 1e3;

    World::WorldPrivate::primaryScene = nullptr;
}
BENCHMARK(BM_InWorldIconFrame)->Unit(benchmark::kMicrosecond);

} // namespace
