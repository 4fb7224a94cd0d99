/*
 * Swirls particles around an axis. Init copies the record, UpdateFrame fixes the place, axis and
 * strength times dt for one frame, and UpdateParticle reads those three to change a particle's
 * velocity. UpdateFrame therefore has to run before a frame's particles do; until it has,
 * mFrameStrength is 0.
 */
#include "Engine/Game/zFXParticleVortex.h"

#include "Engine/Core/x/xMat.h"
#include "Engine/Game/zFXParticleMotionMath.h"

namespace FX::Particles::MotionSystems {

void Vortex::Init(const Zozu::VortexEffect& record) {
    mOffset = MotionVec3Of(record.Offset);
    mStrength = record.Strength.Get();
    mWorldSpace = record.WorldSpace != 0;
    mOriginalDirection = MotionVec3Of(record.Direction);
    // A zero axis stays zero: its tangent is zero and the swirl adds nothing.
    mDirection = mOriginalDirection;
    mDirection.NormalizeSafe();
    mLocation = mOffset;
    mFrameStrength = 0.0f;
}

void Vortex::UpdateFrame(const xVec3& instancePos, const xMat3x3& rotation, float dt) {
    mLocation = xVec3Sum(mOffset, instancePos);
    if (!mWorldSpace) {
        // Starting from the unrotated axis keeps rotations from piling up over frames; an axis of
        // (0, 1, 0) becomes rotation.up.
        const xVec3& o = mOriginalDirection;
        mDirection = {o.x * rotation.right.x + o.y * rotation.up.x + o.z * rotation.at.x,
                      o.x * rotation.right.y + o.y * rotation.up.y + o.z * rotation.at.y,
                      o.x * rotation.right.z + o.y * rotation.up.z + o.z * rotation.at.z};
    }
    mFrameStrength = mStrength * dt;
}

void Vortex::UpdateParticle(const xVec3& loc, xVec3& dir) const {
    xVec3 tangent;
    tangent.cross(mDirection, xVec3Difference(loc, mLocation));
    MotionAddCappedInverseSquare(dir, tangent, mFrameStrength);
}

} // namespace FX::Particles::MotionSystems
