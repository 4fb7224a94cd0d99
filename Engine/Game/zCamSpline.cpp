/*
 * Carries a camera along a curve and keeps two frames for it: a goal frame made from the spring
 * goals and a shown frame made from the springs' current values. During an update the curve
 * follower moves first, its bead then sets the walls, field of view and angle goals, and the path
 * and angle springs step once those goals are settled. Sideways and height offsets are added to
 * both frames at the end. The look-at point and floor mount come from the viewport's camera, so
 * its blended targets must be current beforehand. Without a curve, update changes nothing.
 */
#include "Engine/Game/zCamSpline.h"

#include "Engine/Core/x/xMath.h"
#include "Engine/Core/x/xQuat.h"
#include "Engine/Game/zCamPlaced.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayerConstrainer.h"
#include "Engine/Game/zViewport.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kRailSpringResponse = 10.0f;
constexpr float kRailTargetYOffset = 2.0f;
constexpr float kRailDegToRad = kPi / 180.0f;
constexpr float kRailAtRest = 1e-5f;
// Steps of the hold-back along the players' move when they leave the view; the last one is nine tenths.
constexpr int kRailHoldBackSteps = 10;
// Any out-of-bounds bit: a player is outside the view, past either side as much as either wall.
constexpr uint32_t kRailOutOfView = kOOBNear | kOOBFar | kOOBLeft | kOOBRight;

xMat3x3 RailEuler(float yaw, float pitch, float roll) {
    xMat3x3 m;
    xMat3x3Euler(&m, yaw, pitch, roll);
    return m;
}

// Writes one pose in both its forms, the matrix and the position with quaternion, so that the two
// cannot drift apart.
void RailFrame(xMat4x3& m, xCamSpatialInfo& s, const xMat3x3& rotation, const xVec3& position) {
    static_cast<xMat3x3&>(m) = rotation;
    m.pos = position;
    s.coord.cart = position;
    xQuatFromMat(&s.orient.quat, &rotation);
}

} // namespace

void zCamSpline::create() {
    xCam::create();
    cfg_common.priority = kPlacedCameraPriority;
    mCameraPathPosSprung.mResponse = kRailSpringResponse;
    for (xSpringyF32* s : {&mMountY, &mXOffset, &mYOffset}) *s = xSpringyF32{0.0f, 0.0f, 0.0f, kRailSpringResponse, 0.0f, 0.0f};
    for (xSpringyAngle* s : {&mYaw, &mPitch, &mRoll}) *s = xSpringyAngle{{0.0f, 0.0f, 0.0f, kRailSpringResponse, 0.0f, 0.0f}};
}

void zCamSpline::SetGoalFrame(const xMat3x3& rotation, const xVec3& position) { RailFrame(coll_mat, coll_spatial, rotation, position); }

void zCamSpline::SetShownFrame(const xMat3x3& rotation, const xVec3& position) { RailFrame(mat, spatial, rotation, position); }

xMat3x3 zCamSpline::GoalRotation() const { return RailEuler(mYaw.mGoal, mPitch.mGoal, mRoll.mGoal); }

void zCamSpline::UpdateFloorMount(float dt) {
    mMountY.mGoal = zViewportGetCamera(viewportIndex)->blendedFloorMount.mResult.y;
    mMountY.Update(dt);
}

// Reads the mount's current height, so mMountY has to be stepped or snapped first. Yaw is measured
// from +z toward +x: a look-at point straight along +x gives a quarter turn before the bead's
// offset is added.
void zCamSpline::CalcOrientGoals(const xVec3& fromPos) {
    const zCameraCurve::BeadInfo& bead = mCurveFollower.mInfo;
    const xVec3 L = zViewportGetCamera(viewportIndex)->cameraLookAt;
    mYaw.mGoal = xAngleClampFast(xTrig::Atan2(L.x - fromPos.x, L.z - fromPos.z)) + bead.mYawOffset * kRailDegToRad;
    mRoll.mGoal = bead.mRollOffset * kRailDegToRad;
    const xVec3 d{L.x - fromPos.x, mMountY.mCurrent + mTargetyOffset - fromPos.y, L.z - fromPos.z};
    const float length = d.length();
    // Looking up is a negative pitch: with d = (0, 3, 4) the length is 5 and the goal is
    // -asin(0.6), about -0.64 radians, less the bead's offset. The clamp keeps rounding from
    // pushing the ratio outside asin's domain. With no usable distance the goal is 0 and the
    // bead's pitch offset is left out too.
    mPitch.mGoal = length < kRailAtRest ? 0.0f : -xTrig::Asin(std::clamp(d.y / length, -1.0f, 1.0f)) - bead.mPitchOffset * kRailDegToRad;
}

void zCamSpline::CalcXOffsetGoal(float lead) {
    mXOffset.mGoal = lead;
    if (zViewportGetCamera(viewportIndex)->zCamIsChangingFocus()) return;
    OOBExtent extent;
    // The margins are taken with the goal frame's heading, so the goal frame must be set before
    // this method is called.
    zPlayerConstrainer::PlayersOOB(extent, *this, &coll_mat.at, kOOBCalcMargins);
    // The sign picks the side: a lead of -3 with a left margin of 2 becomes -2, and a lead of 3
    // with a right margin of 1 becomes 1.
    if (mXOffset.mGoal < 0.0f && -mXOffset.mGoal > extent.leftXMargin) mXOffset.mGoal = -extent.leftXMargin;
    else if (mXOffset.mGoal > extent.rightXMargin) mXOffset.mGoal = extent.rightXMargin;
}

void zCamSpline::ApplyBeadSettings(const zCameraCurve::BeadInfo& beadInfo) {
    float nearWall = 0.0f, farWall = 0.0f;
    // The scales apply to the defaults, not to the walls now in force, so repeated calls within a
    // frame do not compound.
    zPlayerConstrainer::GetDefaults(nearWall, farWall);
    zPlayerConstrainer::SetConstraints(nearWall * beadInfo.mNearWallScale, farWall * beadInfo.mFarWallScale);
    fov = beadInfo.mFOV;
}

void zCamSpline::start() {
    xCam::start();
    coord_type = XCAM_COORD_CART;
    orient_type = XCAM_ORIENT_QUAT;
    flags |= kCamSeparateCollision;
    cfg_common.priority = kPlacedCameraPriority;
    mTargetyOffset = kRailTargetYOffset;
    if (!mCurveInfo) return;
    mCurveAsCenter = mCurveInfo->mAsset->CurveAsCenter != 0;

    SetCurves(viewportIndex, mCurveInfo);
    const zCameraCurve::BeadInfo& bead = mCurveFollower.InterpBeadInfo(false);
    const xVec3 p = bead.mCurvePos[eCamCurve_Camera];
    mMountY.Snap(zViewportGetCamera(viewportIndex)->blendedFloorMount.mResult.y);
    CalcOrientGoals(p);
    mYaw.Snap(mYaw.mGoal);
    mPitch.Snap(mPitch.mGoal);
    mRoll.Snap(mRoll.mGoal);
    const xMat3x3 rotation = GoalRotation();
    // A first goal frame without offsets, because CalcXOffsetGoal measures against it; the final
    // one replaces it below.
    SetGoalFrame(rotation, p);

    CalcXOffsetGoal(bead.mLeadOffset);
    xVec3 position = xVec3Sum(p, xVec3Scaled(rotation.right, mXOffset.mGoal));
    position.y += bead.mYOffset;
    mXOffset.Snap(mXOffset.mGoal);
    mYOffset.Snap(bead.mYOffset);
    SetGoalFrame(rotation, position);
    SetShownFrame(rotation, position);
}

void zCamSpline::update(zScene*, float dt) {
    if (!mCurveInfo) return;
    // Copied before UpdatePaths, so the hold-back below still knows where on the player curve the
    // frame began.
    const zCameraCurve::Follower lastGoodFollower = mCurveFollower;
    CopyDepthOfField(*this);
    UpdateFloorMount(dt);
    UpdatePaths(viewportIndex, dt);
    ApplyBeadSettings(mCurveFollower.InterpBeadInfo(false));

    const xVec3 p = mCurveFollower.mInfo.mCurvePos[eCamCurve_Camera];
    mCameraPathPosSprung.mGoal = p;
    CalcOrientGoals(p);
    SetGoalFrame(GoalRotation(), p);

    // Players out of view: the camera moves only nine tenths of the way the players moved along
    // their curve this frame, unless the viewport is changing what it looks at.
    OOBExtent extent;
    if ((zPlayerConstrainer::PlayersOOB(extent, *this, &coll_mat.at, 0) & kRailOutOfView) &&
        !zViewportGetCamera(viewportIndex)->zCamIsChangingFocus()) {
        const float from = lastGoodFollower.mInfo.mCurveU[eCamCurve_Player];
        // A move from 2.0 to 3.0 gives steps of 0.1, and the passes run from 2.0 up to 2.9.
        const float step = (mCurveFollower.mInfo.mCurveU[eCamCurve_Player] - from) / static_cast<float>(kRailHoldBackSteps);
        for (int i = 0; i < kRailHoldBackSteps; ++i) {
            mCurveFollower.UpdatePosition(from + static_cast<float>(i) * step);
            ApplyBeadSettings(mCurveFollower.mInfo);
            const xVec3 held = mCurveFollower.mInfo.mCurvePos[eCamCurve_Camera];
            CalcOrientGoals(held);
            SetGoalFrame(GoalRotation(), held);
        }
    }

    mCameraPathPosSprung.Update(dt);
    mYaw.Update(dt);
    mPitch.Update(dt);
    mRoll.Update(dt);
    const xMat3x3 shownRotation = RailEuler(mYaw.mCurrent, mPitch.mCurrent, mRoll.mCurrent);
    const xMat3x3 goalRotation = GoalRotation();
    xVec3 shown = mCameraPathPosSprung.mCurrent;
    xVec3 goal = mCameraPathPosSprung.mGoal;
    SetGoalFrame(goalRotation, goal);

    const zCameraCurve::BeadInfo& bead = mCurveFollower.mInfo;
    // The second test keeps the spring running after the bead's lead has returned to 0, until the
    // offset has died away. Without it the view would jump sideways by whatever offset was left.
    if (bead.mLeadOffset != 0.0f || std::fabs(mXOffset.mCurrent) > kRailAtRest) {
        CalcXOffsetGoal(bead.mLeadOffset);
        mXOffset.Update(dt);
        shown = xVec3Sum(shown, xVec3Scaled(shownRotation.right, mXOffset.mCurrent));
        goal = xVec3Sum(goal, xVec3Scaled(goalRotation.right, mXOffset.mGoal));
    }
    if (bead.mYOffset != 0.0f || std::fabs(mYOffset.mCurrent) > kRailAtRest) {
        mYOffset.mGoal = bead.mYOffset;
        mYOffset.Update(dt);
        // Height goes along world y, whatever the camera's pitch or roll; the shown frame takes
        // the spring's value and the goal frame its goal.
        shown.y += mYOffset.mCurrent;
        goal.y += mYOffset.mGoal;
    }
    SetShownFrame(shownRotation, shown);
    SetGoalFrame(goalRotation, goal);
}

void zCamSpline::GetTargets(xVec3* Pos0, xVec3* Pos1) const {
    if (!mCurveInfo) {
        xCam::GetTargets(Pos0, Pos1);
        return;
    }
    const float hint = mCurveFollower.mInfo.mCurveU[eCamCurve_Player];
    zPlayer* lone = globals.players.numPlayers == 1 ? globals.players.playerArray[0] : nullptr;
    if (globals.players.numPlayers > 1) {
        *Pos0 = zPlayerConstrainer::GetPlayerCenter();
    } else if (lone) {
        const xVec3 q{lone->position[0], lone->GetLastGoodY(), lone->position[2]};
        xVec3 c;
        mCurveInfo->ProjectOnPlayerCurve(q, hint, &c);
        // The percentage becomes a share from 0 to 1: at 25, a player at x = 2 with the curve
        // point at x = 6 yields x = 3. At 0 the point stays on the player, at 100 or more it lies
        // on the curve.
        const float t = std::clamp(static_cast<float>(mCurveInfo->mAsset->lookAt.CurveRail.LookCurve.Get()) * 0.01f, 0.0f, 1.0f);
        *Pos0 = *Pos1 = {q.x + t * (c.x - q.x), q.y + t * (c.y - q.y), q.z + t * (c.z - q.z)};
    } else {
        xCam::GetTargets(Pos0, Pos1);
    }
    if (mCurveAsCenter) mCurveInfo->ProjectOnPlayerCurve(*Pos0, hint, Pos0);
}

void zCamSpline::FinalAdjust(float) {
    if (!mCurveAsCenter) zPlayerConstrainer::AdjustCameraMatrix(mat);
}
