/*
 * Follows a point over a single wall net in the horizontal plane. Moves walk from triangle to
 * neighbouring triangle along the straight path, and a search of the whole net is the fallback.
 * The line-of-sight test uses the same walk without that fallback, so a wall ends it.
 * MakeValidByMovingInside builds on the update to bring a point off the net, or near a wall,
 * inside by a margin.
 */
#include "Engine/Game/zWallNetPositionXZ.h"

#include "Engine/Game/zWallNet.h"

#include <cmath>

namespace {

float DistanceXZ(const xVec3& a, const xVec3& b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z)); }

bool SamePoint(const xVec3& a, const xVec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Where the target lies after the walk from `from` in triangle `t`; 255 when the walk meets a wall,
// finds no crossing or runs past the step guard.
int WalkTo(const zWallNet* net, int t, const xVec3& from, const xVec3& to) {
    // The step limit guarantees an end even if the crossings lead round in a circle.
    for (int step = 0; step < zWallNetPositionXZ::kMaxWalkSteps; ++step) {
        t = net->GetConnectedTriangleIDOnPathXZ(t, from, to);
        if (t == kWallNetNoTriangle || net->IsInTriangleXZ(t, to)) return t;
    }
    return kWallNetNoTriangle;
}

} // namespace

bool zWallNetPositionXZ::SetupPosition(const xVec3& p, const zWallNet* net) {
    curPos = p;
    curWallNet = net;
    curTriangleId = net->FindTriangleIDXZ(p);
    return IsOnWallNet();
}

bool zWallNetPositionXZ::UpdatePosition(const xVec3& p) {
    if (!curWallNet) return false;
    if (SamePoint(p, curPos)) return true;
    if (!IsOnWallNet()) {
        curPos = p;
        curTriangleId = curWallNet->FindTriangleIDXZ(p);
        return IsOnWallNet();
    }
    if (curWallNet->IsInTriangleXZ(curTriangleId, p)) {
        curPos = p;
        return true;
    }
    // The walk starts from the old position, so curPos may only be overwritten afterwards.
    const int t = WalkTo(curWallNet, curTriangleId, curPos, p);
    curPos = p;
    // A blocked walk does not reject the move: the point may still lie on the net beyond the wall.
    curTriangleId = t != kWallNetNoTriangle ? t : curWallNet->FindTriangleIDXZ(p);
    return IsOnWallNet();
}

bool zWallNetPositionXZ::SwitchWallNet(const zWallNet* net) {
    curWallNet = net;
    curTriangleId = net ? net->FindTriangleIDXZ(curPos) : kWallNetNoTriangle;
    return IsOnWallNet();
}

bool zWallNetPositionXZ::IsInLineOfSight(const xVec3& target) const {
    if (!IsOnWallNet()) return false;
    if (curWallNet->IsInTriangleXZ(curTriangleId, target)) return true;
    return WalkTo(curWallNet, curTriangleId, curPos, target) != kWallNetNoTriangle;
}

bool zWallNetPositionXZ::MakeValidByMovingInside(float margin) {
    if (!curWallNet) return false;
    xVec3 q, n;
    if (!curWallNet->FindClosestBoundEdgeIDXZ(curPos, &q, &n, nullptr, nullptr)) return IsOnWallNet();
    const float y = curPos.y;
    // The wall point comes back with y 0, so the caller's height is put back.
    curPos = {q.x, y, q.z};
    curTriangleId = curWallNet->FindTriangleIDXZ(curPos);
    if (margin <= 0.0f) return IsOnWallNet();
    xVec3 target{q.x + n.x * margin, y, q.z + n.z * margin};
    UpdatePosition(target);
    // Runs along the first wall, so sliding on it leaves the distance to that wall's line
    // unchanged.
    const xVec3 tangent{-n.z, 0.0f, n.x};
    xVec3 q2, n2;
    if (!curWallNet->FindClosestBoundEdgeIDXZ(curPos, &q2, &n2, nullptr, nullptr)) return IsOnWallNet();
    const float d = DistanceXZ(target, q2);
    // The distance gained from the second wall per unit of slide; its sign picks the direction.
    const float across = n2.x * tangent.x + n2.z * tangent.z;
    // A second wall parallel to the slide gives no way along the first: the position stays.
    if (across == 0.0f) return IsOnWallNet();
    if (!IsOnWallNet()) {
        // Off the net, d is how far the target overshot the second wall, so the slide makes up d
        // as well as the margin.
        const float slide = (margin + d) / across;
        UpdatePosition({target.x + tangent.x * slide, y, target.z + tangent.z * slide});
    } else if (d < 0.8f * margin) {
        // With margin 1, d 0.5 and across -0.5 the slide is -1, which adds the missing 0.5 of
        // distance.
        const float slide = (margin - d) / across;
        UpdatePosition({target.x + tangent.x * slide, y, target.z + tangent.z * slide});
    }
    return IsOnWallNet();
}
