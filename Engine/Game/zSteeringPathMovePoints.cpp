/*
 * Steers along a network of move points one leg at a time, passing each query to the line or
 * spline path that currPath selects. Only the look-ahead query advances the route, so it must be
 * called regularly; without a current move point, points come back unchanged.
 */
#include "Engine/Game/zSteeringPathMovePoints.h"

#include "Engine/Core/x/xMovePoint.h"

#include <cmath>

float zSteeringPathMovePoints::GetProjectionOnPath(xVec3& out, const xVec3& p) const {
    if (!currMP) {
        out = p;
        return 0.0f;
    }
    return currPath->GetProjectionOnPath(out, p);
}

void zSteeringPathMovePoints::GetUpVecAtPoint(xVec3& out, const xVec3& p) const {
    if (!currMP) {
        out = {0.0f, 1.0f, 0.0f};
        return;
    }
    currPath->GetUpVecAtPoint(out, p);
}

void zSteeringPathMovePoints::GetFuturePointOnPath(xVec3& out, const xVec3& p, float ahead) {
    if (!currMP) {
        out = p;
        return;
    }
    currPath->GetFuturePointOnPath(out, p, ahead);
    const float dx = out.x - currMP->pos.x, dz = out.z - currMP->pos.z;
    // Arrival ignores height and compares squared distances, so arriveTol2 must hold the squared
    // tolerance.
    if (dx * dx + dz * dz > arriveTol2) return;
    xMovePoint* next = nullptr;
    currMP->GetRandomChildren(&next, nullptr, nullptr);
    if (!next) return;
    prevMP = currMP;
    currMP = next;
    // The point already in out belongs to the old leg; the new one counts from the next query.
    StartLeg();
}

void zSteeringPathMovePoints::StartLeg() {
    if (currMP->spl) {
        splinePath.spline = currMP->spl;
        // The spline's control points are not stops of their own: on to the leg's end point.
        for (int step = 0; step < kMaxSplineSteps; ++step) {
            if (currMP->numChildren == 0 || !currMP->children[0]) break;
            currMP = currMP->children[0];
            // A bezIndex of 0 marks the leg's end point, which becomes currMP.
            if (currMP->bezIndex == 0) break;
        }
        currPath = &splinePath;
        return;
    }
    xRay3& line = linePath.line;
    line.origin = prevMP->pos;
    xVec3 d{currMP->pos.x - prevMP->pos.x, currMP->pos.y - prevMP->pos.y, currMP->pos.z - prevMP->pos.z};
    const float lengthSq = d.x * d.x + d.y * d.y + d.z * d.z;
    const float length = std::sqrt(lengthSq);
    // Coincident points skip the division.
    if (lengthSq >= 1e-10f) d = {d.x / length, d.y / length, d.z / length};
    line.dir = d;
    line.min_t = 0.0f;
    line.max_t = length;
    currPath = &linePath;
}
