/*
 * Follows a straight segment by measuring how far a point lies along its direction; the clamped
 * fraction gives the projection and tells the look-ahead step how much is left.
 */
#include "Engine/Game/zSteeringPathLine.h"

#include <algorithm>

float zSteeringPathLine::GetProjectionOnPath(xVec3& out, const xVec3& p) const {
    // A segment without length would divide by zero: it is a single point.
    if (line.max_t <= 0.0f) {
        out = line.origin;
        return 0.0f;
    }
    const float along = (p.x - line.origin.x) * line.dir.x + (p.y - line.origin.y) * line.dir.y + (p.z - line.origin.z) * line.dir.z;
    // With max_t 10, a point 12 along gives 1 and one 3 behind the origin gives 0.
    const float t = std::clamp(along / line.max_t, 0.0f, 1.0f);
    const float s = t * line.max_t;
    out = {line.origin.x + line.dir.x * s, line.origin.y + line.dir.y * s, line.origin.z + line.dir.z * s};
    return t;
}

void zSteeringPathLine::GetFuturePointOnPath(xVec3& out, const xVec3& p, float ahead) {
    xVec3 projection;
    const float t = GetProjectionOnPath(projection, p);
    // With max_t 10, t 0.8 and ahead 3 the sum is 1.1, so the end is returned. Testing max_t first
    // avoids dividing by zero.
    if (line.max_t <= 0.0f || t + ahead / line.max_t >= 1.0f) {
        out = {line.origin.x + line.dir.x * line.max_t, line.origin.y + line.dir.y * line.max_t, line.origin.z + line.dir.z * line.max_t};
        return;
    }
    out = {projection.x + line.dir.x * ahead, projection.y + line.dir.y * ahead, projection.z + line.dir.z * ahead};
}

void zSteeringPathLine::GetUpVecAtPoint(xVec3& out, const xVec3&) const { out = zSteeringPathUpAlong(line.dir); }
