/*
 * Walks the k-d tree without recursion and hands each leaf reached to a callback. Both casts start
 * at the root reference, go down one child at once and keep the other on a fixed local stack; the
 * segment cast also trims the segment to each child's range. A callback returning false ends the
 * walk. CollKDTree_Check establishes the bounds the walks rely on, and it reads the first-vertex
 * words as offsets, so it belongs after the header fix and before FixVerts.
 */
#include "Source/Engine/Math/CollKDTreeCollide.h"

#include <algorithm>
#include <cassert>

namespace Math {

namespace {

using Branch = CollKDTree::Branch;
using Triangle = CollKDTree::Triangle;

constexpr uint32_t kLeafBit = 1;
constexpr uint32_t kRecordBytes = 16;
constexpr uint32_t kRunContinues = 1;

float& AxisValue(Vector4& v, int axis) { return axis == 0 ? v.data.x : axis == 1 ? v.data.y : v.data.z; }
float AxisValue(const Vector4& v, int axis) { return axis == 0 ? v.data.x : axis == 1 ? v.data.y : v.data.z; }

// A node reference: bit 0 says leaf, the bits from 4 on give the record's byte offset in its list.
uint32_t RecordOffset(uint32_t reference) { return reference >> 4; }
// Gives 0, 1 or 2 for x, y, z; the raw bits also allow 3, which CollKDTree_Check refuses.
int SplitAxis(uint32_t leftInfo) { return static_cast<int>((leftInfo >> 2) & 3); }
// Made-up references to record 0: 2 has the leaf bit clear and offset 0, so it names the first
// branch; 1 has the leaf bit set and names the first triangle, for a tree that is a single leaf.
uint32_t RootReference(const CollKDTree& tree) { return tree.branchCount != 0 ? 2 : 1; }

const Branch& BranchAt(const CollKDTree& tree, uint32_t reference) {
    return *reinterpret_cast<const Branch*>(reinterpret_cast<const unsigned char*>(tree.branchList.Get()) + RecordOffset(reference));
}
const Triangle* LeafAt(const CollKDTree& tree, uint32_t reference) {
    return reinterpret_cast<const Triangle*>(reinterpret_cast<const unsigned char*>(tree.triangleList.Get()) + RecordOffset(reference));
}

struct PendingSegment {
    uint32_t node;
    Vector4 start, end;
};

} // namespace

// Slopes along an axis without movement stay 0, which avoids a division by zero and makes
// PlaneIntersectCapsule return the start's other coordinates there.
LineGradient::LineGradient(const Vector4& a, const Vector4& b) {
    const float dx = b.data.x - a.data.x, dy = b.data.y - a.data.y, dz = b.data.z - a.data.z;
    if (dx != 0.0f) dydx = dy / dx, dzdx = dz / dx;
    if (dy != 0.0f) dxdy = dx / dy, dzdy = dz / dy;
    if (dz != 0.0f) dxdz = dx / dz, dydz = dy / dz;
}

LineGradient::LineGradient(const Vector& a, const Vector& b) : LineGradient(CollKDTreePoint(a), CollKDTreePoint(b)) {}

void LineGradient::PlaneIntersectCapsule(Vector4& out, const Vector4& a, const Vector4& b, int axis, float value) const {
    const float from = AxisValue(a, axis), to = AxisValue(b, axis);
    // The clamp keeps the cut on the segment even if rounding or the radius puts the plane
    // slightly outside. From (0, 0, 0) to (4, 2, 0), value 1 on x gives t = 1 and y = 0.5; value 9
    // is cut to 4 and gives the end point.
    value = std::clamp(value, std::min(from, to), std::max(from, to));
    const float t = value - from;
    switch (axis) {
    case 0: out.data.x = value, out.data.y = a.data.y + t * dydx, out.data.z = a.data.z + t * dzdx; break;
    case 1: out.data.x = a.data.x + t * dxdy, out.data.y = value, out.data.z = a.data.z + t * dzdy; break;
    default: out.data.x = a.data.x + t * dxdz, out.data.y = a.data.y + t * dydz, out.data.z = value; break;
    }
}

bool CollKDTree_CollideSegment(const CollKDTree& tree, const Vector4& start, const Vector4& end, const LineGradient& gradient,
                               float radius, CollKDTreeLeafFn leaf, void* context) {
    // Each branch on the way down leaves at most one entry here, so a tree with no more than
    // kCollKDTreeStackDepth branches on a path fits.
    PendingSegment stack[kCollKDTreeStackDepth];
    int depth = 0;
    auto push = [&](uint32_t node, const Vector4& s, const Vector4& e) {
        assert(depth < kCollKDTreeStackDepth && "trees deeper than the stack are refused at load");
        stack[depth++] = {node, s, e};
    };
    uint32_t node = RootReference(tree);
    Vector4 s = start, e = end;
    for (;;) {
        if (node & kLeafBit) {
            if (!leaf(context, LeafAt(tree, node))) return false;
            if (depth == 0) return true;
            // The popped segment replaces the current one, since s and e were trimmed for the
            // subtree just finished.
            const PendingSegment& p = stack[--depth];
            node = p.node, s = p.start, e = p.end;
            continue;
        }
        const Branch& b = BranchAt(tree, node);
        const uint32_t left = b.leftInfo, right = b.rightInfo;
        const int axis = SplitAxis(left);
        // The left child reaches up to leftValue and the right child starts at rightValue; the
        // radius widens both. With values 5 and 4 and radius 0.5, left ends at L = 5.5 and right
        // begins at R = 3.5.
        const float L = b.leftValue + radius, R = b.rightValue - radius;
        const float ls = AxisValue(s, axis) - L, le = AxisValue(e, axis) - L;
        const float rs = AxisValue(s, axis) - R, re = AxisValue(e, axis) - R;
        // The whole segment lies below the right child's range, so only left can be touched.
        if (rs < 0.0f && re < 0.0f) {
            node = left;
        } else if (ls >= 0.0f && le >= 0.0f) {
            node = right;
        } else if (ls < 0.0f && le < 0.0f && rs >= 0.0f && re >= 0.0f) {
            // Inside the children's overlap: both see it all, nearer the start first.
            if (rs < re) push(right, s, e), node = left;
            else push(left, s, e), node = right;
        } else if (rs >= 0.0f && re >= 0.0f) {
            // All of it lies in the right child's range but it crosses L, so left gets just the
            // part below L. p starts as a copy of s because the intersection leaves w unwritten.
            Vector4 p = s;
            gradient.PlaneIntersectCapsule(p, s, e, axis, L);
            // The push has to come before e is shortened, as the right child needs the full
            // segment.
            if (ls < 0.0f) push(right, s, e), e = p, node = left;
            else push(left, p, e), node = right;
        } else if (ls < 0.0f && le < 0.0f) {
            // The mirror case: all within left, crossing R, so right gets just the part above R.
            Vector4 p = s;
            gradient.PlaneIntersectCapsule(p, s, e, axis, R);
            if (rs < 0.0f) push(right, p, e), node = left;
            else push(left, s, e), e = p, node = right;
        } else {
            Vector4 p1 = s, p2 = s;
            // Both planes are crossed. With L = 5.5 and R = 3.5, a segment from 0 to 10 visits
            // left with 0 to 5.5 first, then right with 3.5 to 10; the overlap is covered by both.
            gradient.PlaneIntersectCapsule(p1, s, e, axis, L);
            gradient.PlaneIntersectCapsule(p2, s, e, axis, R);
            if (ls < 0.0f) push(right, p2, e), e = p1, node = left;
            else push(left, p1, e), e = p2, node = right;
        }
    }
}

// Unlike the segment cast, the box is never trimmed, so the stack holds node references alone and
// left goes before right when both are entered.
bool CollKDTree_CollideBoxLeaves(const CollKDTree& tree, const Vector4& lower, const Vector4& upper, CollKDTreeLeafFn leaf, void* context) {
    uint32_t stack[kCollKDTreeStackDepth];
    int depth = 0;
    uint32_t node = RootReference(tree);
    for (;;) {
        if (node & kLeafBit) {
            if (!leaf(context, LeafAt(tree, node))) return false;
            if (depth == 0) return true;
            node = stack[--depth];
            continue;
        }
        const Branch& b = BranchAt(tree, node);
        const int axis = SplitAxis(b.leftInfo);
        // The box starts at or beyond the end of the left child's range, so left is skipped
        // without a push.
        if (AxisValue(lower, axis) >= b.leftValue) {
            node = b.rightInfo;
            continue;
        }
        // With leftValue 5 and rightValue 4, a box from 4.5 to 4.8 enters both children, while one
        // from 1 to 3 enters left alone.
        if (AxisValue(upper, axis) >= b.rightValue) {
            assert(depth < kCollKDTreeStackDepth && "trees deeper than the stack are refused at load");
            stack[depth++] = b.rightInfo;
        }
        node = b.leftInfo;
    }
}

void CollKDTree_TriangleVerts(const Triangle& t, Vector3 out[3]) {
    const auto* v0 = reinterpret_cast<const unsigned char*>(t.v0.Get());
    // The upper 20 bits are a signed distance from the first vertex, counted in floats; the
    // arithmetic shift keeps negative ones. A word of 0x00003001 gives 3 floats, or 12 bytes, with
    // the run bit set.
    const int32_t offsets[3] = {0, t.v1flags.Get() >> 12, t.v2flags.Get() >> 12};
    for (int i = 0; i < 3; ++i) {
        const unsigned char* p = v0 + static_cast<ptrdiff_t>(offsets[i]) * 4;
        out[i] = {Shared::LoadBE<float>(p), Shared::LoadBE<float>(p + 4), Shared::LoadBE<float>(p + 8)};
    }
}

bool CollKDTree_Check(const CollKDTree& tree, uint32_t vertexBytes, uint8_t* levels, const char*& why) {
    const uint32_t branches = tree.branchCount, triangles = tree.triangleCount;
    if (triangles == 0) {
        why = branches != 0 ? "has branches but no triangles" : nullptr;
        return branches == 0;
    }
    const Triangle* list = tree.triangleList.Get();
    // Runs only move forward, so a clear bit on the final triangle stops each of them inside the
    // list.
    if (list[triangles - 1].v1flags.Get() & kRunContinues) return why = "its last leaf runs past the triangle list", false;
    for (uint32_t i = 0; i < triangles; ++i) {
        // 64-bit sums keep a negative or very large corner offset from wrapping back into range.
        const int64_t base = list[i].v0.Word();
        for (int64_t corner : {base, base + 4 * int64_t{list[i].v1flags.Get() >> 12}, base + 4 * int64_t{list[i].v2flags.Get() >> 12}}) {
            if (corner < 0 || corner + 12 > int64_t{vertexBytes}) return why = "a triangle's corner lies outside the vertex data", false;
        }
    }
    auto leafOk = [&](uint32_t ref) { return RecordOffset(ref) % kRecordBytes == 0 && RecordOffset(ref) / kRecordBytes < triangles; };
    // Levels from each branch down, filled from the last branch back: a branch's children follow it.
    for (uint32_t i = branches; i-- > 0;) {
        // Children come later in the list, so their levels are already filled and the scratch
        // array needs no clearing. A branch with two leaves gets level 1, its parent at least 2.
        const Branch& b = tree.branchList.Get()[i];
        if (SplitAxis(b.leftInfo) > 2) return why = "a branch splits on no axis", false;
        int below = 0;
        for (uint32_t ref : {b.leftInfo.Get(), b.rightInfo.Get()}) {
            if (ref & kLeafBit) {
                if (!leafOk(ref)) return why = "a leaf reference lies outside the triangle list", false;
                continue;
            }
            const uint32_t child = RecordOffset(ref) / kRecordBytes;
            // Demanding a later index rules out cycles as well as reads of levels not yet written.
            if (RecordOffset(ref) % kRecordBytes != 0 || child <= i || child >= branches)
                return why = "a branch reference does not name a later branch", false;
            below = std::max<int>(below, levels[child]);
        }
        if (below + 1 > kCollKDTreeStackDepth) return why = "it is deeper than the cast stack", false;
        levels[i] = static_cast<uint8_t>(below + 1);
    }
    why = nullptr;
    return true;
}

} // namespace Math
