#include "Platform/Physics/PhysicsMeshEdges.h"

#include "Platform/Physics/PhysicsMemory.h"
#include "Platform/Physics/Vec3.h"

#include <algorithm>
#include <cmath>

namespace PhysicsKit {
namespace {

// How far off an edge's line (relative to the edge's length) a point still lies on the edge, and the
// least lean of a normal over an edge that counts.
constexpr float kOnMeshEdge = 1e-4f;
constexpr float kLeanOverEdge = 1e-6f;
// Neighbours turned by less than this (in radians) lie flat with the face: the rounding of their
// corners' coordinates must not make a ridge of a seam.
constexpr float kFlatMeshEdge = 1e-3f;

bool SamePlace(const float* a, const float* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

// Each vertex's representative: the first vertex (in order of place) at its place.
void JoinVerticesByPlace(const float* vertices, int vertexCount, int32_t* place) {
    auto* order = static_cast<int32_t*>(PhysicsAllocate(sizeof(int32_t) * static_cast<size_t>(vertexCount)));
    for (int i = 0; i < vertexCount; ++i) {
        order[i] = i;
    }
    std::sort(order, order + vertexCount, [vertices](int32_t a, int32_t b) {
        const float* p = vertices + 3 * a;
        const float* q = vertices + 3 * b;
        return p[0] != q[0] ? p[0] < q[0] : p[1] != q[1] ? p[1] < q[1] : p[2] != q[2] ? p[2] < q[2] : a < b;
    });
    for (int i = 0; i < vertexCount; ++i) {
        const bool joins = i > 0 && SamePlace(vertices + 3 * order[i], vertices + 3 * order[i - 1]);
        place[order[i]] = joins ? place[order[i - 1]] : order[i];
    }
    PhysicsRelease(order);
}

Vec3 MeshUnit(const Vec3& v) {
    const float length = std::sqrt(LengthSquared(v));
    return length > 0.0f ? v * (1.0f / length) : v;
}

} // namespace

void FindMeshNeighbors(const float* vertices, int vertexCount, const uint32_t* indices, int triangleCount,
                       int32_t* neighbors) {
    auto* place = static_cast<int32_t*>(PhysicsAllocate(sizeof(int32_t) * static_cast<size_t>(vertexCount)));
    JoinVerticesByPlace(vertices, vertexCount, place);
    // Edge `slot` (triangle * 3 + edge) runs from vertex `from` to vertex `to`, told apart by place.
    const auto from = [indices, place](int32_t slot) { return place[indices[slot]]; };
    const auto to = [indices, place](int32_t slot) { return place[indices[slot % 3 == 2 ? slot - 2 : slot + 1]]; };
    const auto low = [&](int32_t slot) { return std::min(from(slot), to(slot)); };
    const auto high = [&](int32_t slot) { return std::max(from(slot), to(slot)); };
    auto* edges = static_cast<int32_t*>(PhysicsAllocate(sizeof(int32_t) * 3 * static_cast<size_t>(triangleCount)));
    int edgeCount = 0;
    for (int32_t slot = 0; slot < 3 * triangleCount; ++slot) {
        neighbors[slot] = kNoMeshNeighbor;
        if (from(slot) != to(slot)) {
            edges[edgeCount++] = slot;
        }
    }
    std::sort(edges, edges + edgeCount, [&](int32_t x, int32_t y) {
        return low(x) != low(y) ? low(x) < low(y) : high(x) != high(y) ? high(x) < high(y) : x < y;
    });
    for (int i = 0; i < edgeCount;) {
        int end = i + 1;
        while (end < edgeCount && low(edges[end]) == low(edges[i]) && high(edges[end]) == high(edges[i])) {
            ++end;
        }
        // Exactly two triangles, wound the same way round (so they run the edge in opposite directions).
        const int32_t x = edges[i];
        const int32_t y = edges[i + 1 < edgeCount ? i + 1 : i];
        if (end - i == 2 && from(x) != from(y) && x / 3 != y / 3) {
            neighbors[x] = y / 3;
            neighbors[y] = x / 3;
        }
        i = end;
    }
    PhysicsRelease(edges);
    PhysicsRelease(place);
}

bool MeshTriangleNormal(const Vec3 corners[3], Vec3& normal) {
    const Vec3 n = Cross(corners[1] - corners[0], corners[2] - corners[0]);
    const float lengthSquared = LengthSquared(n);
    if (!(lengthSquared > 0.0f) || !std::isfinite(lengthSquared)) {
        return false;
    }
    normal = n * (1.0f / std::sqrt(lengthSquared));
    return true;
}

namespace {

// Whether `point` lies on edge k and `normal` leans out over it; `out` is then the unit direction in
// the face's plane, square to the edge, pointing out of the triangle. Square roots wait for a yes: the
// face's normal is unit and square to the edge, so their cross product is as long as the edge.
bool LeansOverEdge(const Vec3 corners[3], const Vec3& face, int k, const Vec3& point, const Vec3& normal, Vec3& out) {
    const Vec3 edge = corners[(k + 1) % 3] - corners[k];
    const float lengthSquared = LengthSquared(edge);
    const Vec3 outward = Cross(edge, face);
    const float lean = Dot(normal, outward);
    if (!(lengthSquared > 0.0f) || Dot(point - corners[k], outward) < -kOnMeshEdge * lengthSquared || !(lean > 0.0f) ||
        !(lean * lean > kLeanOverEdge * kLeanOverEdge * lengthSquared)) {
        return false;
    }
    out = outward * (1.0f / std::sqrt(lengthSquared));
    return true;
}

} // namespace

int MeshContactEdges(const Vec3 corners[3], const Vec3& point, const Vec3& normal) {
    Vec3 face, out;
    if (!MeshTriangleNormal(corners, face) || !(Dot(normal, face) > 0.0f) || Dot(normal, face) >= 1.0f) {
        return 0; // behind the triangle (none of welding's business), or square to its face
    }
    int edges = 0;
    for (int k = 0; k < 3; ++k) {
        edges |= LeansOverEdge(corners, face, k, point, normal, out) ? 1 << k : 0;
    }
    return edges;
}

Vec3 WeldMeshContactNormal(const Vec3 corners[3], const Vec3* const neighborNormals[3], const Vec3& point, const Vec3& normal) {
    Vec3 face;
    if (!MeshTriangleNormal(corners, face) || !(Dot(normal, face) > 0.0f)) {
        return normal; // a contact behind the triangle is none of welding's business
    }
    // The edges the point lies on and the normal leans over, with the most each lets it lean.
    float allowed[3];
    Vec3 outward[3];
    int count = 0;
    bool anyOpen = false;
    for (int k = 0; k < 3; ++k) {
        Vec3 out;
        if (!LeansOverEdge(corners, face, k, point, normal, out)) {
            continue;
        }
        if (neighborNormals[k] == nullptr) {
            anyOpen = true; // a true edge: the normal may lean over it as far as it likes
            continue;
        }
        const Vec3 g = *neighborNormals[k];
        outward[count] = out;
        const float turn = std::atan2(Dot(g, out), Dot(g, face));
        allowed[count] = turn > kFlatMeshEdge ? turn : 0.0f;
        ++count;
    }
    if (count == 0) {
        return normal;
    }
    if (!anyOpen && std::all_of(allowed, allowed + count, [](float a) { return a == 0.0f; })) {
        return face; // inside a flat or hollow stretch of the surface
    }
    Vec3 n = normal;
    for (int i = 0; i < count; ++i) {
        // Turn the normal, in the plane of the face's normal and the edge's outward direction, back
        // to the most the neighbour allows; its part along the edge stays.
        const float up = Dot(n, face), out = Dot(n, outward[i]);
        const float lean = std::atan2(out, up);
        if (lean > allowed[i]) {
            const float size = std::sqrt(up * up + out * out);
            const Vec3 along = n - face * up - outward[i] * out;
            n = MeshUnit(along + (face * std::cos(allowed[i]) + outward[i] * std::sin(allowed[i])) * size);
        }
    }
    return n;
}

} // namespace PhysicsKit
