#pragma once
// A circle swept along a straight line in the horizontal plane, shortened by each contact it finds.
// Its 2-D vectors hold (x, z).

#include "Engine/Core/x/xVec3.h"

struct zSweptCircle {
    /// Sets the sweep from `start` along `dir` for `dist` times |dir| (XZ parts); a direction
    /// shorter than 0.00001 gives a sweep of length 0 along (0, 1).
    void PrepareXZ(const xVec3& start, float radius, const xVec3& dir, float dist);
    /// Records a contact with the point when the circle meets it before `curDist`.
    bool SweptCircleToPoint(const xVec2& point);
    /// The sweep's current end shortened to `distance` along it, with the contact there.
    void ContactAt(float distance, const xVec2& point);

    xVec2 start{};
    float radius = 0.0f;
    float dist = 0.0f;
    xVec2 dir{};
    xVec2 end{};
    xVec2 left{};
    float curDist = 0.0f;
    xVec2 curEnd{};
    bool hitSomething = false;
    xVec2 contactPoint{};
};
