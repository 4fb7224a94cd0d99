#pragma once
// Steering values: a direction with a magnitude, the direction-dependent acceleration limit, the
// budgeted sum of steering terms and a destination given by pointer.

#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xVec3.h"

#include <cstdint>

/// A unit direction and a magnitude.
struct zNPCSteeringVec {
    xVec3 dir{0.0f, 0.0f, 0.0f};
    float mag = 0.0f;

    /// Splits v; a zero v keeps magnitude 0 and the direction (0, 0, 0).
    void Set(const xVec3& v);
};

/// The largest acceleration allowed per direction: a sphere, or an ellipsoid in the body's frame.
struct zNPCSteeringVecLimiter {
    xVec3 limitV{1.0f, 1.0f, 1.0f};
    int32_t isSphere = 1;

    /// The limit along the unit `dir` for a body rotated by `rot`.
    float Get(const xVec3* dir, const xMat3x3* rot) const;
};

/// Steering terms summed in priority order until an acceleration budget is spent.
struct zNPCSteeringAccumulator {
    xVec3 curAccumulatedVec{0.0f, 0.0f, 0.0f};
    float curAccumulatedMag = 0.0f;

    void Reset() { *this = zNPCSteeringAccumulator{}; }
    /// Adds what of v fits into `max`; true when the budget is spent.
    bool Accumulate(float max, const zNPCSteeringVec* v);
};

/// A point read live through `pDest`; `dest` is storage a behaviour may point it at.
struct zNPCSteeringDest {
    xVec3 dest{0.0f, 0.0f, 0.0f};
    xVec3* pDest = nullptr;
};
