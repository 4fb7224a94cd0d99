/*
 * Splits vectors into direction and magnitude, finds an ellipsoid's limit along a direction and
 * sums terms against a budget.
 */
#include "Engine/Game/zNPCSteeringVec.h"

#include <cmath>

namespace {
constexpr float kSteeringVecEpsilon = 0.00001f;
}

void zNPCSteeringVec::Set(const xVec3& v) {
    mag = std::sqrt(xVec3Dot(v, v));
    dir = mag > 0.0f ? xVec3Scaled(v, 1.0f / mag) : xVec3{0.0f, 0.0f, 0.0f};
}

float zNPCSteeringVecLimiter::Get(const xVec3* dir, const xMat3x3* rot) const {
    if (isSphere) return limitV.x;
    const float a = limitV.x, b = limitV.y, c = limitV.z;
    const float lx = xVec3Dot(rot->right, *dir);
    const float ly = xVec3Dot(rot->up, *dir);
    const float lz = xVec3Dot(rot->at, *dir);
    // Solves the ellipsoid equation for the radius along dir: half axes 4, 2 and 1 with dir along
    // right give 8 / 2 = 4.
    const float denominator = std::sqrt(lx * lx * b * b * c * c + ly * ly * a * a * c * c + lz * lz * a * a * b * b);
    return denominator > 0.0f ? a * b * c / denominator : 0.0f;
}

bool zNPCSteeringAccumulator::Accumulate(float max, const zNPCSteeringVec* v) {
    if (curAccumulatedMag + kSteeringVecEpsilon > max) return true;
    if (v->mag < kSteeringVecEpsilon) return false;
    // The budget counts magnitudes, not the length of the sum, so opposing terms both spend it.
    // With max 10 and 8 spent, a term of 5 adds 2.
    if (curAccumulatedMag + v->mag >= max) {
        curAccumulatedVec = xVec3Sum(curAccumulatedVec, xVec3Scaled(v->dir, max - curAccumulatedMag));
        curAccumulatedMag = max;
        return true;
    }
    curAccumulatedVec = xVec3Sum(curAccumulatedVec, xVec3Scaled(v->dir, v->mag));
    curAccumulatedMag += v->mag;
    return false;
}
