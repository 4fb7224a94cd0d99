// The character proxy's step solve, run once per proxy and frame: a walk into a corner with the
// camera's planes appended, and every plane the solver holds touching at once.

#include "Platform/Physics/CharacterProxySolver.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// Times the solver's two queries, a step integration and a support check, over plane sets fixed in
// advance. Each benchmark fills its own solver before the timing loop, so adding planes isn't
// measured, and then repeats one identical query.
Physics::SurfacePlane BenchPlane(Physics::Vec3 normal, float distance, Physics::Vec3 velocity, int priority) {
    Physics::SurfacePlane plane;
    plane.normal = normal;
    plane.distance = distance;
    plane.velocity = velocity;
    plane.priority = priority;
    return plane;
}

Physics::ProxyStep WalkStep() {
    Physics::ProxyStep step;
    step.position = {1, 2, 3};
    // Over 1/60 s this moves 0.05 in x, about -0.163 in y and 0.033 in z, so the plane distances
    // in the corner case must stay small to matter within one step.
    step.velocity = {3, -9.8f, 2};
    step.deltaTime = 1.0f / 60.0f;
    return step;
}

void BM_ProxyWalkIntoCorner(benchmark::State& state) {
    Physics::CharacterProxySolver solver;
    solver.AddContactPlane(BenchPlane({0, 1, 0}, 0, {}, 1));
    // The step's 0.05 in x exceeds this 0.02, and its 0.033 in z exceeds the next plane's 0.01.
    solver.AddContactPlane(BenchPlane({-1, 0, 0}, 0.02f, {}, 1));
    solver.AddContactPlane(BenchPlane({0, 0, -1}, 0.01f, {}, 1));
    solver.AddContactPlane(BenchPlane({0.6f, 0.8f, 0}, 0.5f, {}, 1));
    for (int i = 0; i < 3; ++i) {
        const float angle = 2.0f * static_cast<float>(i);
        solver.AppendExtraPlane(BenchPlane({std::cos(angle), 0, std::sin(angle)}, -1, {}, 2));
    }
    const Physics::ProxyStep step = WalkStep();
    for (auto _ : state) {
        // DoNotOptimize keeps the otherwise unused result alive, so the compiler can't drop the
        // call.
        benchmark::DoNotOptimize(solver.Integrate(step));
    }
}
BENCHMARK(BM_ProxyWalkIntoCorner);

void BM_ProxyEveryPlaneTouching(benchmark::State& state) {
    Physics::CharacterProxySolver solver;
    // Looping to the solver's own limits keeps this the full-capacity case if those constants
    // change.
    for (int i = 0; i < Physics::CharacterProxySolver::kMaxContactPlanes; ++i) {
        const float angle = 0.7f * static_cast<float>(i);
        solver.AddContactPlane(
            BenchPlane({std::cos(angle), 0.3f + 0.02f * static_cast<float>(i), std::sin(angle)}, 0, {0, 0.01f, 0}, 1));
    }
    for (int i = 0; i < Physics::CharacterProxySolver::kMaxExtraPlanes; ++i) {
        const float angle = 1.1f * static_cast<float>(i);
        solver.AppendExtraPlane(BenchPlane({std::cos(angle), 0, std::sin(angle)}, -1, {}, 2));
    }
    const Physics::ProxyStep step = WalkStep();
    for (auto _ : state) {
        benchmark::DoNotOptimize(solver.Integrate(step));
    }
}
BENCHMARK(BM_ProxyEveryPlaneTouching);

void BM_ProxySupportCheck(benchmark::State& state) {
    Physics::CharacterProxySolver solver;
    // Each slope normal has an upward part of 0.5, below the 0.7 passed to CheckSupport; the x
    // parts of the pair cancel, so their sum points straight up.
    solver.AddContactPlane(BenchPlane({0.87f, 0.5f, 0}, 0, {}, 1));
    solver.AddContactPlane(BenchPlane({-0.87f, 0.5f, 0}, 0, {}, 1));
    solver.AddContactPlane(BenchPlane({0, 0, 1}, 0, {}, 1));
    for (auto _ : state) {
        benchmark::DoNotOptimize(solver.CheckSupport({0, -1, 0}, 0.7f));
    }
}
BENCHMARK(BM_ProxySupportCheck);

} // namespace
