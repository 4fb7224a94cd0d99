#pragma once
// The game's simple bounding volumes, the point-test record and the closest point on a segment.

#include "Engine/Core/x/xVec3.h"

/// A sphere.
struct xSphere {
    xVec3 center;
    float r;
};

/// An upright cylinder spanning center.y - h .. center.y + h (h is the half-height).
struct xCylinder {
    xVec3 center;
    float r;
    float h;
};

/// An axis-aligned box; upper holds the maximum corner.
struct xBox {
    xVec3 upper;
    xVec3 lower;
};

/// The outcome of an intersection test; `penned` < 0 means inside. Tests write only the fields
/// they name.
struct xIsect {
    unsigned flags;
    float penned;
    float contained;
    float lapped;
    xVec3 point;
    xVec3 norm;
    float dist;
};

/// o = the point of segment p1-p2 closest to v (p1 when the segment is degenerate).
void xLine3VecClosestPoint(const xVec3* p1, const xVec3* p2, const xVec3* v, xVec3* o);
