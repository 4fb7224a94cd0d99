// Hot operations of the engine math library: matrix products, quaternion interpolation and
// spline evaluation by arc length.

#include "Source/Engine/Math/CubicSpline.h"
#include "Source/Engine/Math/Matrix.h"
#include "Source/Engine/Math/Quaternion.h"

#include <benchmark/benchmark.h>

namespace {

Math::Matrix43 Transform(float yaw, float pitch, float roll, float x, float y, float z) {
    Math::Matrix43 m;
    m.MakeIdentity();
    m.MakeEulerInternal(yaw, pitch, roll);
    m.SetPos(x, y, z);
    return m;
}

void BM_MatrixMul(benchmark::State& state) {
    const Math::Matrix43 a = Transform(0.3f, 0.4f, 0.5f, 1, 2, 3);
    Math::Matrix43 o = Transform(-0.2f, 0.1f, 0.7f, 4, 5, 6);
    for (auto _ : state) {
        // The output is also the right operand, so each product waits for the one before it, and
        // Mul must cope with the overlap.
        Math::Mul(o, a, o);
        benchmark::DoNotOptimize(o);
    }
}
BENCHMARK(BM_MatrixMul);

void BM_MulStream(benchmark::State& state) {
    constexpr int kCount = 64; // a skeleton's worth of joints
    Math::Matrix43 in[kCount], out[kCount];
    for (int i = 0; i < kCount; ++i) {
        in[i] = Transform(0.01f * i, 0.02f * i, 0.03f * i, 0, 1, 0);
        // Zero angles and position, so the output array starts with defined values.
        out[i] = Transform(0.0f, 0.0f, 0.0f, 0, 0, 0);
    }
    for (auto _ : state) {
        Math::MulStream(in, out, kCount);
        benchmark::ClobberMemory();
    }
    // Makes the reported rate joints per second, not calls.
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_MulStream);

void BM_Slerp(benchmark::State& state) {
    Math::Quaternion a, b, o;
    a.MakeEuler(0.3f, 0.4f, 0.5f);
    b.MakeEuler(-1.2f, 0.8f, 2.0f);
    float t = 0.0f;
    for (auto _ : state) {
        Math::Slerp(o, a, b, t);
        benchmark::DoNotOptimize(o);
        // Steps by 1/128, which floats hold exactly, so t visits 129 values including both 0 and 1
        // before it starts again.
        t = t < 1.0f ? t + 0.0078125f : 0.0f;
    }
}
BENCHMARK(BM_Slerp);

// A 16-segment curve; every call takes a new t, so the arc-length search runs each time.
struct Curve {
    Math::Vector3 coefficients[4 * 16];
    float lengths[16];
    Math::CubicSpline spline;

    Curve() {
        for (int s = 0; s < 16; ++s) {
            const float f = static_cast<float>(s);
            // The segment's four vectors add up to (2f + 2, f + 1, -f - 1), which is the first
            // vector of the next segment, so the pieces meet.
            coefficients[4 * s + 0] = Math::Vector3(2 * f, f, -f);
            coefficients[4 * s + 1] = Math::Vector3(2, 1, -1);
            coefficients[4 * s + 2] = Math::Vector3(0.5f, -0.25f, 0.1f);
            coefficients[4 * s + 3] = Math::Vector3(-0.5f, 0.25f, -0.1f);
            // Rises evenly from 1.5 for the first segment to 24 for the last.
            lengths[s] = 1.5f * (f + 1);
        }
        // The spline points into this object's own arrays, so a copied Curve would still refer to
        // the original's.
        spline.coefficients = coefficients;
        spline.segmentLengths = lengths;
        spline.numSegments = 16;
    }
};

void BM_SplineGetPoint(benchmark::State& state) {
    Curve curve;
    float t = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(curve.spline.GetPoint(t));
        // Steps by 1/1024 and restarts after 1014/1024, about 0.9902, the first value not below
        // 0.99; t never reaches 1.
        t = t < 0.99f ? t + 0.0009765625f : 0.0f;
    }
}
BENCHMARK(BM_SplineGetPoint);

void BM_SplineNewtonCorrection(benchmark::State& state) {
    Curve curve;
    // The point stays fixed and off the curve while t moves, so the correction starts from a
    // different place each call.
    const Math::Vector3 p(10.0f, 4.0f, -3.0f);
    float t = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(curve.spline.GetSquareDistanceNewtonCorrection(t, p));
        t = t < 0.99f ? t + 0.0009765625f : 0.0f;
    }
}
BENCHMARK(BM_SplineNewtonCorrection);

} // namespace
