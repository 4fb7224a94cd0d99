#pragma once
// An attractor: a point near its instance that pulls every particle of the instance with an
// inverse-square force, capped within one unit.

#include "Engine/Core/x/xVec3.h"

namespace Zozu {
struct AttractorEffect;
}

namespace FX::Particles::MotionSystems {

class Attractor {
public:
    /// Offset and strength from the record.
    void Init(const Zozu::AttractorEffect& record);
    /// The frame's place (offset + instance position, the offset not rotated) and frame strength.
    void UpdateFrame(const xVec3& instancePos, float dt);
    /// Pulls the particle's velocity towards the attractor.
    void UpdateParticle(const xVec3& loc, xVec3& dir) const;

    xVec3 mLocation{};
    xVec3 mOffset{};
    float mStrength = 0.0f;
    float mFrameStrength = 0.0f;
};

} // namespace FX::Particles::MotionSystems
