/*
 * Answers questions about headings with dot products and ratios, so that no angle has to be
 * computed. The tangent functions split the offset to the target into a part along the heading and
 * a part across it, and the sign of the result tells front from behind. For avoidance,
 * FindCircleAvoidFrustum gives the normals of the blocked cone, and FindCircleAvoidDirFromDir
 * tests a heading against one of them and turns it if needed.
 */
#include "Engine/Game/zNPCHelper.h"

#include <cmath>

namespace {

constexpr float kTiny = 1e-5f;
// This is 1 / kTiny, so the inverse does not jump where the clamp sets in.
constexpr float kHugeInverse = 100000.0f;

/// Distance along the heading (a) and sideways (s) of d on the ground.
void Split(const xVec3& forward, const xVec3& d, float& a, float& s) {
    a = forward.x * d.x + forward.z * d.z;
    s = forward.z * d.x - forward.x * d.z;
}

/// 1/a, kept finite for a heading distance near zero.
float InverseAhead(float a) {
    if (a >= 0.0f) return a < kTiny ? kHugeInverse : 1.0f / a;
    return a > -kTiny ? -kHugeInverse : 1.0f / a;
}

float DotXZ(const xVec3& a, const xVec3& b) { return a.x * b.x + a.z * b.z; }

xVec3 Normalised(const xVec3& v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A vector without length becomes +x instead of a division by zero.
    if (len < kTiny) return {1.0f, 0.0f, 0.0f};
    return {v.x / len, v.y / len, v.z / len};
}

} // namespace

float zNPCHelper::GetTanTheta2(const xVec3& origin, const xVec3& forward, const xVec3& target) {
    const xVec3 d{target.x - origin.x, target.y - origin.y, target.z - origin.z};
    float a, s;
    Split(forward, d, a, s);
    const float inv = InverseAhead(a);
    // For heading (0,0,1) and offset (3,0,4), a = 4 and s = 3, which gives 0.75² = 0.5625. The
    // length of the heading cancels out of s / a but not out of d.y / a.
    const float sum = (s * inv) * (s * inv) + (d.y * inv) * (d.y * inv);
    return a >= 0.0f ? sum : -sum;
}

float zNPCHelper::GetTanThetaXZ(const xVec3& origin, const xVec3& forward, const xVec3& target) {
    const xVec3 d{target.x - origin.x, target.y - origin.y, target.z - origin.z};
    float a, s;
    Split(forward, d, a, s);
    const float t = std::fabs(s * InverseAhead(a));
    return a >= 0.0f ? t : -t;
}

void zNPCHelper::FindCircleAvoidFrustum(const xVec3& c1, float r1, const xVec3& c2, float r2, xVec3& left, xVec3& right) {
    // u points from c1 towards the circle: only then are the two vectors the cone's outward
    // normals, so that a heading into the cone has a negative dot product with one of them.
    const float dx = c2.x - c1.x;
    const float dz = c2.z - c1.z;
    const float D = std::sqrt(dx * dx + dz * dz);
    if (r1 < kTiny || D < kTiny) {
        left = {-1.0f, 0.0f, 0.0f};
        right = {1.0f, 0.0f, 0.0f};
        return;
    }
    const float R = r1 + r2;
    const float ux = dx / D;
    const float uz = dz / D;
    if (D >= R) {
        // With R = 3, D = 5 and the circle towards +z, left is (0.8, 0, -0.6) and right is (-0.8,
        // 0, -0.6).
        const float c = -R / D;
        const float s = std::sqrt(D * D - R * R) / D;
        left = {c * ux + s * uz, 0.0f, c * uz - s * ux};
        right = {c * ux - s * uz, 0.0f, c * uz + s * ux};
    } else {
        // The circles already overlap, so the blocked cone reaches past a right angle on both
        // sides. With D = 3 and R = 5 a heading is turned as far as 0.6 sideways and 0.8
        // backwards.
        const float c = -D / R;
        const float s = std::sqrt(R * R - D * D) / R;
        left = {c * ux - s * uz, 0.0f, c * uz + s * ux};
        right = {c * ux + s * uz, 0.0f, c * uz - s * ux};
    }
}

bool zNPCHelper::FindCircleAvoidDirFromDir(const xVec3& c1, float r1, const xVec3& c2, float r2, const xVec3& dir, xVec3& out) {
    xVec3 left, right;
    FindCircleAvoidFrustum(c1, r1, c2, r2, left, right);
    const xVec3 m{(left.x + right.x) * 0.5f, 0.0f, (left.z + right.z) * 0.5f};
    const xVec3 leftOfMean{-m.z, 0.0f, m.x};
    // The mean normal points away from the circle, and the heading's side of it picks the one
    // normal to test. A heading straight at the circle gives 0 and goes to the right side.
    if (DotXZ(leftOfMean, dir) > 0.0f) {
        if (DotXZ(left, dir) < 0.0f) {
            out = {-left.z, 0.0f, left.x};
            return true;
        }
    } else if (DotXZ(right, dir) < 0.0f) {
        out = {right.z, 0.0f, -right.x};
        return true;
    }
    out = Normalised(dir);
    return false;
}
