#include "Engine/Core/x/xSpringy.h"

#include "Engine/Core/x/xMath.h"

#include <cmath>

namespace {

// One step of the spring over the gap d to the goal: returns the new gap (goal - current) and sets
// the new velocity.
float SpringyStep(xSpringyF32& s, float d, float dt) {
    if (std::fabs(s.mVelocity) > s.mVelocitySaveMax) s.mVelocitySaveMax = std::fabs(s.mVelocity);
    if (s.mVelocityMax != 0.0f) s.mVelocity = std::fmax(-s.mVelocityMax, std::fmin(s.mVelocity, s.mVelocityMax));
    const float k = s.mResponse;
    const float e = std::exp(-k * dt);
    const float c = s.mVelocity + k * d;
    const float b = c * dt + d;
    s.mVelocity = c * e - k * e * b;
    return e * b;
}

} // namespace

void xSpringyF32::Update(float dt) { mCurrent = mGoal - SpringyStep(*this, mGoal - mCurrent, dt); }

void xSpringyAngle::Update(float dt) { mCurrent = xAngleClampFast(mGoal - SpringyStep(*this, xDangleClamp(mGoal - mCurrent), dt)); }
