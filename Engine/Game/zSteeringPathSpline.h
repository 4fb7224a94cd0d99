#pragma once
// A spline path, measured by arc length.

#include "Engine/Game/zSteeringPath.h"

struct xSpline3;

class zSteeringPathSpline final : public zSteeringPath {
public:
    /// The spline parameter of the nearest point.
    float GetProjectionOnPath(xVec3& out, const xVec3& p) const override;
    void GetFuturePointOnPath(xVec3& out, const xVec3& p, float ahead) override;
    /// Along the tangent at p's projection.
    void GetUpVecAtPoint(xVec3& out, const xVec3& p) const override;

    xSpline3* spline = nullptr;
};
