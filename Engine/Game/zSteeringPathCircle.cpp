/*
 * Projects a point by dropping it onto the circle's plane and moving it out or in to the radius;
 * the look-ahead point is that projection turned about the plane's normal.
 */
#include "Engine/Game/zSteeringPathCircle.h"

#include <cmath>

float zSteeringPathCircle::GetProjectionOnPath(xVec3& out, const xVec3& p) const {
    const xVec3& n = plane.norm;
    // Signed distance from the plane, which holds only for a unit normal.
    const float off = n.x * p.x + n.y * p.y + n.z * p.z - plane.d;
    xVec3 v{p.x - n.x * off - center.x, p.y - n.y * off - center.y, p.z - n.z * off - center.z};
    const float lengthSq = v.x * v.x + v.y * v.y + v.z * v.z;
    if (lengthSq >= 1e-10f) {
        const float length = std::sqrt(lengthSq);
        v = {v.x / length, v.y / length, v.z / length};
    }
    out = {center.x + v.x * radius, center.y + v.y * radius, center.z + v.z * radius};
    return 0.0f;
}

void zSteeringPathCircle::GetFuturePointOnPath(xVec3& out, const xVec3& p, float ahead) {
    xVec3 projection;
    GetProjectionOnPath(projection, p);
    // A circle without radius has no angle to turn by.
    float angle = radius != 0.0f ? ahead / radius : 0.0f;
    // With radius 10 and ahead 5 the angle is 0.5 radians, or -0.5 when clockwise.
    if (clockwise) angle = -angle;
    const xVec3 offset{projection.x - center.x, projection.y - center.y, projection.z - center.z};
    xVec3 turned;
    xVec3RotateOnAxis(&turned, &offset, &plane.norm, angle);
    out = {center.x + turned.x, center.y + turned.y, center.z + turned.z};
}
