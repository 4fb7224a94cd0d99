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

#include <benchmark/benchmark.h>

namespace {

constexpr double kIconFrameGoalSeconds = 0.0001;
constexpr int kIconBenchIcons = 16;

void BM_InWorldIconFrame(benchmark::State& state) {
    FrameMemoryBenchRig frameMemory;
    ImmediateModelBenchRig rig(0);
    zCam camera;
    camera.camGroup.mat = {};
    camera.camGroup.mat.right = {1.0f, 0.0f, 0.0f};
    camera.camGroup.mat.up = {0.0f, 1.0f, 0.0f};
    camera.camGroup.mat.at = {0.0f, 0.0f, 1.0f};
    zCam* savedCamera = zViewportNS::viewports[0].zcam;
    zViewportNS::viewports[0].zcam = &camera;
    // No player stands in the level, so each icon's closest distance is the far default, inside its radii.
    zInWorldIcon icons[kIconBenchIcons];
    for (int i = 0; i < kIconBenchIcons; ++i) {
        const xVec3 at{static_cast<float>(i % 4) * 3.0f - 4.5f, 1.0f, 10.0f + static_cast<float>(i / 4) * 3.0f};
        icons[i].Setup(0, &at, 1.0f, 101.0f, 0.0f);
        icons[i].immModel = &rig.model.proto;
        for (int f = 0; f < 4; ++f) icons[i].UpdateAndRender(0.25f);
    }
    Graphics::SceneGraph::RenderFrameEnd();
    Memory::updateFrameAllocator.Reset();

    for (auto _ : state) {
        for (zInWorldIcon& icon : icons) icon.UpdateAndRender(1.0f / 60.0f);
        Graphics::SceneGraph::RenderFrameEnd();
        Memory::updateFrameAllocator.Reset();
    }
    state.counters["shown"] = icons[0].state == eFadeState_On;
    state.counters["goal_ms"] = kIconFrameGoalSeconds * 1e3;

    zViewportNS::viewports[0].zcam = savedCamera;
    World::WorldPrivate::primaryScene = nullptr;
}
BENCHMARK(BM_InWorldIconFrame)->Unit(benchmark::kMicrosecond);

} // namespace
