/*
 * Steers by comparing the plane's frame with the unit direction to the destination. Height gives
 * the pitch input and the horizontal side gives the yaw input. Without a framed entity only roll
 * is written, so the earlier yaw and pitch stay.
 */
#include "Engine/Game/zNPCBiplaneMoveToControl.h"

#include "Engine/Game/zCamBiplaneGlide.h"
#include "Engine/Game/zNPCEntity.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kBiplaneMoveToRadToDeg = 180.0f / 3.14159265358979f;
constexpr float kBiplaneMoveToTinySq = 1e-10f;
constexpr float kBiplaneMoveToTinyHorizontalSq = 1e-7f;

xVec3 BiplaneMoveToHorizontalUnit(const xVec3& v) {
    const float lengthSq = v.x * v.x + v.z * v.z;
    if (lengthSq < kBiplaneMoveToTinyHorizontalSq) return {v.x, 0.0f, v.z};
    const float inv = 1.0f / std::sqrt(lengthSq);
    return {v.x * inv, 0.0f, v.z * inv};
}

} // namespace

void zNPCBiplaneMoveToControl::Enter(const zNPCSteeringControl*) { TakeMovementStyle(); }

void zNPCBiplaneMoveToControl::CalculateAcc(xVec3* in, float) {
    in->z = 0.0f;
    if (!npcEntity || !npcEntity->frame) return;
    const xMat4x3& m = npcEntity->frame->mat;
    xVec3 d = xVec3Difference(curDest, m.pos);
    const float lengthSq = xVec3Dot(d, d);
    if (lengthSq >= kBiplaneMoveToTinySq) d = xVec3Scaled(d, 1.0f / std::sqrt(lengthSq));
    // The climb angle as a fraction of the maximum pitch: d.y 0.5 is 30 degrees, which gives 0.5
    // if the maximum is 60. The clamp keeps rounding from leaving the domain of asin.
    in->y = std::asin(std::clamp(d.y, -1.0f, 1.0f)) * kBiplaneMoveToRadToDeg / zCamBiplaneGlide::GetMaxPitch();
    const xVec3 r = BiplaneMoveToHorizontalUnit(m.right);
    const xVec3 g = BiplaneMoveToHorizontalUnit(d);
    const float s = r.x * g.x + r.z * g.z;
    const float f = m.at.x * d.x + m.at.z * d.z;
    // The sine s is 0.5 both 30 and 150 degrees to the right, so a destination behind gets full
    // yaw instead; dead astern, s is 0 and the choice falls to -1.
    in->x = f >= 0.0f ? s : (s > 0.0f ? 1.0f : -1.0f);
}
