// The flight model's life as a camera (create, start, stop, the reticle, reset), its starting place,
// the start of a flight along a curve, and the flight constants the enemy planes read; and the
// crash camera that watches the plane go down.
#include "Engine/Game/zCamBiplaneGlide.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xMath.h"
#include "Engine/Core/x/xQuat.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Game/zBiplanePlayer.h"
#include "Engine/Game/zCamBiplaneCrash.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zEnv.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zUIImage.h"
#include "Engine/Schema/EventAny.h"
#include "Engine/Schema/EventActionLegacy.h"
#include "Engine/Schema/UIWidget.h"

#include <cmath>

namespace {

// The owner tag of the flight camera, 'FLYC'.
constexpr uint64_t kGlideOwnerTag = 0x464C5943;
constexpr float kGlideStartFov = 1.8325957f; // 105 degrees
// Compared with a squared length: below it a heading is too short to normalise.
constexpr float kGlideTinyHeadingSq = 1e-7f;
// Dot products within this of zero count as no direction in GetYawDir.
constexpr float kGlideSignZero = 0.00001f;
// The owner tag of the crash camera, 'CRSH', and the share of the remaining turn it takes each frame.
constexpr uint64_t kCrashOwnerTag = 0x43525348;
// The remaining turn shrinks by a fifth each update: 50 degrees becomes 40, then 32.
constexpr float kCrashTurnShare = 0.2f;

// Start and cruise, boost and brake by model; the last row is any other plane's.
constexpr zBiplaneSpeeds kGlideSpeeds[kBiplaneModelTypes + 1] = {
    {35.0f, 55.0f, 25.0f}, {30.0f, 50.0f, 25.0f}, {30.0f, 50.0f, 25.0f}, {35.0f, 55.0f, 25.0f}, {50.0f, 65.0f, 25.0f},
    {45.0f, 60.0f, 25.0f}, {30.0f, 50.0f, 25.0f}, {25.0f, 45.0f, 25.0f}, {20.0f, 40.0f, 20.0f}, {35.0f, 55.0f, 25.0f},
};

} // namespace

// The casts are valid only in this order: the type index shows that the entity is a player, and
// eName then that the player is the biplane. Null for anything else, null included.
zBiplanePlayer* zCamBiplaneGlideNS::Plane(xEnt* player) {
    if (!player || !xBaseIsA(player, kPlayerTypeIndex)) return nullptr;
    auto* p = static_cast<zPlayer*>(player);
    return p->eName == PLAYER_BIPLANE ? static_cast<zBiplanePlayer*>(p) : nullptr;
}

// Any model out of range, such as the -1 passed when there is no plane, gets the last row.
zBiplaneSpeeds zBiplaneSpeedsOf(int modelType) {
    if (modelType < 0 || modelType >= kBiplaneModelTypes) return kGlideSpeeds[kBiplaneModelTypes];
    return kGlideSpeeds[modelType];
}

// Looks up the reticle and its motion by name once; either may be missing, and the later code
// checks for that. Without an environment record the depth of field stays as the base create left
// it.
void zCamBiplaneGlide::create() {
    xCam::create();
    coord_type = XCAM_COORD_CART;
    orient_type = XCAM_ORIENT_QUAT;
    player = nullptr;
    reticle = zUIImageFrom(zSceneFindEntity("Reticle_img_ref"));
    reticleMotionAsset = static_cast<const Zozu::UI_Motion*>(xUIDMgrFindAsset(xStrHash("Reticle_motion_ref"), nullptr));
    owner = kGlideOwnerTag;
    flags |= kCamBiplane;
    // The level's environment record holds the scene's camera settings.
    const zScene* scene = globals.sceneCur;
    if (!scene || !scene->env || !scene->env->envAsset) return;
    const Zozu::xEnvAsset& env = *scene->env->envAsset;
    dofEnabled = env.dofEnabled != 0;
    dofBlur = env.dofBlur.Get();
    dofNearFocusPoint = env.dofNearFocusPoint.Get();
    dofNearFocusFalloff = env.dofNearFocusFalloff.Get();
    dofFarFocusPoint = env.dofFarFocusPoint.Get();
    dofFarFocusFalloff = env.dofFarFocusFalloff.Get();
}

// The reset clears the motion state but not the place or orientation, so a transform given
// beforehand is what refresh_mat shows.
void zCamBiplaneGlide::start() {
    xCam::start();
    reset();
    refresh_mat();
}

// Hides the reticle, since update no longer runs to do it once the camera has stopped.
void zCamBiplaneGlide::stop() {
    xCam::stop();
    if (reticle && reticle->visible) zEntEvent(nullptr, 0, reticle, kUIImageInvisibleEvent, nullptr, FE_NO);
}

// Moves no camera; it only keeps the reticle in step with the blend, hidden while the camera
// blends and shown otherwise. Events go out only when the reticle's visibility disagrees with
// that, not on every frame.
void zCamBiplaneGlide::update(zScene*, float) {
    if (!reticle) return;
    // Static, so the two event names are looked up only on the first call that has a reticle.
    static const uint32_t kEventSetMotion = xWMLTypesEventID("UI Set Motion");
    static const uint32_t kEventResetMotion = xWMLTypesEventID("UI Reset Motion");
    const bool blending = (group_flags & kCamGroupInBlend) != 0;
    if (!reticle->visible && !blending) {
        zEntEvent(nullptr, 0, reticle, kUIImageVisibleEvent, nullptr, FE_NO);
        Zozu::EventActionLegacy motion{};
        // With no motion asset the event still goes out, naming widget 0.
        motion.paramWidgetAssetID = reticleMotionAsset ? reticleMotionAsset->base.id.Get() : 0;
        zEntEvent(nullptr, 0, reticle, kEventSetMotion, &motion, FE_NO);
    } else if (reticle->visible && blending) {
        // The motion is reset before the reticle is hidden, so that its next showing does not
        // resume halfway.
        zEntEvent(nullptr, 0, reticle, kEventResetMotion, nullptr, FE_NO);
        zEntEvent(nullptr, 0, reticle, kUIImageInvisibleEvent, nullptr, FE_NO);
    }
}

// Clears speeds, goals, boost, brake and any special move. The flight position, orientations and
// player matrices are left alone: those belong to SetStartingTransform. Because speed becomes 0
// here, a reset after that call would lose the cruise speed it sets.
void zCamBiplaneGlide::reset() {
    firstFrame = true;
    fov = kGlideStartFov;
    yaw = yawPos = pitch = roll = yawVel = pitchVel = rollVel = accel = 0.0f;
    goalYaw = goalYawPos = goalPitch = goalRoll = 0.0f;
    speed = smSpeed = goalSpeed = 0.0f;
    brakeFov = brakeFovVel = boostOffset = boostFov = boostFovVel = gravityFov = 0.0f;
    goalCamTheta = lastCamTheta = currentCamTheta = 0.0f;
    goalCamDistRatio = lastCamDist = goalCamDist = lastCamYPos = startPlayerTheta = 0.0f;
    swYawDir = autoLevelTime = swChaseTime = 0.0f;
    // -1 stands for no move in progress; StartCurve sets the first stage, 0.
    currentMoveStage = -1;
    currentCamMoveFrame = 0;
    currentSWType = 0;
    smCamCurrentPos = {0.0f, 0.0f, 0.0f};
    swFinalDirection = swGoalPos = {0.0f, 0.0f};
    currentMove = nullptr;
    braking = boosting = rearView = perfSpecialMove = camFinishingSM = chasingSpecWeap = swStage2 = swRollOut = false;
}

// Places the camera behind and above the given matrix and starts all flight state from there. It
// may run before create, so it sets the coordinate types itself. player should already be set,
// since it decides the cruise speed.
void zCamBiplaneGlide::SetStartingTransform(const xMat4x3& matrix) {
    xQuat rotation;
    xQuatFromMat(&rotation, &matrix);
    // In the matrix's own axes, 4.5 up and 17.5 back. An unrotated matrix at (0, 10, 0) puts the
    // camera at (0, 14.5, -17.5).
    const xVec3 behind{0.0f, 4.5f, -17.5f};
    xVec3 offset;
    // Only the rotation is applied to the offset; the position is added once, on the next line.
    xMat3x3RMulVec(&offset, &matrix, &behind);
    const xVec3 at = xVec3Sum(matrix.pos, offset);
    // The view is described by a place and a quaternion from the start, created or not.
    coord_type = XCAM_COORD_CART;
    orient_type = XCAM_ORIENT_QUAT;
    spatial.coord.cart = at;
    spatial.orient.quat = rotation;
    refresh_mat();
    // Current and previous values start equal, so the first update sees no movement or turn
    // between them.
    flightOrientation = pitchedOrientation = flightCamOrientation = prevFlightOrientation = rotation;
    flightPos = prevFlightPos = at;
    // The plane keeps the matrix as given, while flightPos above is the camera's place behind it.
    playerMat = prevPlayerMat = matrix;
    const zBiplanePlayer* plane = zCamBiplaneGlideNS::Plane(player);
    speed = zBiplaneSpeedsOf(plane ? plane->modelType : -1).cruise;
}

// Begins a scripted move by recording where the flight and camera stand now, so that the move can
// be measured from there. The curve record is kept by pointer and must stay alive during the move.
void zCamBiplaneGlide::StartCurve(const Zozu::zBiplaneCurveAsset* move) {
    currentMove = move;
    perfSpecialMove = true;
    camFinishingSM = false;
    currentMoveStage = 0;
    yawPos = 0.0f;
    // The move begins at the present flight speed, so there is no jump.
    smSpeed = speed;
    smCamStartOrientation = pitchedOrientation;
    lastCamYPos = mat.pos.y - flightPos.y;
    // Held relative to flightPos, not as a world position, so it stays meaningful as the plane
    // moves.
    smCamCurrentPos = xVec3Difference(mat.pos, flightPos);
    startPlayerTheta = GetPlayerYaw();
    lastCamTheta = 0.0f;
    // Comes last, once the starting orientation, offsets and yaw above are in place.
    CalculateGoalCamOrient();
}

// The heading of the plane's forward axis, measured from +x toward +z in the range -pi to pi. This
// differs from the orbit angles of the other cameras, which start at +z.
float zCamBiplaneGlide::GetPlayerYaw() const {
    float x = playerMat.at.x, z = playerMat.at.z;
    const float lengthSq = x * x + z * z;
    // With the nose almost straight up or down, the horizontal part is left unnormalised, and the
    // result for (0, 0) is 0.
    if (lengthSq >= kGlideTinyHeadingSq) {
        const float length = std::sqrt(lengthSq);
        x /= length;
        z /= length;
    }
    // Rounding in the division can leave z just outside the range of arcsine, so the ends are
    // handled separately.
    const float angle = z > 1.0f ? kPi / 2.0f : z < -1.0f ? -kPi / 2.0f : xTrig::Asin(z);
    // Arcsine covers only the half where x is not negative; the other half is mirrored. For x =
    // -0.6 and z = 0.8 the angle is 0.927 and the result pi - 0.927 = 2.214.
    if (x < 0.0f) return z >= 0.0f ? kPi - angle : -kPi - angle;
    return angle;
}

// A plain difference without wrapping: two angles just either side of pi and -pi do not count as
// close.
bool zCamBiplaneGlide::StoppingRange(float a, float b) { return std::fabs(a - b) < 0.002f; }

// The sign of the horizontal dot product, with t.y paired with v.z. Nearly perpendicular vectors
// give 0, so the caller sees no direction instead of a flickering sign.
float zCamBiplaneGlide::GetYawDir(xVec3 v, xVec2 t) {
    const float d = t.x * v.x + t.y * v.z;
    return d > kGlideSignZero ? 1.0f : d < -kGlideSignZero ? -1.0f : 0.0f;
}

// The sign of the horizontal cross product, telling on which side of t the vector v lies. t = (0,
// 1) with v along +x gives -1. Only an exact zero gives 0, which covers opposite vectors as well
// as parallel ones.
float zCamBiplaneGlide::GetYawDirAt(xVec3 v, xVec2 t) {
    const float d = t.x * v.z - t.y * v.x;
    return d > 0.0f ? 1.0f : d < 0.0f ? -1.0f : 0.0f;
}

// The speeds come from the table's last row, 35 for the start and 25 for the brake, whatever model
// the player flies. Every pointer is written without a check, so none may be null.
void zCamBiplaneGlide::GetMotionConstants(float* yawAccel, float* yawMax, float* yawScale, float* pitchAccel, float* pitchMax,
                                          float* pitchUnit, float* rollAccel, float* rollMax, float* rollUnit, float* startSpeed,
                                          float* brakeSpeed) {
    *yawAccel = zCamBiplaneGlideNS::kYawAccel;
    *yawMax = zCamBiplaneGlideNS::kYawMax;
    *yawScale = 60.0f;
    *pitchAccel = zCamBiplaneGlideNS::kPitchAccel;
    *pitchMax = zCamBiplaneGlideNS::kPitchMax;
    *pitchUnit = GetMaxPitch();
    *rollAccel = zCamBiplaneGlideNS::kRollAccel;
    *rollMax = zCamBiplaneGlideNS::kRollMax;
    *rollUnit = GetMaxRoll();
    *startSpeed = kGlideSpeeds[kBiplaneModelTypes].cruise;
    *brakeSpeed = kGlideSpeeds[kBiplaneModelTypes].brake;
}

// player is not set here, so it must be assigned separately before the camera turns at all.
void zCamBiplaneCrash::create() {
    xCam::create();
    coord_type = XCAM_COORD_CART;
    orient_type = XCAM_ORIENT_QUAT;
    owner = kCrashOwnerTag;
    flags |= kCamBiplane;
}

void zCamBiplaneCrash::start() {
    xCam::start();
    refresh_mat();
}

// Turns only while there is a plane with a frame; otherwise the orientation holds. The matrix is
// refreshed either way, so a place or orientation set from outside still shows.
void zCamBiplaneCrash::update(zScene*, float) {
    if (player && player->frame) {
        const xVec3 eye = spatial.coord.cart;
        xMat3x3 look;
        // Aims from the camera's fixed place at the plane's present position, so the goal moves as
        // the plane falls.
        xMat3x3LookAt(&look, &player->frame->mat.pos, &eye);
        xQuat goal;
        xQuatFromMat(&goal, &look);
        xQuat& q = spatial.orient.quat;
        // Blends from the orientation already reached and writes back to it, so the turn eases out
        // as it nears the goal.
        xQuatSlerp(&q, &q, &goal, kCrashTurnShare);
    }
    refresh_mat();
}
