// The game math's hot paths: random floats, matrix and quaternion products, slerp, look frames.

#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xQuat.h"
#include "Engine/Core/x/xrand.h"

#include <benchmark/benchmark.h>

namespace {

void BM_xrand_GenRandFloat(benchmark::State& state) {
    xrand_RandomInit();
    for (auto _ : state) benchmark::DoNotOptimize(xrand_GenRandFloat());
}
BENCHMARK(BM_xrand_GenRandFloat);

void BM_xrand_RandomFloatRange(benchmark::State& state) {
    xrand_RandomInit();
    for (auto _ : state) benchmark::DoNotOptimize(xrand_RandomFloatRange(-2.0f, 5.0f));
}
BENCHMARK(BM_xrand_RandomFloatRange);

void BM_xMat3x3Mul(benchmark::State& state) {
    xMat3x3 a, b;
    xMat3x3Euler(&a, 0.3f, 0.4f, 0.5f);
    xMat3x3Euler(&b, -1.0f, 0.2f, 2.0f);
    for (auto _ : state) {
        // The product goes back into a, so each pass waits for the one before and the time is that
        // of a dependent chain. It also needs the multiply to allow its output to be an input.
        xMat3x3Mul(&a, &a, &b);
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_xMat3x3Mul);

void BM_xMat4x3Mul(benchmark::State& state) {
    xMat4x3 a{}, b{}, o;
    xMat3x3Euler(&a, 0.3f, 0.4f, 0.5f);
    xMat3x3Euler(&b, -1.0f, 0.2f, 2.0f);
    a.pos = {1.0f, 2.0f, 3.0f};
    b.pos = {-1.0f, 0.5f, 4.0f};
    for (auto _ : state) {
        // Here the output is separate and the inputs never change, so passes do not depend on each
        // other, unlike the 3x3 case.
        xMat4x3Mul(&o, &a, &b);
        benchmark::DoNotOptimize(o);
    }
}
BENCHMARK(BM_xMat4x3Mul);

void BM_xMat4x3ToWorld(benchmark::State& state) {
    xMat4x3 m{};
    xMat3x3Euler(&m, 0.3f, 0.4f, 0.5f);
    m.pos = {1.0f, 2.0f, 3.0f};
    xVec3 v = {0.5f, -1.0f, 2.0f};
    for (auto _ : state) {
        // The point is both input and output, so it moves on with each pass.
        xMat4x3ToWorld(&v, &m, &v);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_xMat4x3ToWorld);

void BM_xMat3x3LookVec(benchmark::State& state) {
    xMat3x3 m;
    // Not of unit length (its square is 0.09 + 0.04 + 4 = 4.13), so the look frame starts from an
    // unnormalised direction.
    const xVec3 v = {0.3f, -0.2f, 2.0f};
    for (auto _ : state) benchmark::DoNotOptimize(xMat3x3LookVec(&m, &v));
}
BENCHMARK(BM_xMat3x3LookVec);

void BM_xQuatMul(benchmark::State& state) {
    xQuat a, b;
    xQuatFromAxisAngleC(&a, 0.0f, 1.0f, 0.0f, 0.3f);
    // The axis is of unit length, 0.36 + 0.64 = 1; a and b are then unit quaternions, and the
    // running product stays one but for rounding.
    xQuatFromAxisAngleC(&b, 0.6f, 0.0f, 0.8f, 0.01f);
    for (auto _ : state) {
        xQuatMul(&a, &a, &b);
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_xQuatMul);

void BM_xQuatSlerp(benchmark::State& state) {
    xQuat a, b, o;
    xQuatFromAxisAngleC(&a, 0.0f, 1.0f, 0.0f, 0.3f);
    xQuatFromAxisAngleC(&b, 0.6f, 0.0f, 0.8f, 2.0f);
    float t = 0.0f;
    for (auto _ : state) {
        xQuatSlerp(&o, &a, &b, t);
        // Sweeps the weight from 0 to just past 1 in steps of 0.001, about a thousand passes, then
        // starts over. The test looks at the old t, so the last value used can lie slightly above
        // 1.
        t = t > 1.0f ? 0.0f : t + 0.001f;
        benchmark::DoNotOptimize(o);
    }
}
BENCHMARK(BM_xQuatSlerp);

void BM_xQuatFromMatToMat(benchmark::State& state) {
    xMat3x3 m;
    xMat3x3Euler(&m, 0.3f, 0.4f, 0.5f);
    xQuat q;
    for (auto _ : state) {
        // Each pass converts the matrix the last one wrote, so rounding carries over from pass to
        // pass.
        xQuatFromMat(&q, &m);
        xQuatToMat(&q, &m);
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_xQuatFromMatToMat);

} // namespace
