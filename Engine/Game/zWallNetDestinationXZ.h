#pragma once
// A goal point on a wall net: the goal as asked and, when it lies off the net or too near a wall,
// the goal moved inside with a margin, which is the one to steer to.

#include "Engine/Game/zWallNetPositionXZ.h"

class zWallNetDestinationXZ {
public:
    /// A destination closer to a wall than this share of the radius is moved inside.
    static constexpr float kTooCloseShare = 0.8f;
    /// What the move inside keeps beyond the radius.
    static constexpr float kInsideMargin = 0.01f;

    /// The goal on the net; whether the goal as asked lies on it.
    bool SetupPosition(const xVec3& dest, const zWallNet* net, float radius);
    /// A new goal on the same net; the same point answers as before without a test.
    bool UpdatePosition(const xVec3& dest, float radius);

    zWallNetPositionXZ wantedDestination;
    zWallNetPositionXZ modifiedDestination;
    bool isWantedModified = false;
    bool isWantedReachable = false;
    bool isValid = false;

private:
    bool Settle(const xVec3& dest, bool reachable, float radius);
};
