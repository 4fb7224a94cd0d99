#pragma once
// Small vector steps the particle motion systems share.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Schema/ParticleMotionRecords.h"

namespace FX::Particles::MotionSystems {

/// Squared lengths are floored at this before a reciprocal square root.
constexpr float kMotionLengthSqFloor = 1e-24f;

inline xVec3 MotionVec3Of(const Zozu::MotionVec3& v) { return {v.x.Get(), v.y.Get(), v.z.Get()}; }

/// dir += (d / |d|) * strength / max(1, |d|^2): a pull along d, capped within one unit.
void MotionAddCappedInverseSquare(xVec3& dir, const xVec3& d, float strength);

} // namespace FX::Particles::MotionSystems
