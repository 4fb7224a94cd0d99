#pragma once
// The gameplay surface under a contact or a ray hit: the entity's own surface, else the surface the
// hit triangle of its collision mesh names; and that surface's conveyor velocity along the contact.

#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Core/x/xVec3.h"

#include <cstdint>

struct SurfaceGamePlay;

/// A shape key that names no triangle.
constexpr uint32_t kNoShapeKey = 0xFFFFFFFF;

/// The surface at `shapeKey` of `body`, or null. `usingSurfaceFromTriangles` (when given) tells
/// whether it came from the hit triangle.
const SurfaceGamePlay* xGetSurface(const PhysicsKit::PhysicsBody* body, uint32_t shapeKey, bool* usingSurfaceFromTriangles);
/// As above, and `velocity` = the surface's conveyor velocity projected onto the contact plane of
/// `normal` (zero without a moving surface).
const SurfaceGamePlay* xGetSurface(const PhysicsKit::PhysicsBody* body, uint32_t shapeKey, const xVec3& normal, xVec3& velocity);
