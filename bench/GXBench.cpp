// The software graphics pipe drawing the scenes of GXDemoLevel.h and GXCoverScene.h, each with one worker (the calling
// thread alone), with two (which two cores kept free can compare with one) and with eight, wall time and the process's
// CPU time side by side:
// - the demo level's frame as the headless game draws it; a full frame should take at most 16.7 ms
//   (60 frames per second), the shadow passes at most 2 ms of it. The same frame with the pipe only
//   recording (no rasterising, no copies) is what the engine's submission costs, whose goal is
//   0.1 ms.
// - the busy level: the demo level with 200 more skinned dancers and 50 alpha-blended quads over
//   them, and the glow; at most 16.7 ms a frame with eight workers.
// - two synthetic frames of 10,000 and 960 lit, textured, depth-tested triangles covering the picture
//   three times, which tell the cost of the pixels from that of the triangles and their spans.

#include "bench/DemoFrameBenchRig.h"
#include "bench/GXCoverScene.h"

#include "Platform/Console/GX/GXCallLog.h"

#include <benchmark/benchmark.h>

namespace {

constexpr double kFrameGoalSeconds = 1.0 / 60.0;
constexpr double kSubmissionGoalSeconds = 0.1e-3;
constexpr double kShadowGoalSeconds = 2e-3;

void DemoFrames(benchmark::State& state, bool busy, bool recordOnly, double goalSeconds) {
    GXScenes::DemoFrame* frame = MadeDemoFrame();
    if (!frame) {
        state.SkipWithError("the demo level's frame cannot be made");
        return;
    }
    const GXBenchWorkers workers(recordOnly ? 1 : static_cast<int>(state.range(0)));
    const DemoDisplayBenchRig display;
    frame->SetBusy(busy);
    Host::GetHarness().GXCalls().SetRecordOnly(recordOnly);
    const double shadowBefore = frame->ShadowSeconds();
    for (auto _ : state) {
        frame->Draw();
        benchmark::DoNotOptimize(frame->ShownByte());
    }
    Host::GetHarness().GXCalls().SetRecordOnly(false);
    // The level as the game shows it covers several per cent of the picture (one per cent is 3,072
    // pixels); a frame that shows nothing measures nothing.
    if (!recordOnly && frame->LitPixels() < 3072) state.SkipWithError("the demo level's frame shows nothing");
    if (!recordOnly && frame->ShadowTexels() == 0) state.SkipWithError("the dancer casts no shadow");
    // Seconds per frame next to the goal, both printed with SI prefixes (16.6667m = 1/60 s).
    state.counters["frame_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["goal_s"] = goalSeconds;
    if (state.iterations() > 0) state.counters["shadows_s"] = (frame->ShadowSeconds() - shadowBefore) / static_cast<double>(state.iterations());
    state.counters["shadow_goal_s"] = recordOnly ? 0.0 : kShadowGoalSeconds;
}

void BM_GXDemoLevelFrame(benchmark::State& state) { DemoFrames(state, false, false, kFrameGoalSeconds); }
BENCHMARK(BM_GXDemoLevelFrame)->ArgName("workers")->Arg(1)->Arg(2)->Arg(8)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_GXDemoLevelSubmission(benchmark::State& state) { DemoFrames(state, false, true, kSubmissionGoalSeconds); }
BENCHMARK(BM_GXDemoLevelSubmission)->Unit(benchmark::kMicrosecond);

void BM_GXBusyLevelFrame(benchmark::State& state) { DemoFrames(state, true, false, kFrameGoalSeconds); }
BENCHMARK(BM_GXBusyLevelFrame)->ArgName("workers")->Arg(1)->Arg(2)->Arg(8)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void DrawFrames(benchmark::State& state, int columns, const int (&rows)[3]) {
    const GXBenchWorkers workers(static_cast<int>(state.range(0)));
    GXScenes::CoverScene scene;
    scene.SetUpPipe();
    for (auto _ : state) {
        scene.DrawFrame(columns, rows);
        benchmark::DoNotOptimize(scene.FirstByte());
    }
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// 50 quads across, 33, 33 and 34 down: 5,000 quads, 10,000 triangles.
void BM_GXFrameOf10000LitTexturedTriangles(benchmark::State& state) { DrawFrames(state, 50, {33, 33, 34}); }
BENCHMARK(BM_GXFrameOf10000LitTexturedTriangles)->ArgName("workers")->Arg(1)->Arg(2)->Arg(8)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// 16 quads across, 10 down: 960 triangles over the same pixels.
void BM_GXFrameOf960LargeTriangles(benchmark::State& state) { DrawFrames(state, 16, {10, 10, 10}); }
BENCHMARK(BM_GXFrameOf960LargeTriangles)->ArgName("workers")->Arg(1)->Arg(2)->Arg(8)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

} // namespace
