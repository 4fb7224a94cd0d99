// The players' trigger questions of one frame: 4 movement segments against 64 triggers of every
// shape (boxes and polygons by their segment tests, the round shapes by point tests at the segment's
// end), the polygons 16-sided prisms. Goal: 0.05 ms.

#include "Engine/Core/x/xMemMgr.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "tests/Engine/Game/TriggerShapeTestSupport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// That is 50 microseconds for 4 * 64 = 256 tests.
constexpr double kTriggerFrameGoalSeconds = 0.00005;
constexpr int kBenchTriggers = 64;
constexpr int kBenchSegments = 4;
constexpr int kBenchPolygonSides = 16;

void BM_TriggerFrame(benchmark::State& state) {
    Memory::CreateThreadStack(0x80000, 0);
    xMemInitAllocList();
    const int level = xMemPushBase();
    {
        const auto triggers = std::make_unique<ShapeTrigger[]>(kBenchTriggers);
        // One slot for each trigger, so that t indexes both arrays, though only the polygon
        // triggers use theirs.
        const auto volumes = std::make_unique<zPolygonalVolume[]>(kBenchTriggers);
        for (int t = 0; t < kBenchTriggers; ++t) {
            // An 8 by 8 grid with 3 units between centres: trigger 10 lies at x = 6, z = 3.
            const float cx = static_cast<float>(t % 8) * 3.0f, cz = static_cast<float>(t / 8) * 3.0f;
            ShapeTrigger& s = triggers[t];
            // The five kinds take turns: 13 triggers each of kinds 0 to 3 and 12 of kind 4. So 25
            // triggers get the segment test and 39 the point test.
            switch (t % 5) {
            // Three rows of four, each ending in one coordinate of the centre (cx, 1, cz). The 0.5
            // entries slant the box against the world axes.
            case 0: ShapeMakeTrigger(s, 0, {2, 0, 0.5f, cx, 0, 1, 0, 1, 0.5f, 0, 2, cz}); break;
            case 1: ShapeMakeTrigger(s, 1, {cx, 1, cz, 1.2f}); break;
            case 2: ShapeMakeTrigger(s, 2, {cx, 1, cz, 1.2f, 1}); break;
            case 3: ShapeMakeTrigger(s, 3, {cx, 1, cz, 1.2f}); break;
            default: {
                std::vector<xVec3> ring;
                for (int i = 0; i < kBenchPolygonSides; ++i) {
                    // Steps of 22.5 degrees on a circle of radius 1.2: i = 4 gives the point (cx,
                    // 0, cz + 1.2).
                    const float a = 6.2831853f * static_cast<float>(i) / kBenchPolygonSides;
                    ring.push_back({cx + 1.2f * std::cos(a), 0.0f, cz + 1.2f * std::sin(a)});
                }
                ShapeMakeVolume(volumes[t], ring, 2.0f);
                ShapeMakeTrigger(s, 4, {});
                // The trigger gets only a pointer, so the volumes must live as long as the
                // triggers are tested.
                s.trigger.polygonBounds = &volumes[t];
            }
            }
        }
        const xVec3 starts[kBenchSegments] = {{-1, 1, 1}, {5, 0.5f, 5}, {10, 1.5f, 20}, {22, 1, 2}};
        const xVec3 ends[kBenchSegments] = {{-0.8f, 1, 1.1f}, {5.3f, 0.5f, 5.1f}, {10.1f, 1.5f, 20.3f}, {22, 1.2f, 2.2f}};
        int hits = 0;
        for (auto _ : state) {
            // Starts again each frame, so the hits counter at the end tells the hits of one frame,
            // not a sum that grows with the iteration count.
            hits = 0;
            for (int p = 0; p < kBenchSegments; ++p) {
                for (int t = 0; t < kBenchTriggers; ++t) {
                    const zTrigger& trigger = triggers[t].trigger;
                    bool inside = false;
                    // Kinds 0 and 4 look at the whole movement; the others use only its end and
                    // ignore the start. The inside result is not used here.
                    const bool hit = trigger.ShapeKind() == 0 || trigger.ShapeKind() == 4 ? trigger.RayHits(starts[p], ends[p], inside)
                                                                                         : trigger.PointIntersects(ends[p]);
                    hits += hit ? 1 : 0;
                }
            }
            benchmark::DoNotOptimize(hits);
        }
        state.counters["frame_s"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["goal_s"] = kTriggerFrameGoalSeconds;
        state.counters["hits"] = hits;
    }
    // The triggers and volumes are released at the end of the block above, before the memory level
    // is popped.
    xMemPopBase(level);
    Memory::DestroyThreadStack();
}
BENCHMARK(BM_TriggerFrame)->Unit(benchmark::kMicrosecond);

} // namespace
