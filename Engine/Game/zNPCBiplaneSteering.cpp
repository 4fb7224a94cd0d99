/*
 * Turns one control's input into flight in two steps. ApplySteering lets the control fill the
 * shared input and raises a flag; PostUpdate consumes that flag, updates the heading and moves the
 * body. A frame without ApplySteering therefore leaves the plane where it is. The heading is
 * accumulated as a quaternion, while pitch and roll are fractions of their maximum angles and are
 * applied afresh on each update.
 */
#include "Engine/Game/zNPCBiplaneSteering.h"

#include "Engine/Core/x/xHavokCharacterProxy.h"
#include "Engine/Core/x/xMath.h"
#include "Engine/Game/zBiplanePlayer.h"
#include "Engine/Game/zBiplanePlayerFlyAndShoot.h"
#include "Engine/Game/zCamBiplaneGlide.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCBiplane.h"
#include "Engine/Game/zNPCSteeringControl.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kBiplaneSteerPi = 3.14159265358979f;
constexpr float kBiplaneSteerDegToRad = kBiplaneSteerPi / 180.0f;
constexpr float kBiplaneSteerTiny = 0.00001f;
constexpr float kBiplaneSteerTinyHorizontalSq = 1e-7f;
// How far a wall turns the heading past parallel, in radians.
constexpr float kBiplaneSteerWallTurn = 0.2f;
// How far a bounce pushes the plane along the normal.
constexpr float kBiplaneSteerBouncePush = 10.0f;
// The player's action that flies and shoots.
constexpr uint32_t kBiplaneSteerFlyAndShootAction = 0x14;

xVec3 BiplaneSteerHorizontalUnit(const xVec3& v) {
    const float lengthSq = v.x * v.x + v.z * v.z;
    // Close to vertical there is hardly any horizontal part, so it is returned unscaled rather
    // than divided by almost nothing.
    if (lengthSq < kBiplaneSteerTinyHorizontalSq) return {v.x, 0.0f, v.z};
    const float inv = 1.0f / std::sqrt(lengthSq);
    return {v.x * inv, 0.0f, v.z * inv};
}

} // namespace

zCreator<zNPCBiplaneSteering, 7> gNPCBiplaneSteeringCreator;

zNPCBiplaneSteering::zNPCBiplaneSteering() {
    zCamBiplaneGlide::GetMotionConstants(&YAW_ACCEL, &YAW_VEL_MAX, &YAW_ANG_VEL, &PITCH_ACCEL, &PITCH_VEL_MAX, &PITCH_ANG_MAX, &ROLL_ACCEL,
                                         &ROLL_VEL_MAX, &ROLL_MAX, &START_SPEED, &BRAKE_SPEED);
    // Must follow the call above, which fills START_SPEED.
    currentSpeed = START_SPEED;
}

void zNPCBiplaneSteering::AllAttached() {
    const zNPCEntity* body = owner ? owner->npcEntity : nullptr;
    if (!body || !body->frame) return;
    xQuatFromMat(&yawedOrientation, &body->frame->mat);
    flightOrientation = yawedOrientation;
}

void zNPCBiplaneSteering::SetControl(zNPCSteeringControl* control) {
    // Setting the same control again must not rerun Enter, which would restart a manoeuvre in
    // progress.
    if (control == curControl) return;
    zNPCSteeringControl* previous = curControl;
    if (previous) {
        // Exit runs while the links are still in place; they are cleared only afterwards.
        previous->Exit();
        previous->steering = nullptr;
        previous->npcBase = nullptr;
        previous->npcEntity = nullptr;
        previous->wallNetPosition = nullptr;
    }
    curControl = control;
    if (!control) return;
    // The links are set before Enter, so the control can already reach its steering and entity
    // there.
    control->steering = this;
    control->npcBase = owner;
    control->npcEntity = owner ? owner->npcEntity : nullptr;
    control->Enter(previous);
}

void zNPCBiplaneSteering::RemoveControl(zNPCSteeringControl* control) {
    if (!control || control != curControl) return;
    control->Exit();
    control->steering = nullptr;
    control->npcBase = nullptr;
    curControl = nullptr;
}

void zNPCBiplaneSteering::ApplySteering(float dt) {
    steeringNeedsUpdate = 1;
    if (curControl) curControl->CalculateAcc(&inputControls, dt);
}

void zNPCBiplaneSteering::PostUpdate(float dt) {
    if (!curControl || !steeringNeedsUpdate) return;
    steeringNeedsUpdate = 0;
    zNPCEntity* body = owner ? owner->npcEntity : nullptr;
    if (!body || !body->frame) return;
    // The heading comes first so that the velocity follows the new nose. The phantom is then
    // turned to the new rotation, and the warning measures from the position after the move.
    UpdateHeading(dt);
    body->frame->vel = xVec3Scaled(body->frame->mat.at, currentSpeed);
    body->UpdateWithVelocity(dt);
    if (body->GetPhantomObject()) xHavok_ForceReorientPhantom(body->frame->mat, body->GetPhantomObject());
    WarnSpecialWeapon();
}

void zNPCBiplaneSteering::UpdateHeading(float dt) {
    zNPCEntity* body = owner ? owner->npcEntity : nullptr;
    if (!body || !body->frame) return;
    xMat4x3& m = body->frame->mat;
    const xVec3 in = inputControls;
    // With no roll input the plane banks against its yaw input: a yaw of 1 gives a roll goal of
    // -1.
    const float rollGoal = std::fabs(in.z) <= kBiplaneSteerTiny ? -in.x : in.z;
    const float pitchGoal = -in.y;
    // Uses the yaw rate left by the previous update, as smoothing comes later. At yaw 0.5, 60
    // degrees per second and a dt of 1/30, the turn is 1 degree. The modifier is added in radians
    // and cleared, so it acts once.
    float turn = dt * YAW_ANG_VEL * kBiplaneSteerDegToRad * yaw + yawModifier;
    yawModifier = 0.0f;
    auto* plane = zNPCBiplaneOf(owner);
    if (plane && plane->bouncing) {
        const xVec3 n = plane->bounceNormal;
        if (std::fabs(n.y) > kBiplaneSteerTiny) {
            // The pitch fraction that stands for 90 degrees; a zero maximum falls back to 1
            // instead of dividing by zero.
            const float k = PITCH_ANG_MAX != 0.0f ? 90.0f / PITCH_ANG_MAX : 1.0f;
            float delta = -2.0f * (std::acos(std::clamp(n.y, -1.0f, 1.0f)) - std::asin(std::clamp(m.at.y, -1.0f, 1.0f))) / (kBiplaneSteerPi / 2.0f * k);
            // 4k is a full circle, so this brings the change within half a turn. With k of 1,
            // climbing at 30 degrees into a flat ceiling gives -10/3, which wraps to 2/3; pitch
            // goes from -1/3 to 1/3, a 30 degree dive.
            if (delta > 2.0f * k) delta -= 4.0f * k;
            if (delta < -2.0f * k) delta += 4.0f * k;
            pitch += delta;
        } else if (std::fabs(n.x) > kBiplaneSteerTiny || std::fabs(n.z) > kBiplaneSteerTiny) {
            const xVec3 hn = BiplaneSteerHorizontalUnit(n);
            const xVec3 ha = BiplaneSteerHorizontalUnit(m.at);
            // The angle to parallel plus the extra wall turn. Meeting a wall at 30 degrees gives
            // about -0.52 - 0.2 = -0.72 radians, negated when the normal points to the plane's
            // right so that the turn leads away from the wall.
            float a = std::asin(std::clamp(hn.x * ha.x + hn.z * ha.z, -1.0f, 1.0f)) - kBiplaneSteerWallTurn;
            if (n.x * m.right.x + n.z * m.right.z > 0.0f) a = -a;
            turn += a;
            // Roll jumps to full bank at once; the smoothing below then takes it on towards its
            // goal.
            roll = a > 0.0f ? 1.0f : -1.0f;
        }
        m.pos = xVec3Sum(m.pos, xVec3Scaled(n, kBiplaneSteerBouncePush));
        // Clearing the request applies a bounce once. The bounced flag stays set until the next
        // update that finds no bounce pending.
        plane->bouncing = false;
        plane->bounced = true;
    } else if (plane) {
        plane->bounced = false;
    }
    xAccelMove(yaw, yawVel, YAW_ACCEL, dt, in.x, YAW_VEL_MAX);
    xAccelMove(pitch, pitchVel, PITCH_ACCEL, dt, pitchGoal, PITCH_VEL_MAX);
    xAccelMove(roll, rollVel, ROLL_ACCEL, dt, rollGoal, ROLL_VEL_MAX);
    xQuat qTurn, qPitch, qRoll, pitched;
    xQuatFromAxisAngleC(&qTurn, 0.0f, 1.0f, 0.0f, turn);
    xQuatFromAxisAngleC(&qPitch, 1.0f, 0.0f, 0.0f, pitch * PITCH_ANG_MAX * kBiplaneSteerDegToRad);
    xQuatFromAxisAngleC(&qRoll, 0.0f, 0.0f, 1.0f, roll * ROLL_MAX * kBiplaneSteerDegToRad);
    xQuat yawed;
    // Only the turn is kept in yawedOrientation. Pitch and roll are whole angles laid over it for
    // this update; storing them there too would add them again each frame.
    xQuatMul(&yawed, &qTurn, &yawedOrientation);
    yawedOrientation = yawed;
    xQuatMul(&pitched, &yawedOrientation, &qPitch);
    xQuatMul(&flightOrientation, &pitched, &qRoll);
    xQuatToMat(&flightOrientation, &m);
}

void zNPCBiplaneSteering::WarnSpecialWeapon() {
    zPlayer* first = globals.players.numPlayers > 0 ? globals.players.playerArray[0] : nullptr;
    if (!first || first->eName != PLAYER_BIPLANE || !first->frame || !owner || !owner->npcEntity || !owner->npcEntity->frame) return;
    auto* player = static_cast<zBiplanePlayer*>(first);
    if (player->swType != SW_TENNIS_BALL && player->swType != SW_BALLOON) return;
    // This test comes before the cast of currentAction below, which relies on the flying and
    // shooting action being the current one.
    if (player->actionManager.GetCurrentActionID() != kBiplaneSteerFlyAndShootAction) return;
    const xMat4x3& me = owner->npcEntity->frame->mat;
    const xVec3 d = xVec3Difference(player->frame->mat.pos, me.pos);
    const float range = zBiplanePlayerFlyAndShoot::GetSpecWeapsRange();
    // Squared lengths spare a root: at range 100, a player 80 away gives 6400 against 10000. A
    // negative dot means the player is behind the plane's nose, and no warning is given.
    if (xVec3Dot(d, d) > range * range || xVec3Dot(d, me.at) < 0.0f) return;
    auto* action = static_cast<zBiplanePlayerFlyAndShoot*>(player->actionManager.currentAction);
    if (!action) return;
    action->StartHudFlashing();
    action->hudKeepFlashing = true;
}
