#pragma once
// Scalar helpers of the math library. Every length and normalisation of the library rests on rsqrt.

#include <cmath>
#include <limits>

namespace Math {

/// 1/sqrt(x); x itself for x <= 0 and for +infinity, so a zero length stays zero instead of NaN.
inline float rsqrt(float x) {
    if (x <= 0.0f) return x;
    if (x > std::numeric_limits<float>::max()) return x;
    // At least as accurate as the console's estimate refined by one Newton step.
    return static_cast<float>(1.0 / std::sqrt(static_cast<double>(x)));
}

/// a when a - b >= 0, else b (so a NaN difference gives b).
inline float max(float a, float b) { return a - b >= 0.0f ? a : b; }

/// Larger of two values; defined for int.
template <typename T>
T max(T a, T b);

template <>
inline int max<int>(int a, int b) { return a > b ? a : b; }

} // namespace Math
