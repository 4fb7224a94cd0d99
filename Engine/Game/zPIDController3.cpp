/*
 * Turns the gap between a current and a target vector into a correction from proportional,
 * integral and derivative terms, remembering past errors in a ring that Reset empties.
 */
#include "Engine/Game/zPIDController3.h"

void zPIDController3::Reset(float p, float i, float d) {
    *this = zPIDController3{};
    kP = p;
    kI = i;
    kD = d;
}

void zPIDController3::Update(xVec3& out, const xVec3* target, const xVec3* current, float dt) {
    const xVec3 e = xVec3Difference(*current, *target);
    out = xVec3Scaled(e, -kP);
    if (kI > 0.0f) {
        float span = dt;
        xVec3 weighted = xVec3Scaled(e, dt);
        for (int i = 0; i < kHistory; ++i) {
            span += dtArray[i];
            weighted = xVec3Sum(weighted, xVec3Scaled(errorsArray[i], dtArray[i]));
        }
        if (span > 0.00001f) out = xVec3Difference(out, xVec3Scaled(weighted, kI / span));
    }
    if (kD > 0.0f && lastPos >= 0 && dt > 0.00001f) out = xVec3Difference(out, xVec3Scaled(xVec3Difference(e, errorsArray[lastPos]), kD / dt));
    out = xVec3Sum(out, estimatedDestSpeed);
    // Moves on only after the derivative has read the previous error; from -1 the first slot is 0,
    // and 15 wraps to 0.
    lastPos = (lastPos + 1) % kHistory;
    errorsArray[lastPos] = e;
    dtArray[lastPos] = dt;
}
