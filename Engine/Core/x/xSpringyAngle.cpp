/*
 * Steps an angle towards its goal with the exact solution of a critically damped spring, applied
 * to the shortest signed gap between the two.
 */
#include "Engine/Core/x/xSpringyAngle.h"

#include "Engine/Core/x/xMath.h"

#include <cmath>

namespace {

// Into [-pi, pi): the short way from one heading to another.
float SpringyAngleShortWay(float d) {
    d = std::fmod(d + kPi, kTwoPi);
    if (d < 0.0f) d += kTwoPi;
    return d - kPi;
}

} // namespace

void xSpringyAngle::Update(float dt) {
    const float d = SpringyAngleShortWay(mGoal - mCurrent);
    if (std::fabs(mVelocity) > mVelocitySaveMax) mVelocitySaveMax = std::fabs(mVelocity);
    if (mVelocityMax != 0.0f) mVelocity = std::fmax(-mVelocityMax, std::fmin(mVelocity, mVelocityMax));
    const float k = mResponse;
    const float c = mVelocity + k * d;
    const float e = std::exp(-k * dt);
    const float d1 = e * (d + c * dt);
    float current = std::fmod(mGoal - d1, kTwoPi);
    if (current < 0.0f) current += kTwoPi;
    // Adding a full turn to a tiny negative angle can round to exactly 2pi, which lies outside the
    // range.
    mCurrent = current < kTwoPi ? current : 0.0f;
    mVelocity = c * e - k * d1;
}
