#pragma once
// The game's scalar math: its square root, angle wrapping, the accelerate-towards-a-target
// integrator and its copy of the binomial table. Single precision throughout.

#include "Source/Engine/Math/Scalar.h"

#include <cmath>

/// Float nearest 2*pi; the wrap step of every angle function.
constexpr float kTwoPi = 6.2831855f;
/// Float nearest pi.
constexpr float kPi = 3.1415927f;
/// Degrees to radians for the angles records give in degrees.
constexpr float kDegreesToRadians = kPi / 180.0f;

/// x times the reciprocal square root; for x <= 0 or +inf the factor is x itself, so xsqrt(0) = 0
/// and xsqrt(-4) = 16.
inline float xsqrt(float x) { return x * Math::rsqrt(x); }

// The C library's trigonometry on single-precision arguments, rounded back to single precision.
namespace xTrig {
inline float Sin(float a) { return static_cast<float>(std::sin(static_cast<double>(a))); }
inline float Cos(float a) { return static_cast<float>(std::cos(static_cast<double>(a))); }
inline float Asin(float a) { return static_cast<float>(std::asin(static_cast<double>(a))); }
inline float Acos(float a) { return static_cast<float>(std::acos(static_cast<double>(a))); }
inline float Atan2(float y, float x) { return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x))); }
} // namespace xTrig

/// One wrap step into [0, 2pi): +2pi below 0, -2pi at or above 2pi.
float xAngleClampFast(float a);
/// The same single wrap step as xAngleClampFast.
float xClampAngle0_2PI(float a);
/// Any angle into [-pi, pi), through a double-precision fmod.
float xDangleClamp(float a);
/// Any angle into [0, 2pi), through a single-precision fmod.
float xAngleWrap(float a);
/// atan2 wrapped into [0, 2pi).
float xatan2(float y, float x);
/// Any angle into one turn by whole turns: (0, 2pi] below 0, so a negative whole number of turns
/// gives 2pi; [0, 2pi) from one turn up; angles already within [0, 2pi) unchanged.
float xrmod(float a);

/// One step of dt moving x with speed v under acceleration a towards endx, speed capped at maxv.
void xAccelMove(float& x, float& v, float a, float dt, float endx, float maxv);

/// Entries of the binomial table: rows 0..31 packed, row r starting at r*(r+1)/2.
constexpr int kBinomEntries = 528;
/// The game's binomial table, filled by xBinomInit.
extern int binom_triangle[kBinomEntries];
/// Fills binom_triangle (Pascal's rule row by row).
void xBinomInit();
