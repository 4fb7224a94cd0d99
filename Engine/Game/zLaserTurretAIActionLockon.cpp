/*
 * Picks a target and swings the gun onto it over several frames. Begin scans the players, writes
 * the choice to the blackboard and sets the spring to the gun's present direction; each Update
 * reads the choice back, checks range and limits again and turns the frame matrix one step. Angles
 * are compared through their cosines, so a larger angle means a smaller value. End pairs the stop
 * event with the start event through hasSentStartTurningEvent.
 */
#include "Engine/Game/zLaserTurretAIActionLockon.h"

#include "Engine/Core/x/xMat.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zLaserTurret.h"
#include "Engine/Game/zLaserTurretTarget.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Schema/HazardRecords.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kLockonPi = 3.14159265358979f;
/// Below this squared length a vector has no direction to normalise to.
constexpr float kLockonTiny2 = 1e-10f;

xVec3 LockonUnit(const xVec3& v) { return xVec3UnitOrSelf(v); }

/// v expressed in the frame of the rows of `r` (each row divided by its squared length).
xVec3 LockonInRestFrame(const xMat3x3& r, const xVec3& v) {
    // Dividing by the squared length cancels the row's scale: for a row of length 2 and v three
    // times that row, 12 / 4 gives 3.
    auto along = [&](const xVec3& row) {
        const float l2 = xVec3Dot(row, row);
        return l2 > 0.0f ? xVec3Dot(v, row) / l2 : 0.0f;
    };
    return {along(r.right), along(r.up), along(r.at)};
}

} // namespace

bool zLaserTurretAligned(const xMat4x3& m, const xVec3& d, float targetRadius) {
    const float d2 = xVec3Dot(d, d);
    // With no direction to the target there is nothing to turn toward.
    if (d2 < kLockonTiny2) return true;
    const float length = std::sqrt(d2);
    // Rounding may carry the cosine of a gun pointing straight at the target past 1.
    const float cosine = std::clamp(xVec3Dot(d, m.at) / length, -1.0f, 1.0f);
    // The right side is half the angle the target sphere fills: a radius of 1 at distance 2 allows
    // the gun to be 30 degrees off.
    return std::acos(cosine) < std::asin(targetRadius / length);
}

bool zLaserTurretAIActionLockon::isInsideRotationBoundary(const xVec3& dir) const {
    const float hRange = turret->turretAsset->HRotationRange.Get();
    const float vUpper = turret->vUpperAngle, vLower = turret->vLowerAngle;
    const xVec3 l = LockonInRestFrame(turret->MatAfterDriven, dir);
    const xVec3 h = LockonUnit({l.x, 0.0f, l.z});
    // HRotationRange is the whole arc, so half of it counts to either side: 90 allows 45 degrees
    // left or right of the rest direction.
    if (h.z < std::cos(kLockonPi * hRange / 360.0f)) return false;
    const xVec3 p = LockonUnit(l);
    // Cosine of the elevation, which is the same above and below the horizon; the sign of p.y
    // tells the two apart.
    const float c = xVec3Dot(p, h);
    const float cU = std::cos(kLockonPi * vUpper / 180.0f);
    const float cL = std::cos(kLockonPi * vLower / 180.0f);
    const bool above = p.y >= 0.0f;
    // A negative upper limit keeps the gun below the horizon. With vUpper at -10, a target 5
    // degrees down has a cosine of 0.996, above cU's 0.985, and is rejected. A lower limit of 0 or
    // more mirrors this.
    if (vUpper >= 0.0f) {
        if (above && c < cU) return false;
    } else if (above || c > cU) {
        return false;
    }
    if (vLower < 0.0f) {
        if (!above && c < cL) return false;
    } else if (!above || c > cL) {
        return false;
    }
    return true;
}

void zLaserTurretAIActionLockon::Begin() {
    hasSentStartTurningEvent = false;
    if (!turret) return;
    const xMat4x3& m = turret->CurrentMatrix();
    rotSpring.mResponse = turret->turretAsset->RotationSpeed.Get();
    rotSpring.Snap(m.at);
    const float radius = turret->turretAsset->EyesightRadius.Get();
    const float targetRadius = turret->turretAsset->TargetRadius.Get();
    const int owner = turret->Owner();
    zPlayer* best = nullptr;
    // Starting at the squared sight radius lets one comparison both enforce the range and keep the
    // nearest; on a tie the first player visited stays.
    float bestD2 = radius * radius;
    globals.players.ForEach([&](zPlayer* player) {
        // Owner is the player's index plus one, so the turret never picks its own owner.
        if (player->playerIndex + 1 == owner) return;
        const xVec3 d = xVec3Difference(zLaserTurretTargetPosition(*player), m.pos);
        const float d2 = xVec3Dot(d, d);
        if (d2 < bestD2 && (zLaserTurretAligned(m, d, targetRadius) || isInsideRotationBoundary(d))) {
            best = player;
            bestD2 = d2;
        }
    });
    // Written even when null, so an earlier target is dropped and Update fails.
    turret->LaserTurretAI.blackboard.Write<zPlayer*>(TURRET_LOCKON_PLAYER, best);
}

eTaskState zLaserTurretAIActionLockon::Update(float dt) {
    if (!turret) return eTaskState_Fail;
    zPlayer* player = zLaserTurretLockedPlayer(*turret);
    if (!player) return eTaskState_Fail;
    const float radius = turret->turretAsset->EyesightRadius.Get();
    const float targetRadius = turret->turretAsset->TargetRadius.Get();
    const xVec3 d = xVec3Difference(zLaserTurretTargetPosition(*player), turret->CurrentPosition());
    if (xVec3Dot(d, d) > radius * radius) return eTaskState_Fail;
    // Tested before the limits, as in Begin: a gun already on target completes even where it would
    // not be allowed to turn.
    if (zLaserTurretAligned(turret->CurrentMatrix(), d, targetRadius)) return eTaskState_Complete;
    if (!isInsideRotationBoundary(d)) return eTaskState_Fail;
    if (!turret->frame) return eTaskState_Fail;

    rotSpring.mGoal = LockonUnit(d);
    rotSpring.Update(dt);
    const xVec3 f = LockonUnit(rotSpring.mCurrent);
    const xMat3x3& rest = turret->MatAfterDriven;
    // The look matrix is built in the rest frame and then multiplied by it, so the gun turns
    // relative to its mount.
    const xVec3 local = LockonInRestFrame(rest, xVec3Scaled(f, -1.0f));
    xMat3x3 look{};
    xMat3x3LookVec(&look, &local);
    xMat4x3& mat = turret->frame->mat;
    const xVec3 keep = mat.pos;
    xMat3x3Mul(&mat, &look, &rest);
    mat.pos = keep;

    if (zLaserTurretAligned(mat, d, targetRadius)) return eTaskState_Complete;
    // Sent once per Begin. A turn that finishes in its first step has returned above, so it sends
    // neither start nor stop.
    if (!hasSentStartTurningEvent) {
        hasSentStartTurningEvent = true;
        zEntEvent(turret, 0, turret, zLaserTurret::kEventTurningStarted, nullptr, FE_NO);
    }
    return eTaskState_Running;
}

void zLaserTurretAIActionLockon::End() {
    if (turret && hasSentStartTurningEvent) zEntEvent(turret, 0, turret, zLaserTurret::kEventTurningStopped, nullptr, FE_NO);
}
