#pragma once
// The game's piecewise cubic 3-D spline: four representations (coefficients, Hermite, Bezier,
// B-spline over a knot vector), a per-segment arc-length table built by Simpson's rule, the
// mapping from arc length back to a parameter, and the projection of a point onto the spline.
// Splines live in the scene's memory level and are only read once built.

#include "Engine/Core/x/xVec3.h"

#include <cstdint>

/// The four coefficients of a cubic, of t^3, t^2, t and 1.
struct xCoef {
    float a[4];
};

/// One cubic per axis.
struct xCoef3 {
    xCoef x, y, z;
};

enum xSpline3Type : uint16_t {
    kSplineCoefficients = 1,
    kSplineHermite = 2,
    kSplineBezier = 3,
    kSplineBSpline = 4,
};

struct xSpline3 {
    uint16_t type;
    uint16_t flags;
    uint32_t N;      ///< segments (points - 1)
    uint32_t allocN; ///< capacity in segments
    xVec3* points;   ///< N + 1 segment end points (types 2 and 3)
    float* time;     ///< optional per-point values; null when not given
    xVec3* p12;      ///< two inner vectors per segment: Hermite tangents or Bezier inner points
    xVec3* bctrl;    ///< B-spline control points; segment i uses i .. i + 3
    float* knot;     ///< B-spline knot vector
    xCoef3* coef;    ///< per-segment coefficients (type 1)
    uint32_t arcSample;
    float* arcLength; ///< cumulative lengths, arcSample per segment; null until built
};

/// A spline of `numpoints` points (at least 2) with room for `numalloc`, its arrays on the current
/// memory level; null when the heap has no room.
xSpline3* AllocSpline3(const xVec3* points, const float* time, uint32_t numpoints, uint32_t numalloc, uint16_t flags, uint16_t type);
/// The spline or its `deriv`-th derivative at parameter u; writes nothing for a spline without
/// segments or of an unknown type.
void xSpline3_EvalSeg(const xSpline3* spl, float u, uint32_t deriv, xVec3* out);
/// Builds the arc-length table with `sample` entries per segment (0 taken as 1); false when the
/// spline has no segments or the heap has no room for the table.
bool xSpline3_ArcInit(xSpline3* spl, uint32_t sample);
/// Arc length from the start to parameter u; 0 without segments or table.
float xSpline3_ArcSeg(const xSpline3* spl, float u);
/// The parameter at arc length s (linear inside a table step), evaluated there.
float xSpline3_EvalArcApprox(const xSpline3* spl, float s, uint32_t deriv, xVec3* out);
/// The parameter at arc length s after `iterations` bisection steps, evaluated there; 0 and nothing
/// written without segments or table.
float ArcEvalIterate(const xSpline3* spl, float s, uint32_t deriv, xVec3* out, uint32_t iterations);
/// Parameter of the spline point nearest `point` (a guess above 5e37 asks for a scan); that point
/// goes to `out` when given.
float xSpline3_ProjectPoint(const xSpline3* spl, const xVec3* point, xVec3* out, float guess);

/// Per component: the cubic, or its first to third derivative, at t; other `deriv` give zero.
void EvalCoef3(const xCoef3* coef, float t, uint32_t deriv, xVec3* out);
/// Arc length of the cubic from ustart to uend, by Simpson's rule with 50 intervals.
float ArcLength3(const xCoef3* coef, float ustart, float uend);
