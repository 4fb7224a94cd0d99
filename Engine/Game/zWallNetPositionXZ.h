#pragma once
// A point kept on one wall net in the horizontal plane: it remembers its triangle, so that a move
// tests that triangle and walks to neighbours along the motion before it searches the whole net.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Schema/WallNetRecords.h"

class zWallNet;

class zWallNetPositionXZ {
public:
    /// The point on the net (which must not be null); whether it lies on it.
    bool SetupPosition(const xVec3& p, const zWallNet* net);
    /// Moves the point; whether it lies on the net afterwards. Without a net nothing moves.
    bool UpdatePosition(const xVec3& p);
    /// The same point on another net.
    bool SwitchWallNet(const zWallNet* net);
    /// Moves the point onto the net and about `margin` away from its walls; whether it is on the net.
    bool MakeValidByMovingInside(float margin);
    void SetOutOfWallNet() { curTriangleId = kWallNetNoTriangle; }
    bool IsOnWallNet() const { return curWallNet && curTriangleId != kWallNetNoTriangle; }
    /// Whether the straight XZ segment to the target stays on the net.
    bool IsInLineOfSight(const xVec3& target) const;

    xVec3 curPos{0.0f, 0.0f, 0.0f};
    const zWallNet* curWallNet = nullptr;
    int curTriangleId = kWallNetNoTriangle;

    /// A walk across the net gives up after this many triangles: a well-formed net has no more.
    static constexpr int kMaxWalkSteps = 255;
};
