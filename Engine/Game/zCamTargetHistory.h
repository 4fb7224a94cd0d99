#pragma once
// A trail of breadcrumbs along a camera target's path: a point is kept where the path turns, where
// the straight line back to the previous breadcrumb is blocked, or after a long stretch.

#include "Engine/Core/x/xVec3.h"

struct zCamTargetHistory {
    static constexpr int kRing = 32;

    /// Points of the trail, counting `lastKnownLoc`; at most 33.
    int indexCount = 0;
    /// Ring index of the newest stored point.
    int lastIndex = 0;
    /// The newest point, not stored yet.
    xVec3 lastKnownLoc{};
    xVec3 locations[kRing]{};
    /// Cosine of the turn angle beyond which a point is stored.
    float cosangle = 1.0f;

    /// The trail starts again with one point.
    void restart(const xVec3& loc);
    /// Point k, 0 down to -(indexCount - 1): 0 is `lastKnownLoc`, the others come from the ring.
    const xVec3& point(int k) const;
    /// Takes the target's newest point, storing the one before it where the path needs it.
    void add(const xVec3& loc);

private:
    void store();
};
