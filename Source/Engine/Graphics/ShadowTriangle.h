#pragma once
// A collision-tree triangle as the shadow casts look at it: its corners (placed in the world when
// its tree is not), its unit normal, the height of its plane and whether a point lies under it.

#include "Source/Engine/Math/CollKDTreeCollide.h"
#include "Source/Engine/Math/Matrix.h"
#include "Source/Engine/Math/Vector.h"

#include <cmath>

namespace Graphics {

struct ShadowTriangle {
    /// The least |n.y| of a usable normal: at most 85 degrees from horizontal (sine of 5 degrees).
    static constexpr float kLeastUpward = 0.08716f;
    /// The least squared length of the unnormalised normal.
    static constexpr float kLeastNormalSqr = 1e-12f;
    /// How far outside an edge a point may lie and still count as inside.
    static constexpr float kEdgeTolerance = 1e-5f;

    Math::Vector3 v[3];
    Math::Vector3 n;

    /// Reads the corners, placed by `world` unless null; false for a degenerate triangle.
    bool Prepare(const Math::CollKDTree::Triangle& t, const Math::Matrix43* world) {
        Math::CollKDTree_TriangleVerts(t, v);
        if (world) {
            for (Math::Vector3& p : v) p = Place(*world, p);
        }
        const float ax = v[1].x - v[0].x, ay = v[1].y - v[0].y, az = v[1].z - v[0].z;
        const float bx = v[2].x - v[0].x, by = v[2].y - v[0].y, bz = v[2].z - v[0].z;
        n = {ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx};
        const float lengthSqr = n.x * n.x + n.y * n.y + n.z * n.z;
        if (lengthSqr < kLeastNormalSqr) return false;
        const float inv = 1.0f / std::sqrt(lengthSqr);
        n = {n.x * inv, n.y * inv, n.z * inv};
        return true;
    }
    /// Height of the triangle's plane at (x, z); the normal must not be horizontal.
    float HeightAt(float x, float z) const { return v[0].y - (n.x / n.y) * (x - v[0].x) - (n.z / n.y) * (z - v[0].z); }
    /// Whether (x, z) lies in the triangle seen from above; `reversed` for a downward-facing one.
    bool Contains(float x, float z, bool reversed) const {
        const int b = reversed ? 2 : 1, c = reversed ? 1 : 2;
        return Edge(0, b, x, z) <= kEdgeTolerance && Edge(b, c, x, z) <= kEdgeTolerance && Edge(c, 0, x, z) <= kEdgeTolerance;
    }
    Math::Vector Corner(int i) const { return Math::Vector(v[i].x, v[i].y, v[i].z); }
    /// Whether another triangle of the same leaf follows t.
    static bool RunContinues(const Math::CollKDTree::Triangle& t) { return t.v1flags.Get() & 1; }

private:
    float Edge(int i, int j, float x, float z) const { return (v[i].z - v[j].z) * (x - v[i].x) + (v[j].x - v[i].x) * (z - v[i].z); }
    static Math::Vector3 Place(const Math::Matrix43& m, const Math::Vector3& p) {
        auto row = [&](int i) { return m.v[i].data.x * p.x + m.v[i].data.y * p.y + m.v[i].data.z * p.z + m.v[i].data.w; };
        return {row(0), row(1), row(2)};
    }
};

} // namespace Graphics
