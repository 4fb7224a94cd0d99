#pragma once
// A path through the level's move points: a segment or spline leg at a time, moving on to a random
// child once the look-ahead point reaches the move point.

#include "Engine/Game/zSteeringPath.h"
#include "Engine/Game/zSteeringPathLine.h"
#include "Engine/Game/zSteeringPathSpline.h"

class xMovePoint;

class zSteeringPathMovePoints final : public zSteeringPath {
public:
    float GetProjectionOnPath(xVec3& out, const xVec3& p) const override;
    void GetFuturePointOnPath(xVec3& out, const xVec3& p, float ahead) override;
    void GetUpVecAtPoint(xVec3& out, const xVec3& p) const override;
    bool IsPathEnd() const override { return currMP == nullptr; }
    /// Builds the leg from `prevMP` to the newly chosen `currMP`: along its spline (moving `currMP`
    /// on past the spline's control points), else the straight segment.
    void StartLeg();

    /// Most control points a spline leg passes before its end point; a network whose first
    /// children cycle through control points stops there.
    static constexpr int kMaxSplineSteps = 16;

    xMovePoint* currMP = nullptr; ///< the move point approached; null = ended
    xMovePoint* prevMP = nullptr;
    zSteeringPathLine linePath;
    zSteeringPathSpline splinePath;
    zSteeringPath* currPath = &linePath;
    float arriveTol2 = 0.0f;
};
