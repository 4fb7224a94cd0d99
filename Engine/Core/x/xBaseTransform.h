#pragma once
// The emitter frame an effect instance works from, with the velocity it may inherit from what drives it.

#include "Engine/Core/x/xMat.h"

/// An effect instance's frame; `dPos` (null when none) is the driver's velocity, taken at `dPosScale`.
struct xBaseTransform {
    xMat4x3 transform;
    const xVec3* dPos;
    float dPosScale;
};
