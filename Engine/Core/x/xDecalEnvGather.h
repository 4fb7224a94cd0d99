#pragma once
// The level triangles a decal box touches: every BSP room's static body is asked for the triangles
// an oriented box probe overlaps; those facing the projector and not wholly beyond one face of the
// box come back in decal space with their outcodes, at most 40 of them.

#include "Engine/Core/x/xDecalClip.h"
#include "Engine/Core/x/xMat.h"

#include <cstdint>

namespace PhysicsKit {
class PhysicsBody;
}

/// Triangles gathered at most.
constexpr int kDecalGatherTriangles = 40;

/// Gathers from the given static bodies, in order, into `v` and `outcode` (room for `room` vertices,
/// at least 120); returns the vertices written (three per triangle).
int xDecalGatherEnvBodies(const xMat4x3& mat, const xDecalClip::xBox& box, const PhysicsKit::PhysicsBody* const* bodies, int bodyCount,
                          xVec3* v, uint8_t* outcode, int room);
/// The same over the static bodies of the current scene's rooms, in the scene's list order.
int xDecalGatherEnv(const xMat4x3& mat, const xDecalClip::xBox& box, xVec3* v, uint8_t* outcode, int room);
