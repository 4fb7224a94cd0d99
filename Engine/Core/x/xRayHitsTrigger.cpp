#include "Engine/Core/x/xRayHitsTrigger.h"

#include <algorithm>

namespace {

constexpr float kUnitBoxHalf = 0.5f;
// A movement this flat along an axis never reaches that axis' faces.
constexpr float kFaceParallel = 0.00001f;

struct UnitBoxPoint {
    float v[3];
};

// The point in the box's unit space: per axis, its projection on the axis over the axis' squared length.
UnitBoxPoint ToUnitBox(const xVec3& q, const xMat4x3& mat) {
    const xVec3 d = xVec3Difference(q, mat.pos);
    const xVec3* axes[3] = {&mat.right, &mat.up, &mat.at};
    UnitBoxPoint p{};
    for (int k = 0; k < 3; ++k) p.v[k] = xVec3Dot(d, *axes[k]) / xVec3Dot(*axes[k], *axes[k]);
    return p;
}

bool WithinUnitBox(float a) { return a >= -kUnitBoxHalf && a <= kUnitBoxHalf; }

bool InUnitBox(const UnitBoxPoint& p) { return WithinUnitBox(p.v[0]) && WithinUnitBox(p.v[1]) && WithinUnitBox(p.v[2]); }

// Whether the path from s along d crosses the face of axis k at `face` within the face's square.
bool CrossesFace(const UnitBoxPoint& s, const UnitBoxPoint& d, int k, float face) {
    if (d.v[k] > -kFaceParallel && d.v[k] < kFaceParallel) return false;
    const float t = (face - s.v[k]) / d.v[k];
    for (int other = 0; other < 3; ++other)
        if (other != k && !WithinUnitBox(s.v[other] + t * d.v[other])) return false;
    return true;
}

} // namespace

bool xRayHitsTrigger(const xVec3& start, const xVec3& end, const xMat4x3& mat, bool& inside) {
    const UnitBoxPoint s = ToUnitBox(start, mat);
    const UnitBoxPoint e = ToUnitBox(end, mat);
    inside = InUnitBox(e);
    if (inside) return true;
    if (InUnitBox(s)) return true;
    for (int k = 0; k < 3; ++k) {
        if (s.v[k] < -kUnitBoxHalf && e.v[k] < -kUnitBoxHalf) return false;
        if (s.v[k] > kUnitBoxHalf && e.v[k] > kUnitBoxHalf) return false;
    }
    const UnitBoxPoint d{{e.v[0] - s.v[0], e.v[1] - s.v[1], e.v[2] - s.v[2]}};
    const float dd = d.v[0] * d.v[0] + d.v[1] * d.v[1] + d.v[2] * d.v[2];
    const float sd = s.v[0] * d.v[0] + s.v[1] * d.v[1] + s.v[2] * d.v[2];
    // A path that keeps farther than 1 from the centre misses the box, which lies within that reach.
    const float t = dd > 0.0f ? std::clamp(-sd / dd, 0.0f, 1.0f) : 0.0f;
    float nearSq = 0.0f;
    for (int k = 0; k < 3; ++k) nearSq += (s.v[k] + t * d.v[k]) * (s.v[k] + t * d.v[k]);
    if (nearSq > 1.0f) return false;
    for (int k = 0; k < 3; ++k) {
        if (s.v[k] < -kUnitBoxHalf && CrossesFace(s, d, k, -kUnitBoxHalf)) return true;
        if (s.v[k] > kUnitBoxHalf && CrossesFace(s, d, k, kUnitBoxHalf)) return true;
    }
    return false;
}
