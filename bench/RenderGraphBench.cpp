// Batch gathering's frame cost: the world space of a full primary scene (6,144 renderables, a tenth
// of them rebuilt every frame, all lit by 32 point and spot lights) culled, lit, keyed and sorted
// into one frame's batch, against its goal of 2 ms on one core.

#include "Source/Engine/Graphics/Geometry.h"
#include "Source/Engine/Graphics/Material.h"
#include "Source/Engine/Graphics/RenderTarget.h"
#include "Source/Engine/Graphics/Renderable3D.h"
#include "Source/Engine/Graphics/LightArrays.h"
#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/Graphics/Space.h"
#include "Source/Engine/Graphics/Viewport.h"
#include "Source/Engine/Util/Sort.h"

#include <benchmark/benchmark.h>

#include <numbers>
#include <vector>

namespace {

using namespace Graphics;

constexpr int kRenderables = 6144;
constexpr int kDynamic = kRenderables / 10;
constexpr int kLights = 32;
constexpr double kGoalSeconds = 0.002;

void SetLane(Math::Vector4& v, int j, float value) { (&v.data.x)[j] = value; }

// Half the lights point lights, half spots looking along +Z, spread over the field.
void PlaceLights() {
    LightArrays& arrays = g_viewportLights;
    arrays = LightArrays{};
    for (int i = 0; i < kLights; ++i) {
        const float x = static_cast<float>(i % 8) * 20.0f - 70.0f, z = static_cast<float>(i / 8) * 40.0f + 20.0f;
        if (i % 2 == 0) {
            LightPointSoA& b = arrays.lightPointDyn[arrays.pointDynCount / 4];
            const int j = arrays.pointDynCount++ % 4;
            SetLane(b.posx, j, x), SetLane(b.posy, j, 0.0f), SetLane(b.posz, j, z), SetLane(b.rad, j, 15.0f);
            b.sceneIdx[j] = static_cast<uint16_t>(i), b.lightMask[j] = 1;
        } else {
            LightSpotSoA& b = arrays.lightSpotDyn[arrays.spotDynCount / 4];
            const int j = arrays.spotDynCount++ % 4;
            SetLane(b.posx, j, x), SetLane(b.posy, j, 0.0f), SetLane(b.posz, j, z), SetLane(b.rad, j, 25.0f);
            SetLane(b.dirx, j, 0.0f), SetLane(b.diry, j, 0.0f), SetLane(b.dirz, j, 1.0f);
            SetLane(b.spotCosSqr, j, 0.5f), SetLane(b.spotSin, j, 0.70710678f);
            b.sceneIdx[j] = static_cast<uint16_t>(i), b.lightMask[j] = 1;
        }
    }
}

struct GatherScene {
    GatherScene() : rends(kRenderables), refs(kRenderables), entries(kRenderables * 4), dynamics(kDynamic) {
        RenderTarget screen;
        screen.width = 640, screen.height = 480;
        Math::Matrix43 camera;
        camera.MakeIdentity();
        viewport.SetCameraMatrix(camera);
        viewport.SetRelativeCorner(0.0f, 0.0f, 1.0f, 1.0f);
        viewport.SetPerspProjection(std::numbers::pi_v<float> / 3.0f, 4.0f / 3.0f);
        viewport.SetLodEnabled(true);
        viewport.Refresh(&screen);
        space.spaceFilter = 1;
        geom.material = &material;
        // Opaque: a depth-first pass and a colour pass; transparent: one pass sorted far to near.
        opaque[0] = {1, 1, 0, 0x100}, opaque[1] = {3, 0, 0, 0x200};
        transparent[0] = {6, 2, 0, 0x300};
        for (auto& lod : lookup.data)
            for (auto& featureSet : lod) featureSet[0] = {2, 0, 1, 1}, featureSet[1] = {1, 0, 0, 0};
        for (int i = 0; i < kRenderables; ++i) {
            rends[i].geom = &geom;
            rends[i].SetLightMask(1);
            // A 96 x 64 field from 5 to 195 units ahead, wider than the view, so some are culled.
            const float x = static_cast<float>(i % 96) * 2.0f - 96.0f, z = static_cast<float>(i / 96) * 3.0f + 5.0f;
            const uint32_t flags = 0x1u | 0x1u << 16 | 0x3u << 20 | RenderableSceneRef::kInitialised | RenderableSceneRef::kLit |
                                   (i < kDynamic ? RenderableSceneRef::kDynamic : 0u);
            const bool isTransparent = i % 7 == 0;
            refs[i] = {flags, &rends[i], &lookup, isTransparent ? transparent : opaque, {x, 0.0f, z, 1.0f}, {0.0f, 1.0f, 1e38f, 1e38f}};
        }
        PlaceLights();
    }

    // One frame: the scene's one batch gathered and sorted; the frame's last batch clears the marks.
    int Frame() {
        Util::PoolArray<Space::RenderEntry> e;
        e.pool = entries.data(), e.poolSize = static_cast<int>(entries.size());
        Util::PoolArray<Renderable*> d;
        d.pool = dynamics.data(), d.poolSize = static_cast<int>(dynamics.size());
        space.GetBatches(&viewport, e, d, refs.data(), kRenderables, viewport.visibleMask, Space::kLastBatchClearMask);
        Util::QuickSortUint64(e.pool, e.size, sizeof(Space::RenderEntry), 0);
        return e.size;
    }

    Viewport viewport;
    MaterialDepotSpace space;
    Material material;
    Geometry geom;
    PassInfo opaque[2], transparent[1];
    EffectLodFeatureLookup lookup = {};
    std::vector<Renderable3D> rends;
    std::vector<RenderableSceneRef> refs;
    std::vector<Space::RenderEntry> entries;
    std::vector<Renderable*> dynamics;
};

void BM_GatherAndSortPrimaryScene(benchmark::State& state) {
    GatherScene scene;
    int entryCount = 0;
    for (auto _ : state) {
        entryCount = scene.Frame();
        benchmark::DoNotOptimize(entryCount);
    }
    state.counters["entries"] = static_cast<double>(entryCount);
    // Seconds per frame next to the goal, both printed with SI prefixes (2m = 2 ms).
    state.counters["frame_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["goal_s"] = kGoalSeconds;
}
BENCHMARK(BM_GatherAndSortPrimaryScene)->Unit(benchmark::kMillisecond);

} // namespace
