// One frame of the scene's rain at its full amount over two viewports: 128 streaks each moved, the
// ones that leave replaced, and all 256 built into two triangle lists of the streak prototype.
// Goal: under 0.1 ms.

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zRain.h"
#include "Engine/Game/zRainControl.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Schema/ImmediateVertex.h"
#include "Engine/Schema/SceneEffects.h"
#include "Source/Engine/Graphics/BuildBuffer.h"
#include "Source/Engine/Graphics/Renderable3D.h"
#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/Graphics/SceneGraph.h"
#include "Source/Engine/Graphics/Texture.h"
#include "Source/Engine/Memory/FrameAllocator.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/ImmediateGeometry.h"
#include "Source/Engine/World/ImmediateGeometryEntity.h"
#include "Source/Engine/World/ImmediatePrototypeEntity.h"
#include "Source/Engine/World/MaterialEntity.h"
#include "Source/Engine/World/WorldPrivate.h"
#include "bench/EffectBenchRecords.h"
#include "bench/FrameMemoryBenchRig.h"
#include "bench/ImmediateModelBenchRig.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// Brings the rain up over two stacked viewports, lets one long update pass untimed, then times
// whole frames: the rain update, the end of the render frame and the reset of the frame allocator.
// The rain and viewport state is global, so the code after the loop winds the rain down and
// switches the viewports off again. The counters come from one extra update made after timing.
constexpr double kRainFrameGoalSeconds = 0.0001;
constexpr int kRainBenchViewports = 2;


void BM_RainFrame(benchmark::State& state) {
    // Declared first and so destroyed last, after the rig and the rain control.
    FrameMemoryBenchRig frameMemory;
    ImmediateModelBenchRig rig(0);
    const int savedCount = zViewportNS::splitscreenCount;
    zViewportNS::splitscreenCount = kRainBenchViewports;
    for (int v = 0; v < kRainBenchViewports; ++v) {
        zViewportNS::viewports[v].isActive = true;
        // Two halves of a 640 x 480 screen: viewport 0 starts at y = 0, viewport 1 at y = 240.
        zViewportNS::viewports[v].viewport3D.rect = {0, 240 * v, 640, 240};
        zViewportNS::viewports[v].viewport3D.SetCameraMatrix(Math::_matIdentity);
    }
    // New streaks take their places from the game's generator, seeded as a game start seeds it.
    xrand_RandomInit();
    Rain::OnSceneEnter();
    Graphics::Texture texture{};
    Rain::Local::sScreenImmProto = &rig.model.proto;
    Zozu::RainControl record;
    RainBenchRecord(record);
    Rain::zRainControl control;
    control.Init(&record);
    control.Setup();
    // Set after OnSceneEnter and Setup, so neither call can replace the texture or the enabled
    // flag.
    Rain::Local::sRainTexture = &texture;
    Rain::Local::sEnabled = true;
    // A full second, as long as 60 timed frames, passes here so that the first update's work stays
    // out of the measurement.
    Rain::OnSceneUpdate(1.0f);

    for (auto _ : state) {
        Rain::OnSceneUpdate(1.0f / 60.0f);
        Graphics::SceneGraph::RenderFrameEnd();
        // Reset comes last, once the frame has ended; without it the frame's memory would pile up
        // from one iteration to the next.
        Memory::updateFrameAllocator.Reset();
    }
    // The counters below are read between this update and its RenderFrameEnd, while the frame's
    // results are still in place.
    Rain::OnSceneUpdate(1.0f / 60.0f);
    state.counters["drawn"] = rig.geometry.renderable != nullptr;
    state.counters["streaks"] = Rain::Local::sNumScreenLines[0] + Rain::Local::sNumScreenLines[1];
    state.counters["goal_ms"] = kRainFrameGoalSeconds * 1e3;
    Graphics::SceneGraph::RenderFrameEnd();

    Rain::Local::Kill();
    Rain::OnSceneExit();
    Rain::OnSceneEnter();
    for (int v = 0; v < kRainBenchViewports; ++v) zViewportNS::viewports[v].isActive = false;
    zViewportNS::splitscreenCount = savedCount;
    // Cleared before the rig is destroyed at the end of the function.
    World::WorldPrivate::primaryScene = nullptr;
}
BENCHMARK(BM_RainFrame)->Unit(benchmark::kMicrosecond);

} // namespace
