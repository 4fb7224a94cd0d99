#pragma once
// A piecewise cubic curve of a curve asset, evaluated by arc length: the global parameter t in
// [0, 1] is mapped through the cumulative segment lengths to a segment and its local parameter u.
// The arrays belong to the asset (native byte order); only the lookup cache is written.

#include "Source/Engine/Math/Vector.h"

namespace Math {

/// Arc-length parameterised cubic spline over a curve asset's arrays.
class CubicSpline {
public:
    /// Point at global t.
    Vector3 GetPoint(float t);
    /// Derivative of the point with respect to the local parameter u.
    Vector3 GetVelocity(float t);
    /// Second derivative with respect to u.
    Vector3 GetAcceleration(float t);
    /// The curve's total length (last cumulative segment length).
    float ApproximateLength() const;
    /// Maps t to a segment and local parameter by arc length; remembers the answer for the same t.
    void Reparameterize(float t, int& segment, float& localT);
    /// Newton step, in units of t, towards the curve point nearest p (callers iterate t -= step);
    /// 0 where the second derivative of the squared distance vanishes.
    float GetSquareDistanceNewtonCorrection(float t, const Vector3& p);

    /// Four per segment (c0..c3), twice the polynomial's: P(u) = 0.5 * (c0 + c1 u + c2 u^2 + c3 u^3).
    const Vector3* coefficients = nullptr;
    /// Cumulative arc length at the end of each segment.
    const float* segmentLengths = nullptr;
    /// The asset's parameter table; not read here.
    const float* paramValues = nullptr;
    /// At least 1.
    int numSegments = 0;
    // The lookup cache; savedSegment < 0 means nothing cached.
    float savedT = -1.0f;
    int savedSegment = -1;
    float savedLocalT = -1.0f;
};

} // namespace Math
