/*
 * Drives the view from a character's eye. Each frame the matrix is rebuilt from the character's
 * frame, moved to the eye with a head bob, then pitched by an angle that the sticks build up, and
 * the result is passed to the aim target. The field of view sets the turn speed, which scales both
 * the pitching and the bob. Starting hides the owner in this camera's viewport and stopping shows
 * it again everywhere, so the two calls belong in pairs.
 */
#include "Engine/Game/zCamFirstPerson.h"

#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerInput.h"
#include "Engine/Game/zTarget.h"

#include <algorithm>
#include <cmath>

namespace {

// The pitch limit is a quarter turn's half, with the factor 3.14 in place of pi.
constexpr float kFirstPersonMaxYAngle = 90.0f;
constexpr float kFirstPersonMaxYAngleRad = 3.14f * kFirstPersonMaxYAngle / 360.0f;
constexpr float kFirstPersonBobAcceleration = 7.0f;
constexpr float kFirstPersonBobAmplitude = 0.03f;
constexpr float kFirstPersonAngleStepReturn = 2.0f;
constexpr float kFirstPersonZoomThreshold = 0.0f;
constexpr uint8_t kFirstPersonPriority = 0x81;

// The first stick's y is negated and the second's is not, so equal deflections cancel and opposite
// ones add up, limited to one full deflection. A null pad counts as centred.
float FirstPersonStickPitch(zPlayerInput* pad) {
    if (!pad) return 0.0f;
    const float v = -pad->GetStickOffset(0, zPlayerInputNS::PADTYPE_GAME).y + pad->GetStickOffset(1, zPlayerInputNS::PADTYPE_GAME).y;
    return std::clamp(v, -1.0f, 1.0f);
}

} // namespace

void zCamFirstPerson::create() {
    xCam::create();
    coord_type = XCAM_COORD_CART;
    orient_type = XCAM_ORIENT_EULER;
    flags |= kCamFirstPerson;
    cfg_common.priority = kFirstPersonPriority;
    fovMin = 0.13f;
    fovMax = 1.73f;
    angleStepMin = 0.05f;
    angleStepMax = 1.0f;
    yRot = 0.0f;
    maxYAngleRad = kFirstPersonMaxYAngleRad;
    accumulatedTime = 0.0f;
}

void zCamFirstPerson::start() {
    xCam::start();
    cfg_common.priority = kFirstPersonPriority;
    if (mPlayerOwner) mPlayerOwner->HideInViewport(viewportIndex);
}

void zCamFirstPerson::stop() {
    xCam::stop();
    if (mPlayerOwner) mPlayerOwner->ShowInAllViewports();
}

// Proportional to the field of view: with the default limits, 1.0 radian gives 0.55 * (0.578 +
// 0.385), about 0.53.
float zCamFirstPerson::TurnSpeed() const { return 0.55f * (fov * angleStepMax / fovMax + fov * angleStepMin / fovMin); }

void zCamFirstPerson::update(zScene*, float dt) {
    const float s = TurnSpeed();
    accumulatedTime += dt * kFirstPersonBobAcceleration;
    // The bob shrinks as the turn speed grows: at 0.53 its amplitude is 0.03 * 0.47, about 0.014.
    // The floor at zero stops it from inverting once the speed passes 1.
    const float sway = 1.0f - s < kFirstPersonZoomThreshold ? 0.0f : 1.0f - s;
    const float bob = kFirstPersonBobAmplitude * sway * std::sin(accumulatedTime);
    // Without the character's frame there is no eye to look out of: the view stays.
    if (baseMat) {
        // Copying the unpitched axes lets the rotation below apply the whole of yRot instead of
        // adding it to the last frame's pitch.
        mat.right = baseMat->right;
        mat.up = baseMat->up;
        mat.at = baseMat->at;
        mat.pos = {basePos.x + baseMat->at.x * atOffset, basePos.y + baseMat->at.y * atOffset + yOffset + bob,
                   basePos.z + baseMat->at.z * atOffset};
    }
    const float v = FirstPersonStickPitch(pad);
    if (v != 0.0f) yRot = std::clamp(yRot + dt * v * s, -maxYAngleRad, maxYAngleRad);
    if (target && target->IsAutoReturning()) yRot *= 1.0f - kFirstPersonAngleStepReturn * dt;
    // Despite its name, yRot turns the view about the X axis. The target gets its copy afterwards,
    // so that its aim includes this frame's pitch.
    xMat3x3LMulRotX(&mat, &mat, yRot);
    if (target) target->cameraMatrix = mat;
}
