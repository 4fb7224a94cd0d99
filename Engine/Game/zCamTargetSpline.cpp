/*
 * Runs a two-player camera whose second point of interest slides along a camera curve. An update
 * moves the curve follower, steps the path spring, turns the bead into orbit, wall and view
 * settings, and then lets the two-player camera solve with them. The bead's height is added after
 * that solve, and the matrices are refreshed at the end.
 */
#include "Engine/Game/zCamTargetSpline.h"

#include "Engine/Core/x/xMath.h"
#include "Engine/Game/zCamPlaced.h"
#include "Engine/Game/zPlayerConstrainer.h"

#include <cmath>

namespace {

constexpr float kLookAtSpringResponse = 10.0f;
constexpr float kLookAtDegToRad = kPi / 180.0f;
// Below this the height offset has come back to rest and is no longer applied.
constexpr float kLookAtHeightAtRest = 1e-5f;

} // namespace

void zCamTargetSpline::create() {
    zCam2Player::create();
    cfg_common.priority = kPlacedCameraPriority;
    mCameraPathPosSprung.mResponse = kLookAtSpringResponse;
    mYOffset = xSpringyF32{0.0f, 0.0f, 0.0f, kLookAtSpringResponse, 0.0f, 0.0f};
}

// Reads the path spring's current value, so the spring has to be stepped first, and sets the
// secondary target and rest orbit, so it has to run before the two-player update. Bead angles are
// in degrees: a yaw offset of 10 and a lead of 5 add about 0.26 radians.
void zCamTargetSpline::ApplyBeadSettings(const zCameraCurve::BeadInfo& beadInfo) {
    using namespace zCam2PlayerNS::tweak;
    mSecondary = {nullptr, mCameraPathPosSprung.mCurrent, beadInfo.mTargetRadius, beadInfo.mTargetMarginAngle * kLookAtDegToRad};
    mHaveSecondary = true;
    mYOffset.mGoal = beadInfo.mYOffset;
    // The lead of a look-at camera turns it: an angle in degrees added to the yaw.
    rest = {kCam2PlayerRestDist * beadInfo.mDistanceScale, kCam2PlayerRestPhi + beadInfo.mPitchOffset * kLookAtDegToRad,
            rest::yaw_offset + (beadInfo.mYawOffset + beadInfo.mLeadOffset) * kLookAtDegToRad, rest::pitch_offset,
            rest::roll_offset + beadInfo.mRollOffset * kLookAtDegToRad};
    float nearWall = 0.0f, farWall = 0.0f;
    // Scaling starts from the defaults again, so the walls do not shrink or grow from frame to
    // frame.
    zPlayerConstrainer::GetDefaults(nearWall, farWall);
    zPlayerConstrainer::SetConstraints(nearWall * beadInfo.mNearWallScale, farWall * beadInfo.mFarWallScale);
    fov = beadInfo.mFOV;
}

void zCamTargetSpline::start() {
    xCam::start();
    SetRestFromTweak();
    if (!mCurveInfo) return;
    mCurveAsCenter = mCurveInfo->mAsset->CurveAsCenter != 0;
    SetCurves(viewportIndex, mCurveInfo);
    ApplyBeadSettings(mCurveFollower.InterpBeadInfo(false));
    reset();
    apply_basis();
    refresh_mat();
    mFirstFrame = true;

    // Snapping makes the height start at its goal, so the camera does not rise into place over the
    // first frames.
    mYOffset.Snap(mYOffset.mGoal);
    if (mYOffset.mGoal == 0.0f) return;
    coll_spatial.coord.cart.y += mYOffset.mGoal;
    spatial.coord.cart.y = coll_spatial.coord.cart.y;
    refresh_mat();
}

void zCamTargetSpline::update(zScene* scene, float dt) {
    if (!mCurveInfo) return;
    UpdatePaths(viewportIndex, dt);
    // The secondary target follows the camera-curve point on a spring, so it glides where the point
    // jumps as the players cross a bead.
    mCameraPathPosSprung.mGoal = mCurveFollower.mInfo.mCurvePos[eCamCurve_Camera];
    mCameraPathPosSprung.Update(dt);
    ApplyBeadSettings(mCurveFollower.InterpBeadInfo(false));
    zCam2Player::update(scene, dt);
    // The second test lets the height ease back to 0 after the bead's offset has ended. The
    // collision frame gets the goal at once, the shown one the spring's value.
    if (mYOffset.mGoal != 0.0f || std::fabs(mYOffset.mCurrent) > kLookAtHeightAtRest) {
        coll_spatial.coord.cart.y += mYOffset.mGoal;
        mYOffset.Update(dt);
        spatial.coord.cart.y += mYOffset.mCurrent;
    }
    CopyDepthOfField(*this);
    refresh_mat();
}

void zCamTargetSpline::GetTargets(xVec3* a, xVec3* b) const {
    zCam2Player::GetTargets(a, b);
    // Replaces the first target alone; the second stays as the two-player camera gave it.
    if (mCurveAsCenter && mCurveInfo) mCurveInfo->ProjectOnPlayerCurve(*a, mCurveFollower.mInfo.mCurveU[eCamCurve_Player], a);
}
