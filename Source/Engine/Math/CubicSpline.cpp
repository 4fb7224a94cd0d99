/*
 * Evaluates a piecewise cubic by first turning the global parameter into a segment and a local u,
 * then working on that segment's four coefficients. Every evaluator goes through Reparameterize,
 * whose one-entry cache makes asking for point, velocity and acceleration at the same t cheap.
 * That cache is written during evaluation, so one object must not be evaluated from two threads at
 * once.
 */
#include "Source/Engine/Math/CubicSpline.h"

namespace Math {

namespace {

Vector3 Half(float x, float y, float z) { return Vector3(0.5f * x, 0.5f * y, 0.5f * z); }

} // namespace

void CubicSpline::Reparameterize(float t, int& segment, float& localT) {
    // The empty cache's key is -1.0, a value callers may pass: only a filled cache answers.
    if (t == savedT && savedSegment >= 0) {
        segment = savedSegment;
        localT = savedLocalT;
        return;
    }
    const int n = numSegments;
    const float* L = segmentLengths;
    // With one segment t is already the local parameter, and the cache is left alone.
    if (n == 1) {
        segment = 0;
        localT = t;
        return;
    }
    // Answered directly, so rounding in the search cannot keep the end from being exactly 1.
    if (t == 1.0f) {
        segment = n - 1;
        localT = 1.0f;
        return;
    }
    savedT = t;
    const float d = t * L[n - 1];
    if (d < L[0]) {
        segment = 0;
        localT = d / L[0];
    } else {
        // Finds the segment with L[segment - 1] < d <= L[segment]. For lengths {2, 5, 10} and t =
        // 0.4, d is 4, which lands in segment 1 with localT (4 - 2) / 3 = 0.667. A d equal to L[0]
        // matches none and ends at segment 1 with localT 0.
        int lo = 1, hi = n - 1;
        segment = 1;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            segment = mid;
            if (L[mid - 1] < d && d <= L[mid]) break;
            if (L[mid] < d) lo = mid + 1;
            else hi = mid - 1;
        }
        // A zero-length segment (repeated cumulative length) would give 0/0.
        const float span = L[segment] - L[segment - 1];
        localT = span != 0.0f ? (d - L[segment - 1]) / span : 0.0f;
    }
    savedSegment = segment;
    savedLocalT = localT;
}

Vector3 CubicSpline::GetPoint(float t) {
    int segment;
    float u;
    Reparameterize(t, segment, u);
    const Vector3* c = coefficients + 4 * segment;
    // Nested multiplication evaluates the cubic; Half undoes the doubling of the stored
    // coefficients.
    return Half(c[0].x + u * (c[1].x + u * (c[2].x + u * c[3].x)), c[0].y + u * (c[1].y + u * (c[2].y + u * c[3].y)),
                c[0].z + u * (c[1].z + u * (c[2].z + u * c[3].z)));
}

Vector3 CubicSpline::GetVelocity(float t) {
    int segment;
    float u;
    Reparameterize(t, segment, u);
    const Vector3* c = coefficients + 4 * segment;
    // The result is per unit of u, not of t, so its size depends on the segment's own
    // parameterisation.
    const float uu = u * u;
    return Half(c[1].x + 2.0f * c[2].x * u + 3.0f * c[3].x * uu, c[1].y + 2.0f * c[2].y * u + 3.0f * c[3].y * uu,
                c[1].z + 2.0f * c[2].z * u + 3.0f * c[3].z * uu);
}

Vector3 CubicSpline::GetAcceleration(float t) {
    int segment;
    float u;
    Reparameterize(t, segment, u);
    const Vector3* c = coefficients + 4 * segment;
    return Half(2.0f * c[2].x + 6.0f * c[3].x * u, 2.0f * c[2].y + 6.0f * c[3].y * u, 2.0f * c[2].z + 6.0f * c[3].z * u);
}

float CubicSpline::ApproximateLength() const { return segmentLengths[numSegments - 1]; }

// Expands the squared distance to p as a sixth-degree polynomial in u and sums its first and
// second derivatives over the three axes; their quotient is the Newton step in u.
float CubicSpline::GetSquareDistanceNewtonCorrection(float t, const Vector3& p) {
    int segment;
    float u;
    Reparameterize(t, segment, u);
    const Vector3* co = coefficients + 4 * segment;
    const float u2 = u * u, u3 = u2 * u, u4 = u3 * u, u5 = u4 * u;
    const float c0[3] = {co[0].x, co[0].y, co[0].z};
    const float c1[3] = {co[1].x, co[1].y, co[1].z};
    const float c2[3] = {co[2].x, co[2].y, co[2].z};
    const float c3[3] = {co[3].x, co[3].y, co[3].z};
    const float target[3] = {p.x, p.y, p.z};
    float d1 = 0.0f, d2 = 0.0f;
    for (int k = 0; k < 3; ++k) {
        // The offset P(u) = a u^3 + b u^2 + c u + d; halves taken in double, each rounded to float.
        const float a = static_cast<float>(0.5 * c3[k]);
        const float b = static_cast<float>(0.5 * c2[k]);
        const float c = static_cast<float>(0.5 * c1[k]);
        const float d = static_cast<float>(0.5 * c0[k]) - target[k];
        const float aa = a * a, ab = a * b, bb2ac = b * b + 2.0f * a * c, adbc = a * d + b * c, cc2bd = c * c + 2.0f * b * d;
        d1 += 6.0f * aa * u5 + 10.0f * ab * u4 + 4.0f * bb2ac * u3 + 6.0f * adbc * u2 + 2.0f * cc2bd * u + 2.0f * c * d;
        d2 += 30.0f * aa * u4 + 40.0f * ab * u3 + 12.0f * bb2ac * u2 + 12.0f * adbc * u + 2.0f * cc2bd;
    }
    // A vanishing second derivative (a degenerate curve at p) has no Newton step; 0 stops the search
    // where it is instead of sending NaN into the caller's parameter.
    if (d2 == 0.0f) return 0.0f;
    const float* L = segmentLengths;
    // Converts the step from u to t by the segment's share of the total length: with lengths {2,
    // 5, 10}, a step of 0.5 in segment 1 becomes 0.5 * 3 / 10 = 0.15.
    const float segmentLength = segment == 0 ? L[0] : L[segment] - L[segment - 1];
    return d1 / d2 * segmentLength / L[numSegments - 1];
}

} // namespace Math
