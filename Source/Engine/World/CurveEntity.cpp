/*
 * Turns a big-endian curve record into an entity whose spline reads host-order tables placed right
 * behind it, then answers queries against that spline. A nearest-point query brackets the minimum
 * of the squared distance, by scanning or around a guess, narrows it with parabolas, polishes it
 * with Newton steps and clamps the result to the permitted range. A step along the curve instead
 * divides the distance by the speed at the starting parameter. The record stays in use after
 * creation, because the bounds and the closed flag are read from it on demand.
 */
#include "Source/Engine/World/CurveEntity.h"

#include "Source/Engine/Math/Scalar.h"
#include "Source/Engine/World/EntityCreate.h"
#include "Source/Engine/World/EntityHandleBase.h"

#include <cmath>
#include <new>

namespace World {

namespace {

// One sixteenth, so a scan of the full range 0 to 1 takes 17 samples, both ends included.
constexpr float CurvekScanStep = 0.0625f;
// Serves both as the margin within which a parameter snaps to 0 or 1 and as the gap below which
// two parameters count as equal.
constexpr float CurvekSnap = 0.001f;

float CurveDistanceSquared(const Math::Vector3& a, const Math::Vector3& b) {
    const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return x * x + y * y + z * z;
}

// A length as the squared length times its reciprocal square root; 0 stays 0.
float CurveLengthOf(float squared) { return squared == 0.0f ? 0.0f : squared * Math::rsqrt(squared); }

// Also clamps: -0.3 and 0.0005 both become 0, 0.9995 and 1.2 both become 1, and 0.4 is left alone.
float CurveSnapped(float s) { return s < CurvekSnap ? 0.0f : (s > 1.0f - CurvekSnap ? 1.0f : s); }

// Sorts by squared distance, ascending; equal samples keep their order.
void CurveSortByDistance(CurveEntity::QuadMinCache* cache, int count) {
    for (int i = 1; i < count; ++i) {
        const CurveEntity::QuadMinCache moving = cache[i];
        int j = i;
        // The strict comparison stops at an equal neighbour, which is what keeps equal samples in
        // order.
        for (; j > 0 && QMComparatorByDisSqr(moving, cache[j - 1]); --j) cache[j] = cache[j - 1];
        cache[j] = moving;
    }
}

bool CurveNear(float a, float b) { return std::fabs(a - b) <= CurvekSnap; }

// The number of whole spans to take off `over` so that it lies within one span.
float CurveWholeSpans(float over, float span) { return std::ceil(over / span); }

} // namespace

bool QMComparatorByDisSqr(const CurveEntity::QuadMinCache& a, const CurveEntity::QuadMinCache& b) { return a.disSqr < b.disSqr; }

Entity* CurveEntity::Create(EntityHandleBase* handle, const CurveAsset* asset) {
    const BlobSpan blob = BlobSpan::Of(handle);
    // The counts below are read from the record itself, so the header has to fit before they are
    // touched.
    if (!blob.Holds(asset, sizeof(CurveAsset))) return static_cast<Entity*>(RefuseCreate(handle, "its record runs past the blob's end"));
    const uint32_t segments = asset->SegmentLengths.count.Get();
    const uint32_t vectors = asset->Coefficients.count.Get();
    const uint32_t params = asset->ParamValues.count.Get();
    if (segments == 0) return static_cast<Entity*>(RefuseCreate(handle, "the curve has no segment"));
    // Each segment needs four vectors. Dividing the count, rather than multiplying the segments,
    // cannot overflow: 7 vectors are enough for 1 segment, not for 2.
    if (vectors / 4 < segments) return static_cast<Entity*>(RefuseCreate(handle, "%u coefficient vectors cannot describe %u segments", vectors, segments));
    if (!blob.Holds(asset->Coefficients.data.Get(), vectors, 12) || !blob.Holds(asset->SegmentLengths.data.Get(), segments, 4) ||
        !blob.Holds(asset->ParamValues.data.Get(), params, 4)) {
        return static_cast<Entity*>(RefuseCreate(handle, "its tables run past the blob's end"));
    }
    // The entity, then the tables in host order behind it.
    const uint64_t tableBytes = 4ull * segments * sizeof(Math::Vector3) + 4ull * segments + 4ull * params;
    void* block = AllocEntityBlock(handle, sizeof(CurveEntity) + tableBytes, eMemMgrTag_Curve);
    if (!block) return nullptr;
    auto* e = new (block) CurveEntity;
    e->handle = handle;
    e->typeID = handle->typeID;
    e->curveAsset = asset;
    // The order is vectors, lengths, parameters, and must match the sum in tableBytes. The spline
    // keeps pointers into this block, so the tables must live as long as the entity.
    auto* coefficients = reinterpret_cast<Math::Vector3*>(e + 1);
    auto* lengths = reinterpret_cast<float*>(coefficients + 4 * segments);
    float* paramValues = lengths + segments;
    const auto* bigCoefficients = reinterpret_cast<const BE<float>*>(asset->Coefficients.data.Get());
    for (uint32_t i = 0; i < 4 * segments; ++i) {
        coefficients[i] = Math::Vector3(bigCoefficients[3 * i].Get(), bigCoefficients[3 * i + 1].Get(), bigCoefficients[3 * i + 2].Get());
    }
    const auto* bigLengths = reinterpret_cast<const BE<float>*>(asset->SegmentLengths.data.Get());
    for (uint32_t i = 0; i < segments; ++i) lengths[i] = bigLengths[i].Get();
    const auto* bigParams = reinterpret_cast<const BE<float>*>(asset->ParamValues.data.Get());
    for (uint32_t i = 0; i < params; ++i) paramValues[i] = bigParams[i].Get();
    e->spline.coefficients = coefficients;
    e->spline.segmentLengths = lengths;
    e->spline.paramValues = paramValues;
    e->spline.numSegments = static_cast<int>(segments);
    return e;
}

void CurveEntity::Deactivate() { DestroyEntity(this); }

// Converts the stored corners on each call; the spline is not evaluated.
void CurveEntity::GetOBB(Math::Vector3& low, Math::Vector3& high) const {
    low = Math::Vector3(curveAsset->LowBounds[0].Get(), curveAsset->LowBounds[1].Get(), curveAsset->LowBounds[2].Get());
    high = Math::Vector3(curveAsset->HighBounds[0].Get(), curveAsset->HighBounds[1].Get(), curveAsset->HighBounds[2].Get());
}

// The work goes in three stages: find a bracket previous, best, next; refine inside it with
// QuadraticMinimzation; finish with NewtonMethod. The last two work on the whole curve, so the
// limits are applied again at the end.
Math::Vector3 CurveEntity::ProjectPoint(const Math::Vector3& point, float* u, float* distance, float guess, float lower, float upper) const {
    // The negated tests also catch NaN. The lower limit is settled first because the upper one is
    // compared with it: 0.4 and 0.2 become 0.4 and 1.
    if (!(lower > 0.0f && lower <= 1.0f)) lower = 0.0f;
    if (!(upper >= lower && upper < 1.0f)) upper = 1.0f;
    constexpr float kUnset = -1.0f;
    float best = guess, previous = kUnset, next = kUnset;
    // A guess exactly on a limit also leads to a scan.
    if (!(guess > lower && guess < upper)) {
        float bestDistance = 1.0e38f;
        float before = lower;
        // Counted in whole steps; the last sample is exactly `upper`.
        for (int i = 0;; ++i) {
            float s = lower + CurvekScanStep * static_cast<float>(i);
            const bool last = !(s < upper);
            if (last) s = upper;
            const float d = CurveDistanceSquared(spline.GetPoint(s), point);
            if (d < bestDistance) {
                // A new best moves the bracket: the sample before it becomes the left edge, and
                // the right edge is cleared until a later sample fails to improve.
                bestDistance = d;
                previous = i == 0 ? s : before;
                best = s;
                next = kUnset;
            } else if (next == kUnset) {
                next = s;
            }
            before = s;
            if (last) break;
        }
    }
    // Without a scan, the bracket reaches a quarter of the parameter range to either side of the
    // guess, cut off at the limits.
    if (previous == kUnset) previous = std::fmax(guess - 0.25f, lower);
    if (next == kUnset) next = std::fmin((guess >= 0.0f ? guess : best) + 0.25f, upper);
    // A parabola needs three distinct parameters. If the first sample, 0, was best and the next
    // was 0.0625, the middle moves to 0.03125. A bracket narrower than 0.003 is replaced by the
    // whole curve.
    if (CurveNear(best, previous) || CurveNear(best, next)) {
        if (std::fabs(next - previous) < 0.003f) {
            previous = 0.0f;
            next = 1.0f;
        }
        best = 0.5f * (previous + next);
    }
    QuadMinCache cache[4];
    const float s = QuadraticMinimzation(previous, best, next, point, 4, cache);
    // The refinement is free to leave the range; the answer is not.
    float at = NewtonMethod(s, point, 4);
    // Clamped before the final evaluation, so the returned point, the parameter and the distance
    // all describe the same place.
    at = at < lower ? lower : (at > upper ? upper : at);
    const Math::Vector3 result = spline.GetPoint(at);
    if (u) *u = at;
    if (distance) *distance = CurveLengthOf(CurveDistanceSquared(result, point));
    return result;
}

// Slots 0 to 2 hold the samples in use and slot 3 the new candidate, so the caller's cache needs
// room for four.
float CurveEntity::QuadraticMinimzation(float s1, float s2, float s3, const Math::Vector3& target, int itrs, QuadMinCache cache[4]) const {
    const float starts[3] = {s1, s2, s3};
    for (int i = 0; i < 3; ++i) {
        cache[i].s = starts[i];
        cache[i].point = spline.GetPoint(starts[i]);
        cache[i].disSqr = CurveDistanceSquared(cache[i].point, target);
    }
    if (itrs <= 0) return CurveSnapped(s2);
    for (int i = 0; i < itrs; ++i) {
        // Worked in double, since the sums below subtract nearly equal values. With parameters 0,
        // 0.5, 1 and squared distances 0.09, 0.04, 0.49 the numerator is -0.15 and the denominator
        // -0.25, giving a minimum at 0.3.
        const double a = cache[0].s, b = cache[1].s, c = cache[2].s;
        const double da = cache[0].disSqr, db = cache[1].disSqr, dc = cache[2].disSqr;
        const double denominator = (b - c) * da + (c - a) * db + (a - b) * dc;
        const double numerator = (b * b - c * c) * da + (c * c - a * a) * db + (a * a - b * b) * dc;
        const double minimum = 0.5 * numerator / denominator;
        // Three samples on a line have no parabola; the best of them is kept.
        if (denominator == 0.0 || !std::isfinite(minimum)) {
            CurveSortByDistance(cache, 3);
            break;
        }
        const float s4 = CurveSnapped(static_cast<float>(minimum));
        cache[3].s = s4;
        cache[3].point = spline.GetPoint(s4);
        cache[3].disSqr = CurveDistanceSquared(cache[3].point, target);
        // Sorting pushes the farthest of the four into slot 3, where the next pass overwrites it.
        CurveSortByDistance(cache, 4);
        // Two nearly equal parameters among the best three would make the next parabola
        // degenerate.
        if (CurveNear(cache[0].s, cache[1].s) || CurveNear(cache[0].s, cache[2].s) || CurveNear(cache[1].s, cache[2].s)) break;
    }
    return CurveSnapped(cache[0].s);
}

// A step that leaves 0 to 1, or turns into NaN, discards all progress and returns the starting
// value. A correction below 0.001 ends the loop without being applied.
float CurveEntity::NewtonMethod(float t, const Math::Vector3& p, int itrs) const {
    const float start = t;
    for (int i = 0; i < itrs; ++i) {
        const float correction = spline.GetSquareDistanceNewtonCorrection(t, p);
        if (std::fabs(correction) < 0.001f) break;
        t -= correction;
        if (!(t >= 0.0f && t <= 1.0f)) {
            t = start;
            break;
        }
    }
    return t > 1.0f ? 1.0f : t;
}

// A first-order step: the speed at start_u is taken as constant over the whole distance. At speed
// 20, a distance of 5 from 0.5 lands on 0.75.
bool CurveEntity::AdvanceU(float start_u, float distance, bool forward, float& new_u, float lowerLimit, float upperLimit) const {
    const float start = lowerLimit >= 0.0f && lowerLimit <= 1.0f ? lowerLimit : 0.0f;
    const float end = upperLimit >= start && upperLimit <= 1.0f ? upperLimit : 1.0f;
    start_u = start_u < start ? start : (start_u > end ? end : start_u);
    const Math::Vector3 velocity = spline.GetVelocity(start_u);
    const float v = CurveLengthOf(velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z);
    if (v == 0.0f) return false;
    new_u = forward ? start_u + distance / v : start_u - distance / v;
    if (std::isnan(new_u)) {
        new_u = start_u;
        return false;
    }
    // Wrapping needs a closed curve and both limits negative, meaning unset. The range is then 0
    // to 1, so the span divided by below is 1.
    const bool wraps = curveAsset->ClosedCurve.Get() != 0 && lowerLimit < 0.0f && upperLimit < 0.0f;
    const float span = end - start;
    if (new_u > end) {
        // Whole turns taken off at once: a step of many turns ends as a step of less than one.
        if (wraps && forward && std::isfinite(new_u)) new_u -= CurveWholeSpans(new_u - end, span) * span;
        else new_u = end;
        if (new_u > end) new_u = end;
        // False even after a wrap; new_u still holds the usable result.
        return false;
    }
    if (new_u < start) {
        if (wraps && !forward && std::isfinite(new_u)) new_u += CurveWholeSpans(start - new_u, span) * span;
        else new_u = start;
        if (new_u < start) new_u = start;
        return false;
    }
    return true;
}

} // namespace World
