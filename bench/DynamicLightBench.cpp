// The dynamic lights' share of a frame beside the electric arcs: 64 placed lights (a quarter
// flickering, a quarter strobing, a quarter fading out and in again, all under a distance rule, the
// camera among them) and 16 temporary lights, then the 8 arcs of ElectricArcBenchSetup.h, one 60 Hz
// frame. Goal: under 0.1 ms a frame.

#include "Engine/Core/x/xLight.h"
#include "Engine/Core/x/xLightEffect.h"
#include "Engine/Core/x/xLightEnt.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Schema/Light.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "bench/ElectricArcBenchSetup.h"

#include <benchmark/benchmark.h>

namespace {

using namespace ElectricArcBenchSetup;

// Times a frame in which placed lights, temporary lights and electric arcs are updated together.
// Records are filled in memory first, the lights are made from them and added to a scene opened
// for the run, and effects are attached once the lights are set up. Each pass then switches the
// fading lights when due, updates all lights and steps the arcs, with one frame counter driving
// both the switching and the arcs' grow-in.
constexpr int kDynamicLightBenchPlaced = 64;

// No constructor runs: the record is plain zeroed bytes, so a field the caller leaves unset reads
// as zero.
template <typename T>
T* DynamicLightBenchRecord() {
    auto* record = static_cast<T*>(xMemAlloc(Memory::GlobalHeapMain, sizeof(T), 8, eMemMgrTag_Light));
    std::memset(static_cast<void*>(record), 0, sizeof(T));
    return record;
}

// Lights differ only in id, effect and x; y and z stay at zero from the cleared record. Callers
// here pass 0 as the effect, since the benchmark attaches effects to the light data itself.
Zozu::LightAsset* DynamicLightBenchLight(uint64_t id, uint64_t effect, float x) {
    auto* r = DynamicLightBenchRecord<Zozu::LightAsset>();
    r->base.id = id;
    r->base.baseType = xLightEnt::kTypeIndex;
    r->base.baseFlags = 1;
    r->lightEffect = effect;
    r->InitiallyOn = 1;
    r->LODDistance = 20.0f;
    r->PointSpotAsset.lightMask = 1;
    r->PointSpotAsset.color[0] = 1.0f;
    r->PointSpotAsset.color[1] = 0.8f;
    r->PointSpotAsset.color[2] = 0.5f;
    r->PointSpotAsset.intensity = 1.0f;
    r->PointSpotAsset.pos[0] = x;
    r->PointSpotAsset.radius = 5.0f;
    return r;
}

void BM_LightsAndArcsFrame(benchmark::State& state) {
    Memory::CreateThreadStack(0x80000, 0);
    xMemInitAllocList();
    Physics::HavokStartup();
    // Kept so that the end of the run can put the previous scene back for whatever runs next.
    zScene* savedScene = globals.sceneCur;
    zScene* scene = zSceneOpen(0x42454E43);
    zViewportGetCamera(0)->camGroup.mat.pos = {0.0f, 0.0f, 0.0f};

    auto* flickerRecord = DynamicLightBenchRecord<Zozu::Light_Effect_Flicker>();
    for (BE<float>& range : flickerRecord->flickerRange) range = 0.3f;
    flickerRecord->flickerTime = 0.05f;
    flickerRecord->randomFlickerTime = 0.1f;
    flickerRecord->blendTime = 0.05f;
    auto* flicker = ElectricArcBenchNew<xLightEffectFlicker>();
    flicker->Init(flickerRecord);
    auto* strobeRecord = DynamicLightBenchRecord<Zozu::Light_Effect_Strobe>();
    // The four times add up to one second, or 60 frames.
    strobeRecord->fadeUpTime = strobeRecord->fadeDownTime = 0.25f;
    strobeRecord->timeAtMax = strobeRecord->timeAtMin = 0.25f;
    auto* strobe = ElectricArcBenchNew<xLightEffectStrobe>();
    strobe->Init(strobeRecord);

    xLightEnt* lights[kDynamicLightBenchPlaced];
    for (int i = 0; i < kDynamicLightBenchPlaced; ++i) {
        xLightEnt* light = ElectricArcBenchNew<xLightEnt>();
        // The lights stand 1.25 apart from x = -40 to 38.75. With the camera at the origin and a
        // LODDistance of 20, those with i from 16 to 48 are within that distance and the rest
        // beyond it.
        light->Init(DynamicLightBenchLight(0x200000C00ull + static_cast<uint64_t>(i), 0, -40.0f + 1.25f * static_cast<float>(i)));
        zSceneAddObject(scene, light);
        lights[i] = light;
    }
    xLightSceneSetup();
    for (int i = 0; i < kDynamicLightBenchPlaced; ++i) {
        lights[i]->Setup();
        xLightData& d = lights[i]->data;
        // Remainder 0 flickers and 1 strobes, 16 lights each, all sharing one effect object per
        // kind, so StartEffect is given the data of the light it starts on. Remainder 2 is left
        // for the fades in the loop, and 3 stays steady.
        xLightEffectBase* effect = i % 4 == 0 ? static_cast<xLightEffectBase*>(flicker) : i % 4 == 1 ? strobe : nullptr;
        if (!effect) continue;
        d.lightEffect = effect;
        d.lightEffectSpeed = 1.0f;
        effect->StartEffect(d, true);
    }
    const Zozu::LightAsset* tempRecord = DynamicLightBenchLight(0x200000CFFull, 0, 3.0f);
    // One record serves all the temporary lights; each is moved after it is made, so they line up
    // at x = 0, 1, 2 and so on, at height 1, instead of at the record's x of 3.
    for (int i = 0; i < kTempLightCount; ++i) xLightSetPos(xLightCreateTempInternal(tempRecord, nullptr), {static_cast<float>(i), 1.0f, 0.0f});

    ElectricArc* arcs[kElectricArcBenchArcs];
    PhysicsKit::PhysicsShape* wall = ElectricArcBenchMake(arcs);
    // Counts on across passes and goes up only after both uses. The fading lights are switched off
    // at frame 0, on at 30 and off again at 60, while the arcs restart their grow-in at 0 and 60.
    int frame = 0;
    for (auto _ : state) {
        // Every half second the fading quarter switches off or on with a quarter-second fade.
        if (frame % 30 == 0)
            for (int i = 2; i < kDynamicLightBenchPlaced; i += 4) xLightOn(&lights[i]->data, (frame / 30) % 2 == 1, 0.25f);
        xLightUpdateAll(1.0f / 60.0f);
        ElectricArcBenchFrame(arcs, frame++);
        benchmark::DoNotOptimize(lights);
    }
    state.counters["frame_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // The lights are closed down while their scene is still open, and the wall's shape is let go
    // before physics shuts down.
    xLightSceneExit();
    zSceneOpen(0);
    globals.sceneCur = savedScene;
    wall->removeReference();
    Physics::HavokShutdown();
    Memory::DestroyThreadStack();
}
BENCHMARK(BM_LightsAndArcsFrame)->Unit(benchmark::kMicrosecond);

} // namespace
