// The ropes' and strings' share of a frame: 20 ropes of 20 vertices, kept awake and pushed, and 20
// balloon-cord strings of 20 nodes drifting against a fixed end, one 60 Hz frame each. No drawing
// prototype is loaded, so this is the simulation alone. The budget is 1 % of a 16.67 ms frame:
// 167 µs per iteration.

#include "Engine/Game/zVyrnRope.h"
#include "Engine/Game/zVyrnSpring.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kBenchRopes = 20;
constexpr int kBenchNodes = 20;
constexpr float kBenchFrame = 1.0f / 60.0f;

void BM_RopesAndStrings(benchmark::State& state) {
    std::vector<zVyrnRope> ropes(kBenchRopes);
    std::vector<zVyrnSpring> strings(kBenchRopes);
    for (int i = 0; i < kBenchRopes; ++i) {
        const float x = static_cast<float>(i) * 3.0f;
        ropes[i].Setup({x, 10.0f, 0.0f}, {x, 0.0f, 0.0f}, kBenchNodes, true, 0, -1);
        zVyrnSpring& s = strings[i];
        s.Setup(5.0f, kBenchNodes, {0.0f, 1.0f, 0.0f}, 10);
        s.root = {x, 0.0f, 5.0f};
        s.last = {x + 1.0f, 4.0f, 5.0f};
        s.doFixedEnd = true;
        s.Align(s.last, kBenchNodes);
    }
    int frame = 0;
    for (auto _ : state) {
        const float push = (frame++ & 32) ? 2.0f : -2.0f;
        for (zVyrnRope& r : ropes) {
            r.m_TimeSpeedLow = 0.0f;
            r.m_aRopeVertices[kBenchNodes - 1].m_AddedForce = {push, 0.0f, 0.0f};
            r.Update(kBenchFrame);
        }
        for (zVyrnSpring& s : strings) s.Update(kBenchFrame);
        benchmark::DoNotOptimize(ropes.data());
        benchmark::DoNotOptimize(strings.data());
    }
}
BENCHMARK(BM_RopesAndStrings)->Unit(benchmark::kMicrosecond);

} // namespace
