#pragma once
// A vortex: an axis through a point near its instance around which particles are swirled, with a
// force falling off with the square of their distance from the axis, capped within one unit.

#include "Engine/Core/x/xVec3.h"

struct xMat3x3;

namespace Zozu {
struct VortexEffect;
}

namespace FX::Particles::MotionSystems {

class Vortex {
public:
    /// Offset, strength, space and axis from the record (a zero axis swirls nothing).
    void Init(const Zozu::VortexEffect& record);
    /// The frame's place, axis (rotated by `rotation` unless in world space) and frame strength.
    void UpdateFrame(const xVec3& instancePos, const xMat3x3& rotation, float dt);
    /// Pushes the particle's velocity along the swirl tangent at its position.
    void UpdateParticle(const xVec3& loc, xVec3& dir) const;

    xVec3 mLocation{};
    xVec3 mOffset{};
    xVec3 mDirection{};
    xVec3 mOriginalDirection{};
    float mStrength = 0.0f;
    float mFrameStrength = 0.0f;
    bool mWorldSpace = false;
};

} // namespace FX::Particles::MotionSystems
