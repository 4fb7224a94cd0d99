/*
 * Tests a triangle against a box by looking for an axis on which their projections are disjoint.
 * The vertices are first moved into the box's frame, so each box projection is symmetric about
 * zero and one radius describes it. Cheap tests run first: the box axes, then a vertex inside,
 * then edge axes and the plane.
 */
#include "Source/Engine/Math/TriBoxOverlap.h"

#include <algorithm>
#include <cmath>

namespace Math {

namespace {

struct Offset3 {
    float x, y, z;
};

Offset3 Sub(const Vector& a, const Vector& b) {
    return {a.GetScalarX() - b.GetScalarX(), a.GetScalarY() - b.GetScalarY(), a.GetScalarZ() - b.GetScalarZ()};
}

// The comparisons are strict, so touching is not outside: coordinates 2, 3, 4 are outside half 1
// but not half 2.
bool OutsideSlab(float a, float b, float c, float half) {
    return std::min({a, b, c}) > half || std::max({a, b, c}) < -half;
}

bool Inside(const Offset3& v, const Offset3& h) { return std::fabs(v.x) < h.x && std::fabs(v.y) < h.y && std::fabs(v.z) < h.z; }

// Two projections onto an edge axis against the box's projected radius.
bool Separated(float p0, float p1, float radius) { return std::min(p0, p1) > radius || std::max(p0, p1) < -radius; }

} // namespace

bool TriBoxOverlap(const Vector& boxCenter, const Vector& boxHalfSize, const Vector& v0, const Vector& v1,
                   const Vector& v2) {
    const Offset3 a = Sub(v0, boxCenter), b = Sub(v1, boxCenter), c = Sub(v2, boxCenter);
    const Offset3 h = {boxHalfSize.GetScalarX(), boxHalfSize.GetScalarY(), boxHalfSize.GetScalarZ()};

    if (OutsideSlab(a.x, b.x, c.x, h.x)) return false;
    if (OutsideSlab(a.z, b.z, c.z, h.z)) return false;
    if (OutsideSlab(a.y, b.y, c.y, h.y)) return false;

    // A vertex strictly inside settles it without the remaining axes.
    if (Inside(a, h) || Inside(b, h) || Inside(c, h)) return true;

    const Offset3 e0 = {b.x - a.x, b.y - a.y, b.z - a.z};
    const Offset3 e1 = {c.x - b.x, c.y - b.y, c.z - b.z};
    const Offset3 e2 = {a.x - c.x, a.y - c.y, a.z - c.z};
    const Offset3 verts[3] = {a, b, c};
    const Offset3 edges[3] = {e0, e1, e2};
    // The two vertices projected for each edge and axis (X, Y, Z); the third projects like one of them.
    static constexpr int kPairs[3][3][2] = {
        {{0, 2}, {0, 2}, {1, 2}},
        {{0, 2}, {0, 2}, {0, 1}},
        {{0, 1}, {0, 1}, {1, 2}},
    };
    // Each axis is the cross product of an edge and a box axis. It stays unnormalised because the
    // projections and the radius scale alike. For e = (0, 3, 4) and h = (1, 1, 1), the X test
    // compares 4y - 3z with radius 4 + 3 = 7.
    for (int i = 0; i < 3; ++i) {
        const Offset3& e = edges[i];
        const float fx = std::fabs(e.x), fy = std::fabs(e.y), fz = std::fabs(e.z);
        const Offset3& px = verts[kPairs[i][0][0]];
        const Offset3& qx = verts[kPairs[i][0][1]];
        if (Separated(e.z * px.y - e.y * px.z, e.z * qx.y - e.y * qx.z, fz * h.y + fy * h.z)) return false;
        const Offset3& py = verts[kPairs[i][1][0]];
        const Offset3& qy = verts[kPairs[i][1][1]];
        if (Separated(-e.z * py.x + e.x * py.z, -e.z * qy.x + e.x * qy.z, fz * h.x + fx * h.z)) return false;
        const Offset3& pz = verts[kPairs[i][2][0]];
        const Offset3& qz = verts[kPairs[i][2][1]];
        if (Separated(e.y * pz.x - e.x * pz.y, e.y * qz.x - e.x * qz.y, fy * h.x + fx * h.y)) return false;
    }

    const Offset3 n = {e0.y * e1.z - e0.z * e1.y, e0.z * e1.x - e0.x * e1.z, e0.x * e1.y - e0.y * e1.x};
    const float distance = std::fabs(n.x * a.x + n.y * a.y + n.z * a.z);
    const float radius = std::fabs(n.x) * h.x + std::fabs(n.y) * h.y + std::fabs(n.z) * h.z;
    // A zero-area triangle has n = 0, so 0 > 0 is false and the earlier axes alone decide.
    return !(distance > radius);
}

} // namespace Math
