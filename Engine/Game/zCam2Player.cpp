/*
 * Works out an orbit round a pivot and writes it as two camera poses, one from the spring goals
 * and one from the sprung values. A frame runs in a fixed order in update: the pivot goal comes
 * from the viewport's look-at point and floor height, the orbit goals are adjusted and kept clear
 * of obstacles, the springs advance, and apply_basis writes the matrices. The methods share
 * mBasis, whose state at the start of the frame is kept in mLastBasis. On a first frame the orbit
 * is snapped into place, or taken from the camera being blended from, before the normal steps run.
 */
#include "Engine/Game/zCam2Player.h"

#include "Engine/Core/x/xCamBlend.h"
#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xMath.h"
#include "Engine/Core/x/xQuat.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zPlayerConstrainer.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Schema/LogicRecords.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityManager.h"

#include <algorithm>
#include <cmath>

namespace zCam2PlayerNS::tweak {
float rest::yaw_offset = 0.0f;
float rest::pitch_offset = 0.0f;
float rest::roll_offset = 0.0f;
// Read by apply_basis whenever it runs, so a change shows at once, while the rest offsets above
// are copied into the camera by SetRestFromTweak.
int spring::enable = 1;
} // namespace zCam2PlayerNS::tweak

namespace {

constexpr float kTwoPlayerSpringResponse = 10.0f;
constexpr float kTwoPlayerMountResponse = 17.5f;
constexpr float kTwoPlayerThetaRestoreResponse = 15.0f;
// One cap serves angles and distance alike: reset_basis gives it to yaw and theta and also to
// dist.
constexpr float kTwoPlayerOrbitVelocityMax = 2.0f;
// Below this the camera stands on the pivot and its elevation cannot be measured.
constexpr float kTwoPlayerMinInheritDist = 0.001f;
// The yaw margin by which the first frame tells that the players cannot both be seen.
constexpr float kTwoPlayerHoldMargin = 4.0f * kPi / 180.0f;

// Copies a scalar spring, keeping the largest speed it has seen itself.
void AssignKeepingSaveMax(xSpringyF32& to, const xSpringyF32& from) {
    // The whole spring is copied and one field put back, so a field added to the spring type is
    // carried over without a change here.
    const float saved = to.mVelocitySaveMax;
    to = from;
    to.mVelocitySaveMax = saved;
}

zCam& ViewportCamera(const xCam& cam) { return *zViewportGetCamera(cam.viewportIndex); }

} // namespace

zCam2Player::basis_traits& zCam2Player::basis_traits::operator=(const basis_traits& other) {
    location = other.location;
    origin = other.origin;
    AssignKeepingSaveMax(theta, other.theta);
    AssignKeepingSaveMax(phi, other.phi);
    AssignKeepingSaveMax(dist, other.dist);
    AssignKeepingSaveMax(yaw, other.yaw);
    AssignKeepingSaveMax(thetaRestore, other.thetaRestore);
    AssignKeepingSaveMax(phiRestore, other.phiRestore);
    AssignKeepingSaveMax(distRestore, other.distRestore);
    return *this;
}

zCam2Player::zCam2Player() {
    // Both copies of the orbit start with the same response; reset_basis later gives thetaRestore
    // a quicker one, and reset does so for mMountY.
    for (basis_traits* b : {&mBasis, &mLastBasis}) {
        b->origin.mResponse = kTwoPlayerSpringResponse;
        for (xSpringyF32* s : {static_cast<xSpringyF32*>(&b->theta), static_cast<xSpringyF32*>(&b->phi), &b->dist, static_cast<xSpringyF32*>(&b->yaw),
                               static_cast<xSpringyF32*>(&b->thetaRestore), &b->phiRestore, &b->distRestore})
            s->mResponse = kTwoPlayerSpringResponse;
    }
    mTargetPos.mResponse = kTwoPlayerSpringResponse;
    for (xSpringyF32* s : {&mMountY, static_cast<xSpringyF32*>(&mPitchOffset), static_cast<xSpringyF32*>(&mYawOffset),
                           static_cast<xSpringyF32*>(&mRollOffset)})
        s->mResponse = kTwoPlayerSpringResponse;
}

void zCam2Player::create() {
    xCam::create();
    flags |= kCamSeparateCollision;
    coord_type = XCAM_COORD_CART;
    orient_type = XCAM_ORIENT_QUAT;
    mHaveSecondary = false;
    mSecondary = {};
    mPivotYOffset = 2.0f;
}

void zCam2Player::SetRestFromTweak() {
    using namespace zCam2PlayerNS::tweak;
    // Filled by position, so the order must match the fields of rest_config.
    rest = {kCam2PlayerRestDist, kCam2PlayerRestPhi, rest::yaw_offset, rest::pitch_offset, rest::roll_offset};
}

void zCam2Player::start() {
    xCam::start();
    SetRestFromTweak();
    const World::EntityManager* manager = World::GetEntityManager();
    // With no entity manager or no such record for the owner, curve is null and the camera counts
    // as not centred on a curve.
    const auto* curve = manager ? static_cast<const Zozu::CurveCamera*>(
                                      manager->FindRecord(owner, Util::RTTID_IndexOfName("CurveCamera"), sizeof(Zozu::CurveCamera)))
                                : nullptr;
    // The record's "curve as centre" byte.
    mCurveAsCenter = curve && curve->CurveAsCenter != 0;
}

void zCam2Player::FinalAdjust(float) {
    if (mCurveAsCenter) return;
    zPlayerConstrainer::AdjustCameraPosition(mat);
    zPlayerConstrainer::AdjustCameraMatrix(mat);
}

// The second target is left unwritten, so a caller must not read it after this call.
void zCam2Player::GetTargets(xVec3* a, xVec3*) const { *a = zPlayerConstrainer::GetPlayerCenter(); }

void zCam2Player::polar_to_cart(xVec3& out, const xVec3& origin, float theta, float phi, float dist) {
    // Theta 0 lies on the +z side and phi is the elevation: at distance 9 and 15 degrees the
    // camera stands about 8.69 out and 2.33 up from the pivot.
    const float horizontal = dist * std::cos(phi);
    out = {origin.x + horizontal * std::sin(theta), origin.y + dist * std::sin(phi), origin.z + horizontal * std::cos(theta)};
}

// The camera looks back across the pivot, hence the half turn: from theta 0, on the +z side, it
// faces -z. The offset's goal is used, not its sprung value.
float zCam2Player::theta_to_yaw_goal(float theta) const { return xAngleWrap(theta + kPi + mYawOffset.mGoal); }

xVec3 zCam2Player::GoalLocation(const basis_traits& b) const {
    xVec3 loc;
    polar_to_cart(loc, b.origin.mGoal, b.theta.mGoal, b.phi.mGoal, b.dist.mGoal);
    return loc;
}

xVec3 zCam2Player::SecondaryPosition() const {
    if (!mSecondary.ent) return mSecondary.position;
    // The body's bounding-sphere centre, else the model's position.
    xVec3 center;
    xEntGetCenterFromAABB(mSecondary.ent, center);
    return center;
}

void zCam2Player::update_target_info(float dt) {
    const zCam& vp = ViewportCamera(*this);
    mTargetPos.mGoal = vp.cameraLookAt;
    mTargetPos.Update(dt);
    mMountY.mGoal = vp.blendedFloorMount.mResult.y;
    // The height uses the sprung floor value, so a step in the floor does not jolt the pivot. That
    // spring advances later, in update_springs, so the value is the one left by the previous
    // frame. A floor at 1.0 with the offset of 2.0 puts the pivot at 3.0.
    mBasis.origin.mGoal = {vp.cameraLookAt.x, mMountY.mCurrent + mPivotYOffset, vp.cameraLookAt.z};
}

void zCam2Player::reset_target_info() {
    update_target_info(0.0f);
    mTargetPos.Snap(mTargetPos.mGoal);
    mMountY.Snap(mMountY.mGoal);
    // The call above built this height from the floor spring before it was snapped, so it is
    // worked out again.
    mBasis.origin.mGoal.y = mMountY.mCurrent + mPivotYOffset;
    mBasis.origin.Snap(mBasis.origin.mGoal);
}

void zCam2Player::reset() {
    mIsLocked = false;
    mMountY.mResponse = kTwoPlayerMountResponse;
    mYawOffset.Snap(rest.yaw_offset);
    mRollOffset.Snap(rest.roll_offset);
    const zCam& vp = ViewportCamera(*this);
    mTargetPos.Snap(vp.cameraLookAt);
    // The pivot has to be in place before reset_basis, which measures from its goal.
    mBasis.origin.Snap({vp.cameraLookAt.x, vp.blendedFloorMount.mResult.y + mPivotYOffset, vp.cameraLookAt.z});
    reset_basis();
    polar_to_cart(mBasis.location, mBasis.origin.mCurrent, mBasis.theta.mCurrent, mBasis.phi.mCurrent, mBasis.dist.mCurrent);
    xCamSupportLOSBar::cfg = kCamLOSBarFramingConfig;
    mLOSBar.reset(mBasis.origin.mGoal, mBasis.location);
}

void zCam2Player::reset_basis() {
    const xVec3& pivot = mBasis.origin.mGoal;
    float yaw;
    if (mHaveSecondary) {
        const xVec3 s = SecondaryPosition();
        yaw = xatan2(s.x - pivot.x, s.z - pivot.z);
    } else {
        // Without a secondary the orbit keeps the heading of the shown camera.
        yaw = xatan2(mat.at.x, mat.at.z);
    }
    // Undoes theta_to_yaw_goal, so the camera stands on the far side of the pivot from where it
    // looks: yaw 0 with no offset puts it on the -z side, facing +z.
    const float theta = xAngleWrap(yaw - mYawOffset.mGoal - kPi);
    mBasis.theta.Snap(theta);
    mBasis.thetaRestore.Snap(theta);
    mBasis.yaw.Snap(yaw);
    mBasis.dist.Snap(rest.dist);
    mBasis.distRestore.Snap(rest.dist);
    mBasis.phi.Snap(rest.input_center_phi);
    mBasis.phiRestore.Snap(rest.input_center_phi);
    mPreCollideThetaRestoreGoal = theta;
    // Read from the goals, so it has to follow the snaps above.
    mBasis.location = GoalLocation(mBasis);
    mBasis.thetaRestore.mResponse = kTwoPlayerThetaRestoreResponse;
    mBasis.phiRestore.mResponse = kTwoPlayerSpringResponse;
    mBasis.distRestore.mResponse = kTwoPlayerSpringResponse;
    mBasis.yaw.mVelocityMax = kTwoPlayerOrbitVelocityMax;
    mBasis.theta.mVelocityMax = kTwoPlayerOrbitVelocityMax;
    mBasis.dist.mVelocityMax = kTwoPlayerOrbitVelocityMax;
}

void zCam2Player::inherit_basis() {
    basis_traits& b = mBasis;
    const auto* from = blender ? static_cast<const zCam2Player*>(blender->get_zCam2Player()) : nullptr;
    if (from && from != this) {
        // The other camera's orbit replaces this one whole, pivot and responses included, apart
        // from the largest speeds seen.
        b = from->mBasis;
    } else {
        b.location = coll_mat.pos;
        // Measures the orbit back from the camera's collision position: an offset of (0, 3, 4)
        // gives distance 5, theta 0 and an elevation of asin(0.6), about 37 degrees.
        const xVec3 d = {b.location.x - b.origin.mGoal.x, b.location.y - b.origin.mGoal.y, b.location.z - b.origin.mGoal.z};
        const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        b.theta.mGoal = xatan2(d.x, d.z);
        b.dist.mGoal = len;
        // A camera on the pivot has no measurable elevation: it keeps the one it has.
        if (len > kTwoPlayerMinInheritDist) b.phi.mGoal = xTrig::Asin(std::clamp(d.y / len, -1.0f, 1.0f));
        b.thetaRestore.Snap(b.theta.mGoal);
        b.phiRestore.Snap(b.phi.mGoal);
        b.distRestore.Snap(b.dist.mGoal);
        b.yaw.mGoal = xatan2(coll_mat.at.x, coll_mat.at.z);
    }
    // Either way the springs end on their goals, so the camera starts from the orbit taken over
    // instead of drifting toward it.
    b.origin.Snap(b.origin.mGoal);
    for (xSpringyF32* s : {static_cast<xSpringyF32*>(&b.theta), static_cast<xSpringyF32*>(&b.phi), &b.dist, static_cast<xSpringyF32*>(&b.yaw),
                           static_cast<xSpringyF32*>(&b.thetaRestore), &b.phiRestore, &b.distRestore})
        s->Snap(s->mGoal);
}

void zCam2Player::update(zScene*, float dt) {
    // Taken before anything moves, so later steps can compare with the previous frame.
    mLastBasis = mBasis;
    mYawOffset.mGoal = rest.yaw_offset;
    mRollOffset.mGoal = rest.roll_offset;
    update_target_info(dt);
    if (mFirstFrame) {
        // The pivot comes first, because reset_basis and the limit test that follows depend on it.
        reset_target_info();
        reset_basis();
        float excess = 0.0f;
        // The rest orbit is given up when the players cannot both fit in the view and there is a
        // blend to inherit from; in other cases it stands.
        if (yaw_past_limit(excess, kTwoPlayerHoldMargin) == 2 && blender) inherit_basis();
        // Copied again so that the last orbit is not the one from before the snap.
        mLastBasis = mBasis;
        mFirstFrame = false;
        mCollisionAvoidMethod = no_collision;
        mCollisionAvoidValue = 0.0f;
        mCancelNearWall = false;
    }
    update_camera_goals(dt);
    HoldPivot(dt);
    // The avoidance works on copies of the goals and may change all three; they are written back
    // before the springs advance.
    float theta = mBasis.thetaRestore.mGoal, phi = mBasis.phiRestore.mGoal, dist = mBasis.distRestore.mGoal;
    AvoidRestCollision(theta, phi, dist);
    mBasis.phiRestore.mGoal = phi;
    mBasis.thetaRestore.mGoal = theta;
    mBasis.distRestore.mGoal = dist;
    // Follows the sprung angle and not its goal, so the look direction turns along with the orbit
    // instead of running ahead to where it will end.
    mBasis.yaw.mGoal = theta_to_yaw_goal(mBasis.thetaRestore.mCurrent);
    update_springs(dt);
    apply_basis();
}

// mTargetPos is not advanced here because update_target_info has already done so this frame; a
// second update would make it move too fast.
void zCam2Player::update_springs(float dt) {
    basis_traits& b = mBasis;
    b.origin.Update(dt);
    for (xSpringyAngle* s : {&b.theta, &b.phi, &b.yaw, &b.thetaRestore, &mPitchOffset, &mYawOffset, &mRollOffset}) s->Update(dt);
    for (xSpringyF32* s : {&b.dist, &b.phiRestore, &b.distRestore, &mMountY}) s->Update(dt);
}

void zCam2Player::apply_basis() {
    const basis_traits& b = mBasis;
    const xVec3 goalLoc = GoalLocation(b);
    // The elevation doubles as the pitch, so the camera tilts by as much as it is raised above the
    // pivot.
    xMat3x3Euler(&coll_mat, b.yaw.mGoal, b.phi.mGoal, mRollOffset.mGoal);
    coll_mat.pos = goalLoc;
    if (zCam2PlayerNS::tweak::spring::enable != 0) {
        polar_to_cart(mat.pos, b.origin.mCurrent, b.theta.mCurrent, b.phi.mCurrent, b.dist.mCurrent);
        xMat3x3Euler(&mat, b.yaw.mCurrent, b.phi.mCurrent, mRollOffset.mCurrent);
    } else {
        // With the springs off the shown camera takes the goal pose, so both poses are the same.
        mat = coll_mat;
    }
    // Both poses are stored again as position and quaternion, the forms that create chose, and
    // must be refreshed whenever the matrices are written.
    coll_spatial.coord.cart = coll_mat.pos;
    xQuatFromMat(&coll_spatial.orient.quat, &coll_mat);
    spatial.coord.cart = mat.pos;
    xQuatFromMat(&spatial.orient.quat, &mat);
}
