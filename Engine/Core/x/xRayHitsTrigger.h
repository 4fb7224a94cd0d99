#pragma once
// The segment test of a box trigger: a movement from one point to another against the box that a
// trigger's matrix places.

#include "Engine/Core/x/xMat.h"

/// Whether the segment from `start` to `end` touches the box of `mat`: its right, up and at rows
/// span the box along each axis (not orthonormalised) and its position is the box's centre, so the
/// box is the cube from -0.5 to 0.5 mapped by the matrix. `inside` tells whether `end` lies in the
/// box (faces included); it stays false when only the start or the path touches it.
bool xRayHitsTrigger(const xVec3& start, const xVec3& end, const xMat4x3& mat, bool& inside);
