/*
 * Flies a half loop by setting pitch goals beyond vertical, then settles on the final direction.
 * Each call first tests for the end, then for the nose passing vertical, and then writes the input
 * for the current phase. It reads the steering's pitch and roll and, at the end of a roll-out,
 * rewrites them directly. The y of each two-part vector holds world z.
 */
#include "Engine/Game/zNPCBiplaneSpecialControl.h"

#include "Engine/Game/zCamBiplaneGlide.h"
#include "Engine/Game/zNPCBiplaneSteering.h"
#include "Engine/Game/zNPCEntity.h"

#include <cmath>

namespace {

constexpr float kBiplaneSpecialTiny = 0.00001f;
// The manoeuvre cannot end before this many seconds of its finishing move.
constexpr float kBiplaneSpecialMinFinish = 4.0f;
constexpr float kBiplaneSpecialPi = 3.14159265358979f;

} // namespace

void zNPCBiplaneSpecialControl::Enter(const zNPCSteeringControl*) {
    TakeMovementStyle();
    yawDir = 0.0f;
    finished = rollOut = finishingMove = false;
    // These ratios stand for 90 degrees in the steering's units: with a maximum pitch of 60 the
    // pitch ratio is 1.5. The timer needs no reset here, as it is zeroed when the finishing move
    // starts.
    maxPitchRatio = 90.0f / zCamBiplaneGlide::GetMaxPitch();
    maxRollRatio = 90.0f / zCamBiplaneGlide::GetMaxRoll();
}

void zNPCBiplaneSpecialControl::CalculateAcc(xVec3* in, float dt) {
    in->z = 0.0f;
    auto* flight = static_cast<zNPCBiplaneSteering*>(steering);
    if (!flight || !npcEntity || !npcEntity->frame) return;
    const xMat4x3& m = npcEntity->frame->mat;
    float& P = flight->pitch;
    float& Q = flight->roll;
    if (finishingMove && chaseTime > kBiplaneSpecialMinFinish && zCamBiplaneGlide::StoppingRange(0.0f, m.at.y) && std::fabs(yawDir) <= kBiplaneSpecialTiny) {
        if (rollOut) {
            // Re-expresses the same attitude with the nose short of vertical. With a ratio of 1.5,
            // a pitch of 2.9 (174 degrees) becomes 0.1 (6 degrees). Roll shifts by 180 degrees and
            // the heading by pi to match; changing only one of the three would make the plane
            // jump.
            P = (P >= 0.0f ? 1.0f : -1.0f) * (2.0f * maxPitchRatio - std::fabs(P));
            Q += maxRollRatio * (Q >= 0.0f ? -2.0f : 2.0f);
            flight->yawModifier = kBiplaneSpecialPi;
        }
        finished = true;
    }
    if (!finishingMove && std::fabs(P) > maxPitchRatio) {
        finishingMove = true;
        chaseTime = 0.0f;
        // The tilt of the plane's up vector against the final direction picks between rolling out
        // and pitching back to level; a dive reverses the test.
        rollOut = (m.up.x * finalDirection.x + m.up.z * finalDirection.y) > 0.0f;
        if (!chaseUp) rollOut = !rollOut;
        yawDir = rollOut ? zCamBiplaneGlide::GetYawDir(m.right, {-finalDirection.x, -finalDirection.y})
                         : zCamBiplaneGlide::GetYawDir(m.right, finalDirection);
    }
    if (finishingMove) {
        chaseTime += dt;
        if (rollOut) {
            // Twice the ratio is 180 degrees, so the goals are a completed half loop and a half
            // roll.
            in->y = maxPitchRatio * (chaseUp ? 2.0f : -2.0f);
            in->z = 2.0f * maxRollRatio;
        } else {
            in->y = 0.0f;
        }
        const float ahead = m.at.x * finalDirection.x + m.at.z * finalDirection.y;
        const float at = zCamBiplaneGlide::GetYawDirAt(m.at, finalDirection);
        // A yaw direction of 0 has nothing to divide: the signs are compared instead.
        const bool sameSide = at != 0.0f && std::fabs(yawDir / at - 1.0f) <= kBiplaneSpecialTiny;
        // Yaw is held until its direction changes, which means the nose has crossed the final
        // direction. Clearing yawDir then stops the turn and meets one of the conditions for
        // finishing.
        if (yawDir != 0.0f && ahead > 0.0f && sameSide)
            in->x = yawDir;
        else if (ahead > 0.0f) {
            in->x = 0.0f;
            yawDir = 0.0f;
        }
        return;
    }
    // The goal lies at 180 degrees so that the pitch passes 90 and sets off the finishing move.
    in->y = maxPitchRatio * (chaseUp ? 2.0f : -2.0f);
    in->x = zCamBiplaneGlide::GetYawDir(m.right, {weaponPos.x - m.pos.x, weaponPos.y - m.pos.z});
}
