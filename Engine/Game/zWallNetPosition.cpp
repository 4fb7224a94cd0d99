/*
 * Tracks a user across wall nets, trying the cheapest test first and searching through zIWallNet
 * only when the current net no longer serves. Setup discards the earlier state, while an update
 * that finds no net keeps the last net, its triangle and the last point on it. The free functions
 * fix the user type to player.
 */
#include "Engine/Game/zWallNetPosition.h"

#include "Engine/Game/zIWallNet.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zWallNet.h"

bool zWallNetPosition::SetupPosition(const xVec3& p, eWallNetUserType userType, xBase* user) {
    int triangle = kWallNetNoTriangle;
    curWallNet = zIWallNet::FindWallNet(p, userType, user, &triangle, true);
    isOnWallNet = curWallNet != nullptr;
    curTriangleID = isOnWallNet ? triangle : kWallNetNoTriangle;
    curPos = curPosOnWallNet = p;
    return isOnWallNet;
}

bool zWallNetPosition::UpdatePosition(const xVec3& p, eWallNetUserType userType, xBase* user) {
    // A net switched off since the last call fails here, which forces the full search even if the
    // user stood still.
    if (isOnWallNet && curWallNet && curWallNet->IsOn()) {
        if (p.x == curPos.x && p.y == curPos.y && p.z == curPos.z) return true;
        // Staying on the current net takes precedence, so where nets overlap the user does not hop
        // between them.
        int triangle = curWallNet->IsInTriangle(curTriangleID, p) ? curTriangleID : curWallNet->FindTriangleID(p);
        if (triangle != kWallNetNoTriangle) {
            curPos = curPosOnWallNet = p;
            curTriangleID = triangle;
            return true;
        }
    }
    int triangle = kWallNetNoTriangle;
    zWallNet* net = zIWallNet::FindWallNet(p, userType, user, &triangle, true);
    curPos = p;
    isOnWallNet = net != nullptr;
    // Without a net only curPos and the flag change, so readers must check isOnWallNet before
    // taking curWallNet as the present one.
    if (net) {
        curPosOnWallNet = p;
        curWallNet = net;
        curTriangleID = triangle;
    }
    return isOnWallNet;
}

void zWallNetSetupPlayerPosition(zWallNetPosition* position, const xVec3& point, zPlayer* owner) {
    position->SetupPosition(point, eWallNetUserType_Player, static_cast<xBase*>(owner));
}

void zWallNetUpdatePlayerPosition(zWallNetPosition* position, const xVec3& point, zPlayer* owner) {
    position->UpdatePosition(point, eWallNetUserType_Player, static_cast<xBase*>(owner));
}

bool zWallNetClosestBoundEdgeXZ(const zWallNet* net, const xVec3& point, xVec3* closest) {
    return net->FindClosestBoundEdgeIDXZ(point, closest, nullptr, nullptr, nullptr);
}
