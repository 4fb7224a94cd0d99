#pragma once
// The edges a triangle mesh's triangles share, and what they mean for a contact's normal.
//
// A closest-point query measures each triangle on its own. A shape hovering over one triangle of a
// flat floor also finds the neighbouring triangles' near edges, whose normals lean away from the
// floor towards the shape: to a character proxy each is a little ramp that lifts it off the floor
// whenever it walks over a seam. Seen as one surface, the mesh has no such ramps: across an edge
// shared with a coplanar or a concave neighbour the surface's normal is the face's, and across a
// convex edge it lies between the two faces' normals. Welding turns a contact's normal into that one.
// Open edges (and edges of more than two triangles, or of neighbours wound the other way) are true
// edges and keep their normals.

#include "Platform/Physics/PhysicsMath.h"

#include <cstdint>

namespace PhysicsKit {

constexpr int32_t kNoMeshNeighbor = -1;

/// For each triangle's edge k (from corner k to corner k + 1), the triangle across it, or
/// kNoMeshNeighbor: `neighbors` has room for three entries per triangle. Vertices at the same place
/// count as one, so meshes whose vertices are split (for texturing, say) still join up.
void FindMeshNeighbors(const float* vertices, int vertexCount, const uint32_t* indices, int triangleCount,
                       int32_t* neighbors);

/// The edges (bit k for edge k) of the triangle `corners` that a contact at `point` with `normal`
/// lies on and leans out over: only their neighbours matter to welding. 0 for most contacts.
int MeshContactEdges(const Vec3 corners[3], const Vec3& point, const Vec3& normal);

/// A contact's normal (unit, from the triangle towards the other shape) at `point` on the triangle
/// `corners` (counter-clockwise seen from outside), welded over the triangle's edges that the point
/// lies on. `neighborNormals[k]` is the outward unit normal of the triangle across edge k, or null for
/// a true edge.
Vec3 WeldMeshContactNormal(const Vec3 corners[3], const Vec3* const neighborNormals[3], const Vec3& point, const Vec3& normal);

/// The outward unit normal of a counter-clockwise triangle; false for a degenerate one.
bool MeshTriangleNormal(const Vec3 corners[3], Vec3& normal);

} // namespace PhysicsKit
