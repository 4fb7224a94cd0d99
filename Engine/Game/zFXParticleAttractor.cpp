/*
 * Adds an inverse-square pull towards one point to particle velocities; UpdateFrame must run
 * before the frame's UpdateParticle calls, which read the place and the strength times dt it sets.
 */
#include "Engine/Game/zFXParticleAttractor.h"

#include "Engine/Game/zFXParticleMotionMath.h"

namespace FX::Particles::MotionSystems {

void Attractor::Init(const Zozu::AttractorEffect& record) {
    mOffset = MotionVec3Of(record.Offset);
    mStrength = record.Strength.Get();
    mLocation = mOffset;
    mFrameStrength = 0.0f;
}

void Attractor::UpdateFrame(const xVec3& instancePos, float dt) {
    mLocation = xVec3Sum(mOffset, instancePos);
    mFrameStrength = mStrength * dt;
}

void Attractor::UpdateParticle(const xVec3& loc, xVec3& dir) const {
    MotionAddCappedInverseSquare(dir, xVec3Difference(mLocation, loc), mFrameStrength);
}

} // namespace FX::Particles::MotionSystems
