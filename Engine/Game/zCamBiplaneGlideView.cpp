// What the flight shows: the plane's matrix easing toward the flight attitude with a little engine
// shake, the chase camera (its boost pull-back, rear view and field of view by viewport layout), and
// the special-move camera that swings around the plane stage by stage.
#include "Engine/Core/x/xMath.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zBiplaneCurve.h"
#include "Engine/Game/zBiplanePlayer.h"
#include "Engine/Game/zCamBiplaneGlide.h"
#include "Engine/Game/zPlayerInput.h"
#include "Engine/Game/zViewport.h"

#include <algorithm>
#include <cmath>

using namespace zCamBiplaneGlideNS;

namespace {

constexpr float kViewZero = 0.00001f;
constexpr float kViewMatFollow = 0.4f;
constexpr float kViewShake = 0.05f;
// Counted in calls, not seconds, so the length of a camera blend follows the frame rate.
constexpr unsigned int kViewBlendFrames = 45;
constexpr float kViewBoostOffset = 8.0f, kViewBoostRise = 20.0f;
constexpr float kViewBrakeOffset = -5.0f, kViewBrakeFall = 10.0f;
constexpr float kViewRearReach = 10.0f;
constexpr float kViewBoostFov = 8.0f, kViewBoostFovAccel = 20.0f, kViewBoostFovMax = 45.0f, kViewFovRelax = 15.0f;
constexpr float kViewDegrees = kPi / 180.0f;

xMat3x3 GlideViewAxes(const xQuat& q) {
    xMat3x3 m;
    xQuatToMat(&q, &m);
    return m;
}

xVec3 ViewRotate(const xQuat& q, const xVec3& v) {
    const xMat3x3 m = GlideViewAxes(q);
    xVec3 out;
    xMat3x3RMulVec(&out, &m, &v);
    return out;
}

float ViewFlatLength(const xVec3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

// The base field of view, degrees, for the viewport layout and screen shape.
float ViewBaseFov() {
    if (zViewportIsWidescreen()) return 90.0f;
    const int count = zViewportGetActiveCount();
    return count <= 1 ? 105.0f : count == 2 ? 95.0f : 100.0f;
}

} // namespace

// Gives the angle of a camera offset about the vertical axis. When x and z both vanish, the camera
// is straight above or below and has no angle, so the last one is kept to avoid a swing.
float zCamBiplaneGlideNS::GoalCamTheta(float x, float z, float lastTheta) {
    float theta;
    if (std::fabs(x) <= kViewZero) {
        theta = z > 0.0f ? kPi : z < 0.0f ? 0.0f : lastTheta;
    } else if (z != 0.0f) {
        theta = std::atan(x / z);
        // `atan` covers only half the circle, so negative z needs a half turn. For x 1 and z -1 it
        // gives -45 degrees, and adding kPi makes 135.
        if (z < 0.0f) theta += x >= 0.0f ? kPi : -kPi;
    } else {
        theta = x > 0.0f ? kPi / 2.0f : -kPi / 2.0f;
    }
    return theta > kPi ? theta - 2.0f * kPi : theta;
}

void zCamBiplaneGlide::UpdatePlayerMat(float) {
    prevPlayerMat = playerMat;
    xQuat now;
    xQuatFromMat(&now, &playerMat);
    // Each call closes 0.4 of the remaining angle, regardless of `dt`. Against a fixed attitude
    // about a fifth of the gap is left after three calls.
    xQuatSlerp(&now, &now, &flightOrientation, kViewMatFollow);
    xQuatToMat(&now, &playerMat);
    const float r1 = xurand(), r2 = xurand();
    const xVec3 shake = xVec3Sum(xVec3Scaled(playerMat.right, kViewShake * (2.0f * r1 - 1.0f)), xVec3Scaled(playerMat.up, kViewShake * (2.0f * r2 - 1.0f)));
    // Only the rotation lags; the position is taken straight from the flight, so the shake never
    // accumulates.
    playerMat.pos = xVec3Sum(flightPos, shake);
}

// Places the camera after the flight and the plane's matrix are up to date. The rear view comes
// after placement because it edits the pose just written, and the field of view comes last because
// it uses this frame's `boostOffset`.
void zCamBiplaneGlide::UpdateCamTransform(float dt) {
    // Set before either placement, since the special-move camera blends back to this height, and
    // the end of a move reads the offset for its distance.
    camOffset = {0.0f, kChaseHeight, kChaseBehind};
    // Taken before placement, which may clear `camFinishingSM`. The rear view thus stays off
    // through the last blended frame.
    const bool moving = perfSpecialMove || camFinishingSM;
    if (moving) PlaceSpecialMoveCamera();
    else PlaceChaseCamera(dt);
    const zBiplanePlayer* plane = Plane(player);
    const bool rearHeld = plane && plane->playerInput && plane->playerInput->On(zPlayerInputNS::GAMEACTION_BIPLANE_VIEW_REAR, false, true);
    rearView = plane && (plane->lookAtSpecWeap || rearHeld) && !moving;
    if (rearView) {
        // Half a turn about the camera's up axis, then out past the plane to look back at it.
        xMat3x3 m = GlideViewAxes(spatial.orient.quat);
        // Reversing two axes turns the frame without mirroring it; reversing only one would give a
        // matrix that no quaternion can represent.
        m.right = xVec3Scaled(m.right, -1.0f);
        m.at = xVec3Scaled(m.at, -1.0f);
        xQuatFromMat(&spatial.orient.quat, &m);
        spatial.coord.cart = xVec3Sum(spatial.coord.cart, xVec3Scaled(m.at, camOffset.z - kViewRearReach));
    }
    StepFieldOfView(dt);
    fov = (ViewBaseFov() - brakeFov + boostFov + gravityFov) * kViewDegrees;
    refresh_mat();
}

void zCamBiplaneGlide::PlaceChaseCamera(float dt) {
    if (boosting) {
        // From rest the pull-back reaches 8 in 0.4 seconds; braking reaches -5 in half a second.
        boostOffset = std::min(kViewBoostOffset, boostOffset + kViewBoostRise * dt);
    } else if (braking) {
        boostOffset = std::max(kViewBrakeOffset, boostOffset - kViewBrakeFall * dt);
    } else if (boostOffset > 0.0f) {
        // Decays in proportion to what is left, 1.875 per second here and 3 per second after
        // braking, so the camera eases in instead of stopping abruptly.
        boostOffset -= dt * 15.0f * 0.125f * boostOffset;
    } else if (boostOffset < 0.0f) {
        boostOffset += dt * 3.0f * std::fabs(boostOffset);
    }
    const xVec3 offset{0.0f, kChaseHeight, kChaseBehind - boostOffset};
    spatial.coord.cart = xVec3Sum(flightPos, ViewRotate(pitchedOrientation, offset));
    // `pitchedOrientation` carries no roll, so the horizon stays level while the plane banks.
    spatial.orient.quat = pitchedOrientation;
}

// Blends from the pose stored at the stage change over 45 calls, either to the stage's camera goal
// or, when finishing, back to the chase view.
void zCamBiplaneGlide::PlaceSpecialMoveCamera() {
    if (currentCamMoveFrame < kViewBlendFrames) ++currentCamMoveFrame;
    float t = static_cast<float>(currentCamMoveFrame) / static_cast<float>(kViewBlendFrames);
    if (camFinishingSM) {
        smCamCurrentPos.y = t * (camOffset.y - lastCamYPos);
        currentCamTheta = lastCamTheta + t * (kPi - lastCamTheta);
        // The chase attitude keeps moving with the plane, so the final blend aims at its current
        // value and not at a stored goal.
        xQuatSlerp(&smCamCurrentOrientation, &smCamStartOrientation, &pitchedOrientation, t);
    } else {
        zBiplaneCurveGoals goals{};
        const float height = zBiplaneCurveStageGoals(currentMove, currentMoveStage, &goals) ? goals.camera.y : camOffset.y;
        // Holds only the height gained since the blend began; `lastCamYPos` is added when placing.
        // From 4 toward 10, a third of the way through gives 2, so the camera sits 6 above the
        // plane.
        smCamCurrentPos.y = t * (height - lastCamYPos);
        currentCamTheta = lastCamTheta + t * (goalCamTheta - lastCamTheta);
        xQuatSlerp(&smCamCurrentOrientation, &smCamStartOrientation, &smCamGoalOrientation, t);
    }
    if (currentCamMoveFrame >= kViewBlendFrames) {
        camFinishingSM = false;
        t = 1.0f;
    }
    // With a ratio this runs evenly from the old distance to the goal: from 10 to 5, halfway gives
    // 10 * (0.25 + 0.5) = 7.5.
    const float distance =
        goalCamDistRatio >= 0.0f ? lastCamDist * ((1.0f - goalCamDistRatio) * (1.0f - t) + goalCamDistRatio) : goalCamDist * t;
    smCamCurrentPos.x = -distance * xTrig::Cos(currentCamTheta + startPlayerTheta);
    smCamCurrentPos.z = -distance * xTrig::Sin(currentCamTheta + startPlayerTheta);
    spatial.coord.cart = xVec3Sum(flightPos, {smCamCurrentPos.x, lastCamYPos + smCamCurrentPos.y, smCamCurrentPos.z});
    spatial.orient.quat = smCamCurrentOrientation;
}

void zCamBiplaneGlide::StepFieldOfView(float dt) {
    if (boosting) {
        if (boostFov < kViewBoostFov) xAccelMove(boostFov, boostFovVel, kViewBoostFovAccel, dt, kViewBoostFov, kViewBoostFovMax);
    } else if (!braking) {
        // Narrows in step with the camera's return: 15 degrees per second at full pull-back, and
        // never slower than 1.5, so that it does finish.
        if (boostFov > 0.0f) boostFov -= dt * kViewFovRelax * std::max(0.125f * boostOffset, 0.1f);
        else if (boostFov < 0.0f) boostFov = std::min(0.0f, boostFov + kViewFovRelax * dt);
    }
    const float noseY = GlideViewAxes(flightOrientation).at.y;
    // Diving widens the view by up to 10 degrees and climbing narrows it by up to 8. A nose 30
    // degrees down adds 5.
    gravityFov = noseY < 0.0f ? 10.0f * -noseY : -8.0f * noseY;
}

// Turns the stage's camera offset into an orientation that looks back at the plane, plus an angle
// and a distance to blend to. The caller must already have stored `smCamStartOrientation` and
// `lastCamTheta`. If the stage has no goals, nothing changes.
void zCamBiplaneGlide::CalculateGoalCamOrient() {
    zBiplaneCurveGoals goals{};
    if (!zBiplaneCurveStageGoals(currentMove, currentMoveStage, &goals)) return;
    const xVec3 v = goals.camera;
    xVec3 at = xVec3Scaled(v, -1.0f);
    const float atLengthSq = xVec3Dot(at, at);
    if (atLengthSq >= 1e-10f) at = xVec3Scaled(at, 1.0f / std::sqrt(atLengthSq));
    xVec3 right;
    if (std::fabs(at.x) <= kViewZero && std::fabs(at.z) <= kViewZero) {
        const xVec3 startRight = GlideViewAxes(smCamStartOrientation).right;
        // Looking straight up or down leaves no horizontal heading, so the side axis is borrowed
        // from the starting view to avoid a sudden spin.
        right = {startRight.x, 0.0f, startRight.z};
    } else {
        const xVec3 flat{at.x, 0.0f, at.z};
        xVec3RotateOnAxis(&right, &flat, &g_Y3, -kPi / 2.0f);
    }
    right = xVec3UnitOrSelf(right);
    xVec3 up{at.y * right.z - at.z * right.y, at.z * right.x - at.x * right.z, at.x * right.y - at.y * right.x};
    // Keeps the view upright. Both axes flip together, so the look direction and the handedness
    // stay as they are.
    if (up.y < 0.0f) {
        up = xVec3Scaled(up, -1.0f);
        right = xVec3Scaled(right, -1.0f);
    }
    xMat3x3 frame;
    xMat3x3Init(&frame, &right, &up, &at);
    xQuatFromMat(&smCamGoalOrientation, &frame);
    goalCamTheta = GoalCamTheta(v.x, v.z, lastCamTheta);
    goalCamDist = std::sqrt(v.x * v.x + v.z * v.z);
    lastCamDist = ViewFlatLength(smCamCurrentPos);
    goalCamDistRatio = std::fabs(lastCamDist) <= kViewZero ? -1.0f : goalCamDist / lastCamDist;
    // Restarts the blend; without this the camera would jump straight to the new goal.
    currentCamMoveFrame = 0;
}
