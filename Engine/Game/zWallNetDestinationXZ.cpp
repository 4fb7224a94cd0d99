/*
 * Places a goal on one wall net and derives a second, pushed-in goal when the first is off the net
 * or crowds a wall. Setup stores the net that later updates reuse, and both finish in Settle,
 * which sets the flags telling the two goals apart.
 */
#include "Engine/Game/zWallNetDestinationXZ.h"

#include "Engine/Game/zWallNet.h"

#include <cmath>

bool zWallNetDestinationXZ::SetupPosition(const xVec3& dest, const zWallNet* net, float radius) {
    isValid = true;
    const bool reachable = wantedDestination.SetupPosition(dest, net);
    return Settle(dest, reachable, radius);
}

bool zWallNetDestinationXZ::UpdatePosition(const xVec3& dest, float radius) {
    const xVec3& at = wantedDestination.curPos;
    if (dest.x == at.x && dest.y == at.y && dest.z == at.z) return isWantedReachable;
    const bool reachable = wantedDestination.UpdatePosition(dest);
    return Settle(dest, reachable, radius);
}

bool zWallNetDestinationXZ::Settle(const xVec3& dest, bool reachable, float radius) {
    bool farEnough = false;
    xVec3 wall;
    const zWallNet* net = wantedDestination.curWallNet;
    if (reachable && net && net->FindClosestBoundEdgeIDXZ(dest, &wall, nullptr, nullptr, nullptr)) {
        const float dx = dest.x - wall.x, dz = dest.z - wall.z;
        // With a radius of 0.5, a goal 0.4 or less from the wall is moved, and the move asks for
        // 0.51.
        farEnough = std::sqrt(dx * dx + dz * dz) > kTooCloseShare * radius;
    } else if (reachable) {
        // A net without walls has no wall to be near.
        farEnough = true;
    }
    if (!reachable || !farEnough) {
        // Works on a copy, so the goal as asked stays comparable with the next update's point.
        modifiedDestination = wantedDestination;
        modifiedDestination.MakeValidByMovingInside(radius + kInsideMargin);
        isWantedModified = true;
        isWantedReachable = reachable;
    } else {
        isWantedModified = false;
        isWantedReachable = true;
    }
    return isWantedReachable;
}
