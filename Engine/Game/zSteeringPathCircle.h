#pragma once
// A circle path in a plane, followed one way round.

#include "Engine/Core/x/xPlane.h"
#include "Engine/Game/zSteeringPath.h"

class zSteeringPathCircle final : public zSteeringPath {
public:
    /// Always 0.
    float GetProjectionOnPath(xVec3& out, const xVec3& p) const override;
    /// Turned about the plane's normal by ahead / radius, the other way when clockwise.
    void GetFuturePointOnPath(xVec3& out, const xVec3& p, float ahead) override;
    void GetUpVecAtPoint(xVec3& out, const xVec3&) const override { out = plane.norm; }

    xVec3 center{0.0f, 0.0f, 0.0f};
    xPlane plane;
    float radius = 0.0f;
    bool clockwise = false;
};
