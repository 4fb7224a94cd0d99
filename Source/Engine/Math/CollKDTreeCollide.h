#pragma once
// Casts against a collision k-d tree: a capsule or line (a segment swept by a radius) and a box,
// each visiting the leaves it may touch and handing them to a leaf object that decides what a
// triangle means to it and whether the cast goes on.

#include "Source/Engine/Math/CollKDTree.h"
#include "Source/Engine/Math/Vector.h"

#include <cstdint>

namespace Math {

/// The pending (node, segment) pairs a cast keeps; a tree needing more is refused at load.
constexpr int kCollKDTreeStackDepth = 32;

/// The slopes of a segment a -> b against each axis: how the other two coordinates change per unit
/// along x, y and z (0 along an axis the segment does not move on).
struct LineGradient {
    float dydx = 0.0f, dzdx = 0.0f, dxdy = 0.0f, dzdy = 0.0f, dxdz = 0.0f, dydz = 0.0f;

    LineGradient() = default;
    LineGradient(const Vector4& a, const Vector4& b);
    LineGradient(const Vector& a, const Vector& b);
    /// The point of the segment a -> b at `value` on `axis` (0 x, 1 y, 2 z), value kept inside the
    /// segment's range; out's w is left alone.
    void PlaneIntersectCapsule(Vector4& out, const Vector4& a, const Vector4& b, int axis, float value) const;
};

/// A point of a cast as four floats (a Vector's w is taken as 0).
inline Vector4 CollKDTreePoint(const Vector4& p) { return p; }
inline Vector4 CollKDTreePoint(const Vector& p) { return Vector4(p.GetScalarX(), p.GetScalarY(), p.GetScalarZ(), 0.0f); }

/// A leaf as the casts hand it over: its first triangle; the run goes on while bit 0 of v1flags is set.
using CollKDTreeLeafFn = bool (*)(void* context, const CollKDTree::Triangle* first);

/// The segment cast with radius `radius`: each leaf it may touch, the child holding the start
/// first; false as soon as a leaf says stop.
bool CollKDTree_CollideSegment(const CollKDTree& tree, const Vector4& start, const Vector4& end, const LineGradient& gradient,
                               float radius, CollKDTreeLeafFn leaf, void* context);
/// Each leaf whose range may overlap the box lower..upper; false as soon as a leaf says stop.
bool CollKDTree_CollideBoxLeaves(const CollKDTree& tree, const Vector4& lower, const Vector4& upper, CollKDTreeLeafFn leaf, void* context);

/// The capsule start -> end of radius start.w, with `leaf.LeafCapsule(triangle, rend)`.
template <typename Point, typename Leaf, typename Rend>
bool CollKDTree_CollideCapsule(const CollKDTree& tree, const Vector4& start, const Point& end, const LineGradient& gradient, Leaf& leaf,
                               Rend* rend) {
    struct Context {
        Leaf& leaf;
        Rend* rend;
    } context{leaf, rend};
    return CollKDTree_CollideSegment(
        tree, start, CollKDTreePoint(end), gradient, start.data.w,
        [](void* c, const CollKDTree::Triangle* t) { return static_cast<Context*>(c)->leaf.LeafCapsule(t, static_cast<Context*>(c)->rend); },
        &context);
}

/// The segment start -> end of no radius, with `leaf.LeafLine(triangle, rend)`.
template <typename Point, typename Leaf, typename Rend>
bool CollKDTree_CollideLine(const CollKDTree& tree, const Point& start, const Point& end, const LineGradient& gradient, Leaf& leaf,
                            Rend* rend) {
    struct Context {
        Leaf& leaf;
        Rend* rend;
    } context{leaf, rend};
    return CollKDTree_CollideSegment(
        tree, CollKDTreePoint(start), CollKDTreePoint(end), gradient, 0.0f,
        [](void* c, const CollKDTree::Triangle* t) { return static_cast<Context*>(c)->leaf.LeafLine(t, static_cast<Context*>(c)->rend); },
        &context);
}

/// The box lower..upper, with `leaf.LeafBox(triangle, rend)`.
template <typename Point, typename Leaf, typename Rend>
bool CollKDTree_CollideBox(const CollKDTree& tree, const Point& lower, const Point& upper, Leaf& leaf, Rend* rend) {
    struct Context {
        Leaf& leaf;
        Rend* rend;
    } context{leaf, rend};
    return CollKDTree_CollideBoxLeaves(
        tree, CollKDTreePoint(lower), CollKDTreePoint(upper),
        [](void* c, const CollKDTree::Triangle* t) { return static_cast<Context*>(c)->leaf.LeafBox(t, static_cast<Context*>(c)->rend); },
        &context);
}

/// A triangle's three corners as stored (big-endian floats behind its fixed first-vertex address).
void CollKDTree_TriangleVerts(const CollKDTree::Triangle& t, Vector3 out[3]);

/// Whether a tree read from outside can be cast against safely before its vertices are fixed:
/// every node reference inside its list (a branch's children after it, so no node is its own
/// ancestor), every leaf run ending inside the triangle list, at most kCollKDTreeStackDepth branches
/// from the root to any leaf, split axes x, y or z, and every corner inside `vertexBytes` bytes of
/// vertex data. `levels` is scratch room of one byte per branch. On refusal, `why` names the fault.
bool CollKDTree_Check(const CollKDTree& tree, uint32_t vertexBytes, uint8_t* levels, const char*& why);

} // namespace Math
