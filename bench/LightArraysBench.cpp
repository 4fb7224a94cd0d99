// Lighting's share of a frame: building one viewport's light arrays from the game's 32 scene lights
// and collecting the light lists of 6,144 renderables spread over the level.

#include "Source/Engine/Graphics/LightArrays.h"
#include "Source/Engine/Graphics/LightPointSpot.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kSceneLights = 32;
constexpr int kRenderables = 6144;
constexpr float kLevelSide = 400.0f;

/// A repeatable spread of values in [0, 1).
float Spread(int i, int salt) { return static_cast<float>((i * 2654435761u + static_cast<unsigned>(salt) * 40503u) % 10007u) / 10007.0f; }

// One iteration is one viewport's frame: a single Build, then 6,144 refreshes against its result.
// The same LightingState is reused for every sphere.
void BM_LightArraysFrame(benchmark::State& state) {
    std::vector<Graphics::LightPointSpot> lights(kSceneLights);
    std::vector<Graphics::LightPointSpot*> pointers;
    for (int i = 0; i < kSceneLights; ++i) {
        // Reach runs from 20 to just under 50 units.
        const float x = Spread(i, 1) * kLevelSide, z = Spread(i, 2) * kLevelSide, reach = 20.0f + 30.0f * Spread(i, 3);
        // Lights 3, 7 and so on up to 31 are spots: 8 spots and 24 points.
        const bool spot = i % 4 == 3;
        // The position's w carries the inverse of the reach, so a reach of 25 gives 0.04. For
        // spots, 0.766 and 0.643 are the cosine and sine of 40 degrees; keep them in step with the
        // 40 beside the direction.
        lights[static_cast<size_t>(i)].SetContents({{{1, 1, 1, 0},
                                                     {x, 10.0f, z, 1.0f / reach},
                                                     spot ? Math::Vector4{0, -1, 0, 40} : Math::Vector4{0, 0, 1, 1},
                                                     spot ? Math::Vector4{reach, 0.766f, 0.643f, 0} : Math::Vector4{reach, 0, 0, 1}}});
        lights[static_cast<size_t>(i)].SetLightMask(1);
        // These pointers stay valid because the lights vector has its full size from the start and
        // never grows.
        pointers.push_back(&lights[static_cast<size_t>(i)]);
    }
    std::vector<Math::Vector4> spheres;
    for (int i = 0; i < kRenderables; ++i) spheres.push_back({Spread(i, 4) * kLevelSide, Spread(i, 5) * 20.0f, Spread(i, 6) * kLevelSide, 2.0f});
    Graphics::LightArrays arrays;
    Graphics::LightingState lit;
    lit.lightMask = 1;
    std::vector<GXLightObj> hardware(kSceneLights);
    for (auto _ : state) {
        arrays.Build(pointers.data(), kSceneLights, 1, Math::_matIdentity, hardware.data(), nullptr);
        int found = 0;
        for (const Math::Vector4& s : spheres) {
            arrays.RefreshLightState(lit, s);
            // Summing the counts gives the loop a result that the compiler must keep.
            found += lit.pointSpotCount;
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_LightArraysFrame)->Unit(benchmark::kMicrosecond);

} // namespace
