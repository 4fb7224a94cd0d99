#pragma once
// A path a steering NPC keeps to: it projects points onto itself, gives the point a distance ahead,
// its vertical at a point, and whether a point has left the corridor around it.

#include "Engine/Core/x/xVec3.h"

class zSteeringPath {
public:
    /// The path's point nearest to p (by the shape's rule) and the shape's parameter of it.
    virtual float GetProjectionOnPath(xVec3& out, const xVec3& p) const = 0;
    /// The point `ahead` units further along the path than p's projection.
    virtual void GetFuturePointOnPath(xVec3& out, const xVec3& p, float ahead) = 0;
    virtual void GetUpVecAtPoint(xVec3& out, const xVec3& p) const = 0;
    /// Farther than the half width from the projection; exactly at it is inside.
    virtual bool IsPointOutsidePath(const xVec3& p) const {
        xVec3 projection;
        GetProjectionOnPath(projection, p);
        const float dx = projection.x - p.x, dy = projection.y - p.y, dz = projection.z - p.z;
        return dx * dx + dy * dy + dz * dz > halfWidthSqr;
    }
    virtual bool IsPathEnd() const { return false; }

    float halfWidth = 0.0f;
    float halfWidthSqr = 0.0f; ///< kept by whoever sets the width

protected:
    ~zSteeringPath() = default;
};

/// The vertical of the look-at rotation along `dir` with the world's vertical as its up hint.
xVec3 zSteeringPathUpAlong(const xVec3& dir);
