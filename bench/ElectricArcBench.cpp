// The electric arcs' share of a frame: the 8 arcs of ElectricArcBenchSetup.h, oriented, grown in and
// their rays cast, one 60 Hz frame each. Goal, with the 80 lights beside them (DynamicLightBench.cpp):
// under 0.1 ms a frame.

#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "bench/ElectricArcBenchSetup.h"

#include <benchmark/benchmark.h>

namespace {

using namespace ElectricArcBenchSetup;

void BM_ElectricArcsFrame(benchmark::State& state) {
    Memory::CreateThreadStack(0x80000, 0);
    xMemInitAllocList();
    Physics::HavokStartup();
    ElectricArc* arcs[kElectricArcBenchArcs];
    PhysicsKit::PhysicsShape* wall = ElectricArcBenchMake(arcs);
    int frame = 0;
    for (auto _ : state) {
        ElectricArcBenchFrame(arcs, frame++);
        benchmark::DoNotOptimize(arcs);
    }
    state.counters["frame_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    wall->removeReference();
    Physics::HavokShutdown();
    Memory::DestroyThreadStack();
}
BENCHMARK(BM_ElectricArcsFrame)->Unit(benchmark::kMicrosecond);

} // namespace
