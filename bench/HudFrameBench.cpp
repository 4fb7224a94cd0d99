// One frame of the in-game screens for four viewports: the HUD's update with its radar (four human
// biplanes, each viewport's reticle, rings over the planes ahead, edge arrows at those behind, two of
// them flashing, and sixteen marked objects) and sixteen in-world icons held fully shown, four per
// viewport, each building its camera-facing square. Goal: under 0.1 ms.

#include "Engine/Core/x/xEnt.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zHudVyrn.h"
#include "Engine/Game/zInWorldIcon.h"
#include "Engine/Game/zUIImage.h"
#include "Engine/Game/zViewport.h"
#include "bench/BiplaneFleetBenchRig.h"
#include "bench/FrameMemoryBenchRig.h"
#include "bench/ImmediateModelBenchRig.h"
#include "bench/InWorldIconBenchRig.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr double kHudFrameGoalSeconds = 0.0001;
constexpr float kHudFrame = 1.0f / 60.0f;
constexpr int kHudBenchArrows = 8;

struct HudBenchObject : xEnt {
    xEntFrame place{};
    HudBenchObject() { frame = &place; }
    ~HudBenchObject() override { frame = nullptr; }
};

/// Every image the radar of one viewport shows, with the lists that name them.
struct HudBenchViewport {
    zUIImage arrows[kHudBenchArrows], icons[kRadarPlayerRings], rings[8][kRadarPlayerRings], objectRings[3][kRadarObjects];
    zUIImage target, redTarget;
    zUIImage* arrowList[kHudBenchArrows];
    zUIImage* iconList[kRadarPlayerRings];
    zUIImage* ringLists[8][kRadarPlayerRings];
    zUIImage* objectRingLists[3][kRadarObjects];
    float flash[kHudBenchArrows];

    void Fill(RadarData& rd) {
        for (int i = 0; i < kHudBenchArrows; ++i) {
            arrowList[i] = &arrows[i];
            flash[i] = i < 2 ? 0.0f : -1.0f;
        }
        for (int i = 0; i < kRadarPlayerRings; ++i) iconList[i] = &icons[i];
        for (int l = 0; l < 8; ++l)
            for (int i = 0; i < kRadarPlayerRings; ++i) ringLists[l][i] = &rings[l][i];
        for (int l = 0; l < 3; ++l)
            for (int i = 0; i < kRadarObjects; ++i) objectRingLists[l][i] = &objectRings[l][i];
        rd.bphVisible = BPH_VISIBLE_RADARTARGET;
        rd.radarArrows = {arrowList, kHudBenchArrows};
        rd.arrowCount = kHudBenchArrows;
        rd.flashArrow = flash;
        rd.radarIcons = {iconList, kRadarPlayerRings};
        RadarImages* players[] = {&rd.grayPlayerRings, &rd.bluePlayerRings, &rd.yellowPlayerRings, &rd.redPlayerRings,
                                  &rd.redTargetRings};
        for (int l = 0; l < 5; ++l) *players[l] = {ringLists[l], kRadarPlayerRings};
        rd.targetRings = {objectRingLists[0], kRadarObjects};
        rd.blueObjectRings = {objectRingLists[1], kRadarObjects};
        rd.yellowObjectRings = {objectRingLists[2], kRadarObjects};
        rd.target = &target;
        rd.redTarget = &redTarget;
    }
};

void BM_HudRadarAndIconsFourViewports(benchmark::State& state) {
    FrameMemoryBenchRig frameMemory;
    ImmediateModelBenchRig rig(0);
    // In a line along +z: each sees the planes ahead and has those behind at its screen's edge.
    BiplaneFleetBenchRig fleet({20.0f, 0.0f, 150.0f});

    Zozu::HudVyrn record{};
    record.features = kHudFeatureRadar;
    zHudVyrn hud;
    hud.asset = &record;
    const auto viewports = std::make_unique<HudBenchViewport[]>(kRadarViewports);
    for (int v = 0; v < kRadarViewports; ++v) viewports[v].Fill(hud.radarData[v]);
    hud.radarInitialized = true;
    HudBenchObject objects[kRadarObjects];
    for (int k = 0; k < kRadarObjects; ++k) {
        objects[k].baseFlags |= kBaseEnabled;
        objects[k].place.mat.pos = {10.0f * static_cast<float>(k % 4), 150.0f, 300.0f + 40.0f * static_cast<float>(k / 4)};
        hud.grayObjects[k] = &objects[k];
    }
    hud.numGrayObjects = kRadarObjects;

    // Radii wide enough that the planes far above keep every icon wanted.
    InWorldIconBenchRig icons(rig, 1000.0f);

    for (auto _ : state) {
        hud.Update(kHudFrame);
        icons.Update(kHudFrame);
        Graphics::SceneGraph::RenderFrameEnd();
        Memory::updateFrameAllocator.Reset();
    }
    int shown = 0;
    for (int v = 0; v < kRadarViewports; ++v) {
        const HudBenchViewport& images = viewports[v];
        for (const zUIImage& arrow : images.arrows) shown += arrow.visible;
        for (const auto& list : images.rings)
            for (const zUIImage& ring : list) shown += ring.visible;
        for (const zUIImage& ring : images.objectRings[0]) shown += ring.visible;
    }
    state.counters["radar_images_shown"] = shown;
    state.counters["icons_shown"] = icons.icons[0].state == eFadeState_On;
    state.counters["goal_ms"] = kHudFrameGoalSeconds * 1e3;

    // The images and flash timers are the bench's own: the HUD must not give them back.
    for (RadarData& rd : hud.radarData) rd = RadarData{};
    hud.radarInitialized = false;
    hud.asset = nullptr;
    World::WorldPrivate::primaryScene = nullptr;
}
BENCHMARK(BM_HudRadarAndIconsFourViewports)->Unit(benchmark::kMicrosecond);

} // namespace
