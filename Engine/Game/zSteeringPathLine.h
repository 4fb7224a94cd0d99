#pragma once
// A straight segment path.

#include "Engine/Core/x/xRay3.h"
#include "Engine/Game/zSteeringPath.h"

class zSteeringPathLine final : public zSteeringPath {
public:
    /// The fraction 0..1 along the segment; a segment without length is its start point.
    float GetProjectionOnPath(xVec3& out, const xVec3& p) const override;
    /// Past the end the end itself.
    void GetFuturePointOnPath(xVec3& out, const xVec3& p, float ahead) override;
    void GetUpVecAtPoint(xVec3& out, const xVec3& p) const override;

    xRay3 line; ///< origin, unit dir, max_t the length
};
