/*
 * Evaluates piecewise cubic splines by reducing a segment to power coefficients per axis and
 * passing those to EvalCoef3. For types 1 to 3 the whole part of u picks the segment and the
 * fraction is the local t; a B-spline instead searches its knots and is evaluated at the absolute
 * u. The arc-length functions put both kinds on a local t from 0 to 1, and they depend on the
 * table that xSpline3_ArcInit must have built first. Without that table xSpline3_EvalArcApprox
 * takes its s as a plain parameter. Point projection needs no table, since it works through
 * xSpline3_EvalSeg alone.
 */
#include "Engine/Core/x/xSpline.h"

#include "Engine/Core/x/xMemMgr.h"

#include <cmath>
#include <cstring>

namespace {

// Rows per control point, columns t^3, t^2, t, 1.
constexpr float sBasisHermite[4][4] = {{2, -3, 0, 1}, {1, -2, 1, 0}, {1, -1, 0, 0}, {-2, 3, 0, 0}};
constexpr float sBasisBezier[4][4] = {{-1, 3, -3, 1}, {3, -6, 3, 0}, {-3, 3, 0, 0}, {1, 0, 0, 0}};

void* SplAlloc(uint32_t bytes) { return xMemAlloc(Memory::GlobalHeapMain, bytes, 0, eMemMgrTag_Spline); }

float SplAxis(const xVec3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
xCoef& SplAxis(xCoef3& c, int axis) { return axis == 0 ? c.x : axis == 1 ? c.y : c.z; }
const xCoef& SplAxis(const xCoef3& c, int axis) { return axis == 0 ? c.x : axis == 1 ? c.y : c.z; }

void SplFromBasis(const xVec3* controls[4], const float (&basis)[4][4], xCoef3* out) {
    for (int axis = 0; axis < 3; ++axis) {
        xCoef& c = SplAxis(*out, axis);
        for (int col = 0; col < 4; ++col) {
            float sum = 0.0f;
            for (int row = 0; row < 4; ++row) sum += SplAxis(*controls[row], axis) * basis[row][col];
            c.a[col] = sum;
        }
    }
}

// A polynomial in u, coefficients of u^3, u^2, u, 1.
struct SplPoly {
    float a[4];
};

// (alpha * u + beta) * p, for p of degree 2 or less.
SplPoly SplScaled(const SplPoly& p, float alpha, float beta) {
    SplPoly r{};
    for (int i = 0; i < 4; ++i) {
        r.a[i] += beta * p.a[i];
        // Multiplying by u moves a coefficient one slot towards index 0. A u^3 term has no slot to
        // move to, hence the limit on the degree of p.
        if (i > 0) r.a[i - 1] += alpha * p.a[i];
    }
    return r;
}

float SplReciprocal(float span) { return span == 0.0f ? 0.0f : 1.0f / span; }

// The four cubic B-spline basis functions of a segment over its eight knots, by Cox-de Boor; a
// zero span contributes nothing.
void BasisBspline(SplPoly basis[4], const float* k) {
    SplPoly n[7] = {};
    // The segment is the span k[3] to k[4], where only the fourth degree-0 function is 1 and the
    // others are 0.
    n[3].a[3] = 1.0f;
    for (int d = 1; d <= 3; ++d) {
        // Working in place relies on j ascending: n[j] is replaced from the old n[j] and n[j + 1],
        // and n[j + 1] has not been overwritten yet. Each pass raises the degree by one and leaves
        // one function fewer, so four remain after the third.
        for (int j = 0; j + d < 7; ++j) {
            const float left = SplReciprocal(k[j + d] - k[j]);
            const float right = SplReciprocal(k[j + d + 1] - k[j + 1]);
            const SplPoly l = SplScaled(n[j], left, -k[j] * left);
            const SplPoly r = SplScaled(n[j + 1], -right, k[j + d + 1] * right);
            for (int i = 0; i < 4; ++i) n[j].a[i] = l.a[i] + r.a[i];
        }
    }
    for (int j = 0; j < 4; ++j) basis[j] = n[j];
}

// Index lo (3 .. N + 2) of the knot span holding u, already clamped.
uint32_t SplBSplineSpan(const xSpline3* spl, float u) {
    // Bisection that narrows lo and hi until they are neighbours; it ends only if N is at least 1,
    // which the callers check. A u equal to an inner knot goes to the lower span: with knots 3 to
    // 5 at 0, 1, 2, u = 1 gives lo = 3 and u = 1.5 gives lo = 4.
    uint32_t lo = 3, hi = spl->N + 3;
    while (lo + 1 != hi) {
        const uint32_t mid = (lo + hi) / 2;
        if (u <= spl->knot[mid]) hi = mid;
        else lo = mid;
    }
    return lo;
}

float SplClampKnot(const xSpline3* spl, float u) {
    // Knot N + 3 closes the last segment; the knots after it only shape the basis functions.
    const float end = spl->knot[spl->N + 3];
    return u < 0.0f ? 0.0f : (u > end ? end : u);
}

// Absolute-parameter coefficients of the B-spline segment at knot span lo.
void SplBSplineCoef(const xSpline3* spl, uint32_t lo, xCoef3* out) {
    SplPoly basis[4];
    // Span lo reads knots lo - 3 to lo + 4 and controls lo - 3 to lo. With lo at most N + 2, the
    // spline must hold N + 7 knots and N + 3 controls.
    BasisBspline(basis, spl->knot + (lo - 3));
    for (int axis = 0; axis < 3; ++axis) {
        xCoef& c = SplAxis(*out, axis);
        for (int col = 0; col < 4; ++col) {
            float sum = 0.0f;
            for (int j = 0; j < 4; ++j) sum += SplAxis(spl->bctrl[lo - 3 + j], axis) * basis[j].a[col];
            c.a[col] = sum;
        }
    }
}

// Coefficients of segment `seg` (types 1 to 3) in its local t; false for other types.
bool SplSegmentCoef(const xSpline3* spl, uint32_t seg, xCoef3* out) {
    switch (spl->type) {
    case kSplineCoefficients:
        *out = spl->coef[seg];
        return true;
    case kSplineHermite:
    case kSplineBezier: {
        // Both bases expect this order: start point, the segment's two inner vectors, end point.
        // In the Hermite case the inner two are the tangents at the start and at the end.
        const xVec3* controls[4] = {&spl->points[seg], &spl->p12[2 * seg], &spl->p12[2 * seg + 1], &spl->points[seg + 1]};
        SplFromBasis(controls, spl->type == kSplineHermite ? sBasisHermite : sBasisBezier, out);
        return true;
    }
    default:
        // B-splines are handled by the callers before they get here, so this is the answer for an
        // unknown type: xSpline3_EvalSeg then leaves its output alone and xSpline3_ArcInit fails.
        return false;
    }
}

// Coefficients of segment `seg` in a local t running over [0, 1]; B-spline segments are rewritten
// from their absolute parameter u = k + d * t.
bool SplLocalCoef(const xSpline3* spl, uint32_t seg, xCoef3* out) {
    if (spl->type != kSplineBSpline) return SplSegmentCoef(spl, seg, out);
    const uint32_t lo = seg + 3;
    SplBSplineCoef(spl, lo, out);
    const float k = spl->knot[lo];
    const float d = spl->knot[lo + 1] - k;
    for (int axis = 0; axis < 3; ++axis) {
        float* c = SplAxis(*out, axis).a;
        // The old coefficients are copied first because c is overwritten while they are still
        // needed. The new ones expand the cubic at k + d * t: u^3 with k = 1 and d = 2 becomes
        // 8t^3 + 12t^2 + 6t + 1.
        const float a = c[0], b = c[1], cc = c[2], e = c[3];
        c[0] = a * d * d * d;
        c[1] = (3 * a * k + b) * d * d;
        c[2] = (3 * a * k * k + 2 * b * k + cc) * d;
        c[3] = a * k * k * k + b * k * k + cc * k + e;
    }
    return true;
}

// Segment and local t of u for types 1 to 3.
void SplLocate(const xSpline3* spl, float u, uint32_t& seg, float& t) {
    // Written as a negated test so that a NaN also becomes 0.
    if (!(u > 0.0f)) u = 0.0f;
    const float whole = std::floor(u);
    // Comparing before the cast keeps a huge u out of the integer conversion. The end of the
    // spline belongs to the last segment at t = 1: with N = 3, u = 2.25 gives segment 2 at 0.25,
    // and u = 3 or more gives segment 2 at 1.
    if (whole < static_cast<float>(spl->N)) {
        seg = static_cast<uint32_t>(whole);
        t = u - whole;
    } else {
        seg = spl->N - 1;
        t = 1.0f;
    }
}

bool SplHasTable(const xSpline3* spl) { return spl && spl->N != 0 && spl->arcLength && spl->arcSample != 0; }

xVec3 SplMinus(const xVec3& a, const xVec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

} // namespace

xSpline3* AllocSpline3(const xVec3* points, const float* time, uint32_t numpoints, uint32_t numalloc, uint16_t flags, uint16_t type) {
    // Zero points would make numpoints - 1 wrap round to a huge segment count.
    if (numpoints == 0) return nullptr;
    if (numalloc < numpoints) numalloc = numpoints;
    auto* spl = static_cast<xSpline3*>(SplAlloc(sizeof(xSpline3)));
    if (!spl) return nullptr;
    spl->type = type;
    spl->flags = flags;
    spl->N = numpoints - 1;
    spl->allocN = numalloc - 1;
    spl->points = static_cast<xVec3*>(SplAlloc(numalloc * sizeof(xVec3)));
    if (!spl->points) return nullptr;
    // Null points still reserve the array, which the caller then has to fill.
    if (points) std::memcpy(spl->points, points, numpoints * sizeof(xVec3));
    if (time) {
        spl->time = static_cast<float*>(SplAlloc((spl->allocN + 1) * sizeof(float)));
        if (!spl->time) return nullptr;
        std::memcpy(spl->time, time, (spl->N + 1) * sizeof(float));
    }
    return spl;
}

void EvalCoef3(const xCoef3* coef, float t, uint32_t deriv, xVec3* out) {
    float r[3];
    for (int axis = 0; axis < 3; ++axis) {
        const float* a = SplAxis(*coef, axis).a;
        switch (deriv) {
        case 0: r[axis] = ((a[0] * t + a[1]) * t + a[2]) * t + a[3]; break;
        case 1: r[axis] = (3 * a[0] * t + 2 * a[1]) * t + a[2]; break;
        case 2: r[axis] = 6 * a[0] * t + 2 * a[1]; break;
        case 3: r[axis] = 6 * a[0]; break;
        default: r[axis] = 0.0f; break;
        }
    }
    *out = {r[0], r[1], r[2]};
}

void xSpline3_EvalSeg(const xSpline3* spl, float u, uint32_t deriv, xVec3* out) {
    if (!spl || spl->N == 0) return;
    xCoef3 coef;
    if (spl->type == kSplineBSpline) {
        // The coefficients of a B-spline are in the absolute parameter, so the clamped u itself is
        // evaluated and derivatives are per unit of knot value.
        u = SplClampKnot(spl, u);
        SplBSplineCoef(spl, SplBSplineSpan(spl, u), &coef);
        EvalCoef3(&coef, u, deriv, out);
        return;
    }
    uint32_t seg;
    float t;
    SplLocate(spl, u, seg, t);
    if (SplSegmentCoef(spl, seg, &coef)) EvalCoef3(&coef, t, deriv, out);
}

float ArcLength3(const xCoef3* coef, float ustart, float uend) {
    double a[3], b[3], c[3];
    for (int axis = 0; axis < 3; ++axis) {
        const float* k = SplAxis(*coef, axis).a;
        a[axis] = k[0];
        b[axis] = k[1];
        c[axis] = k[2];
    }
    auto dot = [](const double* x, const double* y) { return x[0] * y[0] + x[1] * y[1] + x[2] * y[2]; };
    // Each axis has the speed 3at^2 + 2bt + c. Squaring and adding the three gives this quartic;
    // the constant coefficient of the curve plays no part in its length.
    const double k4 = 9 * dot(a, a), k3 = 12 * dot(a, b), k2 = 4 * dot(b, b) + 6 * dot(a, c), k1 = 4 * dot(b, c), k0 = dot(c, c);
    auto speed = [&](double t) {
        const double v = (((k4 * t + k3) * t + k2) * t + k1) * t + k0;
        // Rounding can push the square slightly below zero where the curve nearly stops, and the
        // root would then be NaN.
        return v > 0.0 ? std::sqrt(v) : 0.0;
    };
    // Simpson's rule needs an even number of intervals. The weights add up to 150 here, so a
    // constant speed gives exactly speed times range after the division by 3.
    constexpr int kIntervals = 50;
    const double h = (static_cast<double>(uend) - ustart) / kIntervals;
    double sum = speed(ustart) + speed(uend);
    for (int i = 1; i < kIntervals; ++i) sum += (i % 2 ? 4.0 : 2.0) * speed(ustart + i * h);
    return static_cast<float>(h * sum / 3.0);
}

bool xSpline3_ArcInit(xSpline3* spl, uint32_t sample) {
    if (!spl || spl->N == 0) return false;
    if (sample == 0) sample = 1;
    const uint32_t capacity = spl->arcLength ? spl->arcSample * spl->allocN : 0;
    if (capacity < sample * spl->N) {
        auto* table = static_cast<float*>(SplAlloc(sample * spl->allocN * sizeof(float)));
        if (!table) return false;
        spl->arcLength = table;
    }
    spl->arcSample = sample;
    float before = 0.0f;
    for (uint32_t seg = 0; seg < spl->N; ++seg) {
        xCoef3 coef;
        if (!SplLocalCoef(spl, seg, &coef)) {
            // Drops the table so that SplHasTable does not accept one that was never filled.
            spl->arcLength = nullptr;
            return false;
        }
        for (uint32_t l = 0; l < sample; ++l) {
            // An entry holds the length from the start of the spline to the end of its step; the
            // zero at the start is not stored. With 4 samples, entry 5 (segment 1, l = 1) is the
            // length up to t = 0.5 of segment 1.
            spl->arcLength[seg * sample + l] = before + ArcLength3(&coef, 0.0f, static_cast<float>(l + 1) / sample);
        }
        before = spl->arcLength[seg * sample + sample - 1];
    }
    return true;
}

float xSpline3_ArcSeg(const xSpline3* spl, float u) {
    if (!SplHasTable(spl)) return 0.0f;
    uint32_t seg;
    float t;
    if (spl->type == kSplineBSpline) {
        u = SplClampKnot(spl, u);
        const uint32_t lo = SplBSplineSpan(spl, u);
        const float span = spl->knot[lo + 1] - spl->knot[lo];
        // Turns the absolute u into the local t that SplLocalCoef's coefficients expect; a span of
        // repeated knots has no length and counts as t = 0.
        t = span == 0.0f ? 0.0f : (u - spl->knot[lo]) / span;
        seg = lo - 3;
    } else {
        SplLocate(spl, u, seg, t);
    }
    xCoef3 coef;
    if (!SplLocalCoef(spl, seg, &coef)) return 0.0f;
    // Whole segments come from the table and only the last part is integrated. With 4 samples,
    // segment 2 adds entry 7, the end of segment 1.
    return ArcLength3(&coef, 0.0f, t) + (seg > 0 ? spl->arcLength[seg * spl->arcSample - 1] : 0.0f);
}

float ArcEvalIterate(const xSpline3* spl, float s, uint32_t deriv, xVec3* out, uint32_t iterations) {
    if (!SplHasTable(spl)) return 0.0f;
    const uint32_t sample = spl->arcSample;
    const float* table = spl->arcLength;
    // Finds the first entry not below s, or the last entry when s is past the end. The -1 stands
    // for the unstored zero before entry 0, which is why the indices are signed.
    int64_t min = -1, max = static_cast<int64_t>(sample) * spl->N - 1;
    while (min + 1 != max) {
        const int64_t test = (min + max) / 2;
        if (s > table[test]) min = test;
        else max = test;
    }
    // Entry max closes the step from umin to umax: with 4 samples, max = 6 is segment 1, k = 2, so
    // t runs from 0.5 to 0.75.
    const uint32_t seg = static_cast<uint32_t>(max) / sample;
    const uint32_t k = static_cast<uint32_t>(max) - seg * sample;
    float umin = static_cast<float>(k) / sample;
    float umax = static_cast<float>(k + 1) / sample;
    float smin = max == 0 ? 0.0f : table[max - 1];
    float smax = table[max];
    const float sseg = seg == 0 ? 0.0f : table[seg * sample - 1];
    xCoef3 coef;
    if (!SplLocalCoef(spl, seg, &coef)) return 0.0f;
    // The search already guarantees s above the previous entry, so this is reached only in the
    // first step, for s at or below 0.
    if (s <= smin) {
        EvalCoef3(&coef, umin, deriv, out);
        return seg + umin;
    }
    if (s >= smax) {
        EvalCoef3(&coef, umax, deriv, out);
        return seg + umax;
    }
    // ArcLength3 below measures from the start of the segment, so the target and both bounds are
    // made relative to it too.
    s -= sseg;
    smin -= sseg;
    smax -= sseg;
    // Each round halves the bracket and keeps s between smin and smax. With no rounds the table
    // step itself is interpolated.
    for (uint32_t i = 0; i < iterations; ++i) {
        const float umid = umin + 0.5f * (umax - umin);
        const float a = ArcLength3(&coef, 0.0f, umid);
        if (s > a) {
            umin = umid;
            smin = a;
        } else {
            umax = umid;
            smax = a;
        }
    }
    float u = umin;
    // A step without length would divide by zero, so it keeps umin. Otherwise t from 0.5 to 0.75
    // with lengths 2 to 3 puts s = 2.5 at 0.625.
    if (smax - smin != 0.0f) {
        u = umin + (umax - umin) * (s - smin) / (smax - smin);
        u = u < 0.0f ? 0.0f : (u > 1.0f ? 1.0f : u);
    }
    EvalCoef3(&coef, u, deriv, out);
    // The result is the segment index plus local t, for B-splines as well, and the derivative
    // above is taken by that local t.
    return seg + u;
}

float xSpline3_EvalArcApprox(const xSpline3* spl, float s, uint32_t deriv, xVec3* out) {
    if (SplHasTable(spl)) return ArcEvalIterate(spl, s, deriv, out, 0);
    xSpline3_EvalSeg(spl, s, deriv, out);
    return s;
}

float xSpline3_ProjectPoint(const xSpline3* spl, const xVec3* point, xVec3* out, float guess) {
    auto eval = [spl](float u, uint32_t deriv) {
        xVec3 v = {0, 0, 0};
        xSpline3_EvalSeg(spl, u, deriv, &v);
        return v;
    };
    xVec3 c;
    if (guess > 5e37f) {
        float bestD2 = 0.0f;
        bool any = false;
        // Counted in whole steps so that the sample at 1 is not lost to rounding.
        for (int i = 0; i <= 20; ++i) {
            const float u = 0.05f * i;
            const xVec3 p = eval(u, 0);
            const float d2 = SplMinus(p, *point).length2();
            if (!any || d2 < bestD2) {
                any = true;
                bestD2 = d2;
                guess = u;
                c = p;
            }
        }
    } else {
        c = eval(guess, 0);
    }
    guess = guess < 0.0f ? 0.0f : (guess > 1.0f ? 1.0f : guess);
    float u = guess;
    float d2 = SplMinus(c, *point).length2();
    float bestU = u, bestD2 = d2;
    xVec3 best = c;
    bool finished = false;
    // Newton's method on the dot product of tangent T and offset v, which is zero where the curve
    // runs square to the line to the point. The derivative of that product is S·v + T·T.
    for (int step = 0; step < 10 && !finished; ++step) {
        // Squared distance: closer than 0.1 units counts as on the point.
        if (d2 < 0.01f) {
            finished = true;
            break;
        }
        const xVec3 v = SplMinus(c, *point);
        const xVec3 T = eval(u, 1);
        const float tv = xVec3Dot(T, v), tt = xVec3Dot(T, T);
        // The factor is the cosine of about 89.1 degrees, so the search ends once the offset is
        // within 0.9 degrees of perpendicular.
        if (std::fabs(tv) < 0.015707317f * v.length() * T.length()) {
            finished = true;
            break;
        }
        const xVec3 S = eval(u, 2);
        float denominator = xVec3Dot(S, v) + tt;
        // A denominator near zero would throw the step far off; using 1 makes it a plain gradient
        // step.
        if (std::fabs(denominator) < 0.25f) denominator = 1.0f;
        float next = u - tv / denominator;
        next = next < 0.0f ? 0.0f : (next > 1.0f ? 1.0f : next);
        const xVec3 nc = eval(next, 0);
        const float nd2 = SplMinus(nc, *point).length2();
        // A step can overshoot and land farther away, so the closest point so far is kept for a
        // search that finishes.
        if (nd2 <= bestD2) {
            bestU = next;
            bestD2 = nd2;
            best = nc;
        }
        const float moved = next - u;
        u = next;
        c = nc;
        d2 = nd2;
        // Movement times tangent length approximates the distance travelled along the curve; under
        // 0.01 units the search has settled.
        if (moved * moved * tt < 0.0001f) finished = true;
    }
    if (!finished) {
        if (out) *out = c;
        return u;
    }
    if (out) *out = best;
    return bestU;
}
