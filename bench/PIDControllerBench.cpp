// The PID controllers' step, whose integral sums the whole ring every update: the cinematic's two
// scalar controllers a frame, and the vector one of every steering NPC.

#include "Engine/Game/zPIDController.h"
#include "Engine/Game/zPIDController3.h"

#include <benchmark/benchmark.h>

namespace {

void BM_zPIDController_Update(benchmark::State& state) {
    zPIDController pid;
    pid.Reset(5.0f, 1.0f, 0.1f);
    pid.SetEstimatedDestSpeed(1.0f);
    float out = 0.0f, current = 0.0f;
    for (auto _ : state) {
        pid.Update(out, current + 0.01f, current, 1.0f / 60.0f);
        current += out * (1.0f / 60.0f);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_zPIDController_Update);

void BM_zPIDController3_Update(benchmark::State& state) {
    zPIDController3 pid;
    pid.Reset(2.0f, 0.5f, 0.2f);
    const xVec3 target{4.0f, 0.0f, -3.0f};
    xVec3 current{0.0f, 0.0f, 0.0f}, out{};
    for (auto _ : state) {
        pid.Update(out, &target, &current, 1.0f / 60.0f);
        current = xVec3Sum(current, xVec3Scaled(out, 1.0f / 600.0f));
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_zPIDController3_Update);

} // namespace
