// Thirty-two trail ribbons of 64 joints each, smoothed into their strips: the whole per-frame
// geometry work of a scene full of ribbons, into buffers that stand in for the frame memory.
// Goal: 0.2 ms.

#include "Engine/Core/x/xFXRibbon.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Engine/System/Globals.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Times xFXRibbon::build_strip alone: the ribbons are created, filled and updated once before the
// clock starts. All of them write into the same two buffers, each build overwriting the last.
// Ribbon memory comes from a pushed memory base, so ribbons are cleared and the scene left before
// that base is popped.
constexpr double kRibbonStripGoalSeconds = 0.0002;
constexpr int kRibbonBenchRibbons = 32;
constexpr int kRibbonBenchJoints = 64;

void BM_RibbonStrips(benchmark::State& state) {
    Memory::CreateThreadStack(0x10000, 0);
    xMemInitAllocList();
    const int level = xMemPushBase();
    xFXRibbon::scene_enter();
    std::vector<xFXRibbon> ribbons(kRibbonBenchRibbons);
    xFXRibbon::config_type cfg{};
    xFXRibbon::load_default_config(cfg);
    cfg.life_time = 100.0f;
    Globals::updateFrameNumber = 0;
    for (int r = 0; r < kRibbonBenchRibbons; ++r) {
        ribbons[r].create(r);
        ribbons[r].set_config(&cfg);
        for (int j = 0; j < kRibbonBenchJoints; ++j) {
            const float t = 0.1f * static_cast<float>(j);
            // Joints lie 0.1 radian apart on a circle of radius 5, so the last, at 6.3, just
            // passes a full turn; each ribbon has its own height.
            ribbons[r].insert({std::cos(t) * 5.0f, static_cast<float>(r), std::sin(t) * 5.0f}, {0.0f, 1.0f, 0.0f});
        }
        ribbons[r].update(1.0f / 60.0f);
    }
    // Sized for one ribbon of 64 joints, not for all 32.
    std::vector<Zozu::ImmediateVertex> verts(xFXRibbon::StripVertices(kRibbonBenchJoints));
    std::vector<uint16_t> indices(xFXRibbon::StripIndices(kRibbonBenchJoints));
    for (auto _ : state) {
        for (xFXRibbon& r : ribbons) {
            // Reset before each build, so every pass starts from the same curve index.
            r.act->curve_index = cfg.curve_size - 2;
            r.build_strip(verts.data(), indices.data());
        }
        benchmark::DoNotOptimize(verts.data());
    }
    // Inverted rate, thus seconds per pass: 5000 passes in one second give 0.0002.
    state.counters["frame_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["goal_s"] = kRibbonStripGoalSeconds;
    for (xFXRibbon& r : ribbons) r.clear();
    xFXRibbon::scene_exit();
    xMemPopBase(level);
    Memory::DestroyThreadStack();
}
BENCHMARK(BM_RibbonStrips)->Unit(benchmark::kMicrosecond);

} // namespace
