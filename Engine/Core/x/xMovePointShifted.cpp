// Lanes across a move-point path: several walkers on one path keep side by side.

#include "Engine/Core/x/xMovePoint.h"

#include <cmath>

namespace {

constexpr float kShiftedMinLength = 0.00001f;
/// Directions closer than 5 degrees are blended; a sharper turn keeps the incoming one.
constexpr float kShiftedCosJoin = 0.99619f;

/// The unit vector from `from` to `to`; false when they are too close to give a direction.
bool ShiftedDirection(const xVec3& from, const xVec3& to, xVec3& dir) {
    const xVec3 d = xVec3Difference(to, from);
    const float len = d.length();
    if (len < kShiftedMinLength) return false;
    dir = xVec3Scaled(d, 1.0f / len);
    return true;
}

} // namespace

xVec3 xMovePoint::GetPosShifted(const xVec3* prevPos, const xMovePoint* prevMP, const xVec3* nextPos, const xMovePoint* nextMP,
                                float shiftPercent) const {
    const float s = 0.01f * shiftPercent * (asset ? static_cast<float>(asset->PathVariance) : 0.0f);
    if (s == 0.0f) return pos;
    if (prevMP) prevPos = &prevMP->pos;
    if (nextMP) nextPos = &nextMP->pos;
    xVec3 a{}, b{};
    const bool hasA = prevPos && ShiftedDirection(*prevPos, pos, a);
    const bool hasB = nextPos && ShiftedDirection(pos, *nextPos, b);
    xVec3 d{};
    if (hasA && hasB) {
        if (xVec3Dot(a, b) >= kShiftedCosJoin) {
            const xVec3 sum = xVec3Sum(a, b);
            const float len = sum.length();
            d = len < kShiftedMinLength ? xVec3{0, 0, 0} : xVec3Scaled(sum, 1.0f / len);
        } else {
            d = a;
        }
    } else if (hasA) {
        d = a;
    } else if (hasB) {
        d = b;
    } else {
        return pos;
    }
    return {pos.x - d.z * s, pos.y, pos.z + d.x * s};
}

float xMovePointLaneShiftPercent(uint32_t laneMax, uint32_t laneNumber) {
    if (laneMax <= 1) return 0.0f;
    return 200.0f * static_cast<float>(laneNumber % laneMax) / static_cast<float>(laneMax - 1) - 100.0f;
}
