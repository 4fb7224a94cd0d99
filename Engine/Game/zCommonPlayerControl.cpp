// The stick-to-motion control law of every character: a stick reading becomes a travel direction in
// the camera's frame, a speed tier, this frame's distance, a turn of the body and the blend values
// of the locomotion animations. Around it: stick flicks, lean smoothing and the automatic walk.
#include "Engine/Game/zCommonPlayer.h"

#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Core/x/xMath.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayerInput.h"
#include "Engine/Game/zViewport.h"

#include <algorithm>
#include <cmath>

namespace {

// A stick push sideways beyond this cancels an abortable turn to face.
constexpr float kTurnToFaceAbortX = 0.15f;
// A stick that moved more than this on either axis takes the camera's frame again.
constexpr float kControlFrameRefresh = 0.1f;
// The walk-to-run blend moves at this rate, and at most this much per frame.
constexpr float kWalkLerpRate = 20.0f;
// Going from 0 to 1 therefore takes at least 20 frames, whatever the frame rate.
constexpr float kWalkLerpMaxStep = 0.05f;
// A magnitude this small is a stop.
constexpr float kStopMagnitude = 0.001f;
// A skid ease time at or below this counts as none, which keeps the weight from dividing by zero.
constexpr float kSkidLerpMin = 0.000001f;
// The fast-run category runs at this speed.
constexpr float kFastRunSpeed = 10.0f;
// The fly cheat's distance factors: always, and while a shoulder button is held.
constexpr float kFlyDistance = 3.0f;
constexpr float kFlyTurbo = 4.0f;
// The last stretch of the automatic walk, units per second.
constexpr float kAutoMoveInterpSpeed = 5.0f;
constexpr float kAutoMoveNear = 0.00001f;
// Stick flicks: through the dead zone in under this long, to within this of the opposite side.
constexpr float kFlickMaxTime = 0.15f;
// 30 degrees, so two pushes between 150 and 210 degrees apart count as opposite.
constexpr float kFlickTolerance = kPi / 6.0f;

// The yaw of a direction about the vertical axis, in [0, 2pi).
float YawOf(float x, float z) { return xAngleClampFast(xTrig::Atan2(x, z)); }

// Moves `value` toward `target` by `step` without passing it.
float StepToward(float value, float step, float target) {
    // The sign of the step picks the bound: 0.98 plus 0.05 toward 1 stops at 1. The step must
    // point toward the target and must not be zero, or the value can jump straight to the target;
    // both callers skip a zero step.
    const float next = value + step;
    return step > 0.0f ? std::min(next, target) : std::max(next, target);
}

// Null without a model, an animation player or a layer, so callers test the result before using
// it.
xAnimSingle* FirstLayer(const zPlayer* p) {
    const World::xOGModel* model = p->ogModel;
    if (!model || !model->Anim || model->Anim->NumSingle == 0) return nullptr;
    return &model->Anim->Single[0];
}

bool ShoulderHeld(zPlayerInput* input) {
    using namespace zPlayerInputNS;
    if (!input) return false;
    for (Action a : {MISCACTION_L2, MISCACTION_L1, MISCACTION_R1, MISCACTION_R2})
        if (input->On(a, false, true)) return true;
    return false;
}

// The first listed player other than p that `wanted` accepts, or none.
template <typename Wanted>
zPlayer* FirstOtherPlayer(const zPlayer* p, Wanted wanted) {
    zPlayer* found = nullptr;
    globals.players.ForEach([&](zPlayer* q) {
        // The walk over the players runs on after a match; testing `found` first keeps the
        // earliest one.
        if (!found && q != p && wanted(q)) found = q;
    });
    return found;
}

} // namespace

uint32_t zCommonPlayer::StateFlags() const {
    const xAnimState* state = CurrentAnimState();
    return state ? state->UserFlags : 0;
}

// The flags of the state the first layer is blending with, or 0 while no blend runs.
uint32_t zCommonPlayer::BlendSourceFlags() const {
    const xAnimSingle* single = FirstLayer(this);
    if (!single || !single->Blend || !single->Blend->State) return 0;
    return single->Blend->State->UserFlags;
}

float zCommonPlayer::FrameYaw() const { return frame ? YawOf(frame->mat.at.x, frame->mat.at.z) : 0.0f; }

bool zCommonPlayer::AIDriven() const { return playerInput && playerInput->GetOwnerType() == zPlayerInputNS::OWNER_AI; }

void zCommonPlayer::HandleControl(float dt) {
    // Without an input the stick reads as centred, and AbsControl still runs, so a moving player
    // eases to a stop.
    const xVec2 stick = playerInput ? playerInput->GetStickOffset(0, zPlayerInputNS::PADTYPE_GAME) : xVec2{0.0f, 0.0f};
    if (IsDead() || ledge.state != LedgeState_None || (StateFlags() & kAnimUserNoControl) ||
        interactionManager.state == eInteractionStateMoveTo) {
        speed = 0;
        return;
    }
    AbsControl(stick.x, stick.y, dt);
}

// Control goes first because it sets this frame's step and turn. The ledge state is read again
// after the movement, not carried over from the test in HandleControl.
void zCommonPlayer::DefaultMove(xScene* scene, float dt, xEntFrame* moveFrame) {
    HandleControl(dt);
    HandleMovement(scene, dt, moveFrame);
    if (ledge.state != LedgeState_None) LedgeMove(dt);
}

// Works in stages: a heading and magnitude from the stick or the automatic walk, damping and
// acceleration limits on the magnitude, then a turn, a speed tier and a velocity from the speed
// table, and last the step in `frame`. S and B are the flags of the playing state and of the state
// it blends with; M is the playing state's movement category.
void zCommonPlayer::AbsControl(float x, float y, float dt) {
    if (!frame) return;
    const uint32_t S = StateFlags();
    const uint32_t B = BlendSourceFlags();
    const uint32_t M = S & kAnimUserCategoryMask;
    xAnimSingle* single = FirstLayer(this);

    facingAngleValid = false;
    maxVelmag = 0.0f;
    frame->dpos = {0.0f, 0.0f, 0.0f};

    const float T = M == eMoveCategoryAttacking  ? attackTurnFactor
                    : M == eMoveCategoryAirborne ? airTurnFactor
                    : M == eMoveCategoryFastRun  ? FAST_RUN_TURN_FACTOR
                                                 : normalTurnFactor;
    if (std::fabs(x) > kTurnToFaceAbortX && allowTurnToFaceAbort) shouldTurnToFace = false;

    const bool ai = AIDriven();
    // An automatic walk lasts only while the player's control is off; giving control back, or an
    // AI owner, cancels it on the next pass.
    if (controlOff == 0 || ai) autoMoveMode = eAutoMoveOff;
    const bool autoWalk = autoMoveMode != eAutoMoveOff && autoMovePointer;

    float angle = 0.0f, mag = 0.0f;
    bool moving;
    if (autoWalk) {
        moving = AutoDampenControls(&angle, &mag, dt);
    } else {
        // The stick's x is mirrored: straight forward (0, 1) gives yaw 0, and (1, 0) gives three
        // quarters of a turn.
        angle = YawOf(-x, y);
        const float square = x * x + y * y;
        mag = square > 0.0f ? xsqrt(square) : 0.0f;
        moving = mag > 0.0f;
    }
    if (M == eMoveCategoryFastRun) moving = true;

    if (mag != 0.0f && WALK_USE_MINSPEED) mag = std::max(mag, MIN_WALK_ANALOGMAG);
    stickMagnitude = mag;
    stickAngle = angle;
    // Kept before damping and easing, so that turning, leaning and flick detection follow the
    // stick itself and not the smoothed speed.
    const float raw = mag;

    // A damping curve applies only once all the points its segments need are in place.
    if (move_supress.num_segments >= 1) {
        // N segments need N + 1 points: two segments wait for points 0, 1 and 2. Three or more
        // segments need over three points and are not applied.
        const uint32_t needed = move_supress.num_segments + 1;
        bool verified = needed <= 3;
        for (uint32_t i = 0; verified && i < needed; ++i) verified = move_supress.pointsInitialized[i];
        move_supress.verified_init = verified;
        if (verified) mag *= move_supress.cur_supression;
    }

    // A person keeps steering against the same frame while the stick is held still, even while the
    // camera turns; the AI always steers against the camera of now.
    if (ai || std::fabs(-x - xBuf) > kControlFrameRefresh || std::fabs(y - zBuf) > kControlFrameRefresh) UpdateCameraMatrix(-x, y, 0.0f);
    playerAbsMat = playerAbsMatBuffer;

    // The automatic walk works out its heading from world positions, so turning it by the camera
    // would send it the wrong way.
    if (!autoWalk && !ai) angle = GetAngleCameraSpace(angle);

    const float animTime = single ? single->Time : 0.0f;
    // Until the skid has eased out, travel stays locked to the facing. Setting lastAngle as well
    // makes the stopping case below keep that heading.
    if (M == eMoveCategorySkidStop && animTime < skidStopDecelTime + skidStopLerpTime) angle = lastAngle = FrameYaw();

    uCommonPlayerFlags &= ~kCommonStopping;
    if (!cheatMode && autoMoveMode != eAutoMoveInterp && mag != lastMag) {
        if (mag < lastMag) {
            if (mag <= kStopMagnitude) uCommonPlayerFlags |= kCommonStopping;
            float drop = moveDeceleration * dt;
            if (M == eMoveCategorySkidStop) {
                // The weight of the normal deceleration against the skid's own. With a skid time
                // of 0.2 and an ease time of 0.4, an animation time of 0.3 gives 0.25: a quarter
                // normal, three quarters skid.
                float w = 1.0f;
                if (animTime < skidStopDecelTime) w = 0.0f;
                else if (skidStopLerpTime > kSkidLerpMin && animTime < skidStopDecelTime + skidStopLerpTime)
                    w = (animTime - skidStopDecelTime) / skidStopLerpTime;
                drop = dt * (w * moveDeceleration + (1.0f - w) * skidStopDeceleration);
            }
            // The base player never reports a ledge near, so the stop always eases out here.
            if (lastMag - mag > drop) {
                // From 1.0 with the stick released, a drop of 0.2 leaves 0.8 this frame. `moving`
                // is set because a centred stick would otherwise skip the speed tiers while the
                // player still coasts.
                mag = lastMag - drop;
                moving = true;
            }
            // A centred stick has no direction of its own, so the player coasts along the last
            // one.
            if (uCommonPlayerFlags & kCommonStopping) angle = lastAngle;
        } else if (mag - lastMag > moveAcceleration * dt) {
            mag = lastMag + moveAcceleration * dt;
        }
    }

    // The eased magnitude is stored, not the stick's, so the next frame's limit continues from
    // where this one ended.
    lastMag = mag;
    lastAngle = angle;
    lastSpeed = speed;
    bReverse = false;
    speed = 0;
    uCommonPlayerFlags &= ~kCommonTurnedByStick;
    // Has to run before the turn below, which reads is180.
    UpdateStickFlick(raw, dt);

    const float* normal = moveSpeedNormal;
    maxVelmag = normal[1];
    // The velocity for magnitudes too small for a tier, in proportion to the stick: with normal[1]
    // = 4 and normal[4] = 0.5, a magnitude of 0.25 gives 2.
    float vel = normal[4] != 0.0f ? mag * normal[1] / normal[4] : 0.0f;

    float turn = 0.0f;
    if (!moving) {
        walkLerp = 0.0f;
    } else {
        if (autoMoveMode == eAutoMoveInterp && autoMovePointer) {
            // This step writes its own turn and travel, so the tiers, lean and blend values below
            // are left as they were.
            AutoMoveInterpStep(angle, T, dt);
            return;
        }
        if (!(S & (kAnimUserNoStickTurn | kAnimUserNoControl)) && !(zPlayerFlags & kPlayerFlagContextState)) {
            uCommonPlayerFlags |= kCommonTurnedByStick;
            extraIdleTimer = 0.0f;
            turn = xDangleClamp(angle - FrameYaw());
            // A flick to the opposite side turns the whole way in one frame. Otherwise the turn is
            // a share of the angle left: 1 radian with factor 10, stick 0.5 and a frame of 0.02 s
            // turns 0.1.
            frame->drot.angle = is180 ? turn : turn * T * raw * dt;
            frame->mode |= kFrameDrot;
        }
        const float* P = SpeedTable(M);
        float blendTarget = walkLerp;
        // Walking covers magnitudes above P[3] up to and including P[4], and blend targets 0 to
        // 0.5. With P[3] = 0.2 and P[4] = 0.6, a magnitude of 0.4 gives 0.25 and two thirds of
        // P[1]. At or below P[3] the tier stays 0 and the blend keeps its value.
        if (mag > P[3] && mag <= P[4]) {
            extraIdleTimer = 0.0f;
            speed = 1;
            maxVelmag = P[1];
            vel = P[4] != 0.0f ? mag * P[1] / P[4] : 0.0f;
            blendTarget = 0.5f * (mag - P[3]) / (P[4] - P[3]);
        } else if (mag > P[4]) {
            extraIdleTimer = 0.0f;
            speed = 2;
            maxVelmag = P[2];
            if (1.0f - P[4] != 0.0f && P[5] - P[4] != 0.0f) {
                // Velocity tops out at P[5] but the blend only at magnitude 1. With P[4] = 0.6 and
                // P[5] = 0.9, a magnitude of 0.75 is halfway from P[1] to P[2], while the blend
                // target is 0.6875.
                const float t = std::min(1.0f, (mag - P[4]) / (P[5] - P[4]));
                vel = P[1] + t * (P[2] - P[1]);
                blendTarget = 0.5f + 0.5f * (mag - P[4]) / (1.0f - P[4]);
            } else {
                blendTarget = 0.5f + 0.5f * (mag - P[4]);
                vel = 1.0f;
            }
        }
        // At 60 frames per second a third of the gap closes each frame, so gaps wider than 0.15
        // move at the cap.
        const float step = std::clamp(kWalkLerpRate * dt * (blendTarget - walkLerp), -kWalkLerpMaxStep, kWalkLerpMaxStep);
        if (step != 0.0f) walkLerp = StepToward(walkLerp, step, blendTarget);
    }

    turnInPlaceTimer = 0.0f;
    // The timer survives the frames of a stop and is cleared by a walk or by standing still. The
    // tier must be zeroed for stopping after this test, not before.
    if (speed >= 2) runTimer += dt;
    else if (!(uCommonPlayerFlags & kCommonStopping)) runTimer = 0.0f;
    if (M == eMoveCategoryStopped) runTimer = 0.0f;
    if (uCommonPlayerFlags & kCommonStopping) speed = 0;
    frame->mode &= ~kFrameDpos;
    zPlayerFlags &= ~kPlayerFlagNoSlopeGravity;

    const uint32_t blendCategory = B & kAnimUserCategoryMask;
    if ((M != eMoveCategoryNone || blendCategory != eMoveCategoryNone) && !(S & kAnimUserNoStickMove)) {
        // A state without a movement category borrows that of the state it is blending from, so
        // travel does not break off during the blend.
        const uint32_t N = M != eMoveCategoryNone ? M : blendCategory;
        switch (N) {
        case eMoveCategoryStopped: mag = 0.0f; break;
        case eMoveCategoryWalkRun:
        case eMoveCategoryAttacking:
        case eMoveCategorySkidStop:
        case eMoveCategoryAirborne: mag = vel; break;
        case eMoveCategoryFastRun: mag = kFastRunSpeed; break;
        case eMoveCategoryLimitedTurn:
            if (mag != 0.0f) {
                // Travel stays within the limit to either side of the facing, even if the stick
                // points further round.
                if (std::fabs(turn) >= kLimitedTurnAngle) angle = xAngleClampFast(FrameYaw() + (turn > 0.0f ? kLimitedTurnAngle : -kLimitedTurnAngle));
                mag = vel;
            } else {
                angle = FrameYaw();
            }
            break;
        default: break;
        }
        // Tests the playing state's own category, not a borrowed one, since the playback speed set
        // here belongs to the playing animation.
        if (M == eMoveCategoryWalkRun) {
            CalcAnimSpeed(mag, animWalk);
        } else if (M == eMoveCategoryLimitedTurn) {
            if (single) single->CurrentSpeed = 1.0f;
        } else if (M == eMoveCategoryFastRun) {
            CalcAnimSpeed(mag, animRun);
            if (single) single->CurrentSpeed *= 2.0f;
        }
        // At 10 units per second and 0.02 s the step is 0.2; the cheat makes it 0.6, and 2.4 with
        // a shoulder button held.
        float distance = mag * dt;
        if (cheatMode) {
            distance *= kFlyDistance;
            if (ShoulderHeld(playerInput)) distance *= kFlyTurbo;
        }
        frame->dpos = {xTrig::Sin(angle) * distance, 0.0f, xTrig::Cos(angle) * distance};
        frame->mode |= kFrameDpos;
        if (autoMoveMode == eAutoMoveMoving && autoMovePointer) {
            const xVec3 at = ogModel ? xModelMat(ogModel)->pos : frame->mat.pos;
            const xVec3 v{autoMovePointer->position.x - at.x, 0.0f, autoMovePointer->position.z - at.z};
            const float vSq = v.x * v.x + v.z * v.z;
            // A target closer than this step is reached exactly instead of overshot. That, or
            // coming within autoMoveDist, hands over to the last stretch. Squared lengths are
            // compared, so no root is needed.
            const bool within = vSq < frame->dpos.x * frame->dpos.x + frame->dpos.z * frame->dpos.z;
            if (within) frame->dpos = v;
            if (within || vSq < autoMoveDist * autoMoveDist) {
                autoMoveSpeed = 0.0f;
                autoMoveMode = eAutoMoveInterp;
            }
        }
    }

    LeanUpdate(turn * raw, dt);

    // The state being blended out gets the same values as the playing one, so both layers of the
    // blend agree on speed and lean.
    if (single && (S & kAnimUserBlendSpace)) WriteBlendValues(single, S, x);
    if (single && single->Blend && single->Blend->State && (B & kAnimUserBlendSpace)) WriteBlendValues(single->Blend, B, x);
}

void zCommonPlayer::WriteBlendValues(xAnimSingle* single, uint32_t flags, float x) {
    const xAnimFile* file = single->State ? single->State->Data : nullptr;
    // The second axis blends between animations, so a file with fewer than two along it has
    // nothing to set.
    if (!file || file->NumAnims[1] < 2) return;
    single->BilinearLerp[1] = walkLerp;
    // The first axis runs from 0 to 2 with 1 in the middle. Side states jump to one end by the
    // sign of the stick, and a centred stick counts as 2.
    single->BilinearLerp[0] = (flags & kAnimUserBlendSide) ? (x <= 0.0f ? 2.0f : 0.0f) : leanLerp;
}

void zCommonPlayer::AutoMoveInterpStep(float angle, float turnFactor, float dt) {
    const float d = xDangleClamp(angle - FrameYaw());
    frame->mode |= kFrameDrot;
    const float limit = turnFactor * dt;
    // Turn and travel finish independently, and whichever is done first waits: the walk ends in a
    // frame where both the remaining angle and the remaining distance fit into one step.
    const bool turned = std::fabs(d) <= limit;
    frame->drot.angle = turned ? d : (d > 0.0f ? limit : -limit);

    const xVec3 v{autoMovePointer->position.x - frame->mat.pos.x, 0.0f, autoMovePointer->position.z - frame->mat.pos.z};
    const float length = xsqrt(v.x * v.x + v.z * v.z);
    const float step = kAutoMoveInterpSpeed * dt;
    frame->mode |= kFrameDpos;
    const bool arrived = length < step;
    frame->dpos = arrived ? v : xVec3Scaled(v, step / length);
    if (!turned || !arrived) return;
    // The walk is closed before the event goes out, so a receiver that starts another one does not
    // have it overwritten here.
    autoMoveSpeed = 0.0f;
    autoMoveMode = eAutoMoveOff;
    if (autoMoveSender) zEntEvent(this, 0, autoMoveSender, xStrHash("Arrive"), nullptr, FE_NO);
}

// Stands in for the stick during an automatic walk, giving a world heading and a magnitude.
// autoMovePointer must be set. Each path returns true, so the caller treats the player as moving
// even at magnitude 0.
bool zCommonPlayer::AutoDampenControls(float* angle, float* magnitude, float) {
    const zAutoMovePointer& target = *autoMovePointer;
    const auto arrive = [&] {
        autoMoveMode = eAutoMoveInterp;
        autoMoveSpeed = 0.0f;
        *magnitude = 0.0f;
        *angle = target.yaw;
        return true;
    };
    if (autoMoveMode == eAutoMoveInterp) {
        *magnitude = 0.0f;
        *angle = target.yaw;
        return true;
    }
    const xVec3 at = ogModel ? xModelMat(ogModel)->pos : (frame ? frame->mat.pos : Position());
    const xVec3 v{target.position.x - at.x, 0.0f, target.position.z - at.z};
    const float length = xsqrt(v.x * v.x + v.z * v.z);
    // Also keeps the divisions by powers of the length below away from zero.
    if (length < kAutoMoveNear) return arrive();

    xVec3 f{xTrig::Sin(target.yaw), 0.0f, xTrig::Cos(target.yaw)};
    const float along = xVec3Dot(f, v);
    // The model is level with the pointer or in front of it, so it can't simply walk up along the
    // facing. The curve then ends along the sideways part of the way to the target.
    if (along < kAutoMoveNear) {
        const xVec3 p{v.x - f.x * along, 0.0f, v.z - f.z * along};
        const float pLength = xsqrt(p.x * p.x + p.z * p.z);
        if (pLength < kAutoMoveNear) {
            if (along > -kAutoMoveNear) return arrive();
            // Straight in front there is no sideways part, so a perpendicular is chosen: yaw 0
            // gives (-1, 0).
            f = {-xTrig::Cos(target.yaw), 0.0f, xTrig::Sin(target.yaw)};
        } else {
            f = xVec3Scaled(p, 1.0f / pLength);
        }
    }
    // The cubic from the pointer (slope -f, no curvature) that reaches the model after |v|: its
    // slope there, reversed, is the way to walk so as to meet the pointer along its facing.
    const float l2 = length * length, l3 = l2 * length;
    // Solved so that the curve passes through the model at parameter |v|. For a model 2 units
    // straight behind a pointer facing +z, the z term is -2/8 + 1/4 = 0, and the reversed slope is
    // (0, 1): straight ahead.
    const float c3x = (at.x - target.position.x) / l3 + f.x / l2;
    const float c3z = (at.z - target.position.z) / l3 + f.z / l2;
    const float slopeX = -f.x + 3.0f * c3x * l2;
    const float slopeZ = -f.z + 3.0f * c3z * l2;
    *angle = YawOf(-slopeX, -slopeZ);

    // The speed is a tier with a fraction: 1 gives P[3], 2 gives P[4], 3 gives P[5], and 1.5 lies
    // halfway between the first two.
    const float s = autoMoveSpeed;
    const float* P = moveSpeedNormal;
    *magnitude = s < 2.0f ? P[3] + (s - 1.0f) * (P[4] - P[3]) : P[4] + (s - 2.0f) * (P[5] - P[4]);
    return true;
}

// A flick is a push beyond P[4], a short drop below it and a push to the other side.
// stickFlickMaxTimer counts the time below, and is180 holds for the one frame in which the second
// push lands.
void zCommonPlayer::UpdateStickFlick(float magnitude, float dt) {
    const float* P = moveSpeedNormal;
    is180 = false;
    if (magnitude < P[3]) {
        stickFlickMinTimer = 0.0f;
        stickFlickMaxTimer += dt;
    } else if (magnitude > P[4]) {
        prevFlickAngle = stickFlickAngle;
        stickFlickAngle = stickAngle;
        stickFlickUnit[0] = xTrig::Sin(stickFlickAngle);
        stickFlickUnit[1] = xTrig::Cos(stickFlickAngle);
        // While the stick stays out the timer is 0, so sweeping it round is no flick. Headings of
        // 10 and 200 degrees differ by 190, 10 off opposite, and pass.
        if (stickFlickMaxTimer > 0.0f && stickFlickMaxTimer < kFlickMaxTime &&
            std::fabs(std::fabs(prevFlickAngle - stickFlickAngle) - kPi) < kFlickTolerance)
            is180 = true;
        stickFlickMaxTimer = 0.0f;
        stickFlickMinTimer += dt;
    } else {
        stickFlickMinTimer += dt;
        stickFlickMaxTimer += dt;
    }
}

void zCommonPlayer::LeanUpdate(float turn, float dt) {
    const float a = std::fabs(turn);
    float lean;
    if (a < LEAN_MIN_ANGLE) lean = 0.0f;
    else if (a > LEAN_MAX_ANGLE) lean = 1.0f;
    // Limits that leave no range between them make a step at the lower one.
    else if (LEAN_MAX_ANGLE <= LEAN_MIN_ANGLE) lean = 1.0f;
    else lean = (a - LEAN_MIN_ANGLE) / (LEAN_MAX_ANGLE - LEAN_MIN_ANGLE);
    // A positive turn leans toward 0 and a negative one toward 2; going straight brings the target
    // back to 1.
    if (turn > 0.0f) lean = -lean;
    const uint32_t category = StateFlags() & kAnimUserCategoryMask;
    if (category == eMoveCategoryWalkRun || category == eMoveCategoryLimitedTurn) lean *= LEAN_MOVE_MAXDEFLECT;

    const float target = lean + 1.0f;
    float step = dt * LEAN_SMOOTH_CONSTANT * (target - leanLerp);
    // The share of the gap shrinks as the gap closes, so a minimum rate makes the lean arrive
    // instead of creeping.
    if (step > 0.0f) step = std::max(step, LEAN_SMOOTH_MINRATE * dt);
    else if (step < 0.0f) step = std::min(step, -LEAN_SMOOTH_MINRATE * dt);
    else return;
    leanLerp = StepToward(leanLerp, step, target);
}

float zCommonPlayer::GetAngleCameraSpace(float angle) const {
    // Takes the camera's heading from its right vector, which pitching up or down leaves
    // unchanged. A right vector of +x changes nothing; one of +z takes off a quarter turn.
    return xAngleClampFast(angle - YawOf(playerAbsMat.right.z, playerAbsMat.right.x));
}

void zCommonPlayer::UpdateCameraMatrix(float xb, float zb, float) {
    // Without a camera the previous frame of reference stays in use.
    if (const zCam* camera = zViewportGetCamera(0)) playerAbsMatBuffer = *camera->zCamGetMatrix();
    // The stick is remembered as of this refresh, not of the last frame, so slow drift adds up:
    // 0.04 a frame passes the 0.1 limit on the third.
    xBuf = xb;
    zBuf = zb;
}

// The signed turn from a to b, ignoring height: from +z to +x is a positive quarter turn.
float zCommonPlayer::GetAngleDiff(const xVec3& a, const xVec3& b) { return xDangleClamp(YawOf(b.x, b.z) - YawOf(a.x, a.z)); }

zPlayer* GetTheOtherActivePlayer(const zPlayer* p) {
    return FirstOtherPlayer(p, [](zPlayer*) { return true; });
}

zPlayer* GetActiveHumanPlayer(const zPlayer* p) {
    // A player without an input counts as human, since only an AI owner rules one out.
    return FirstOtherPlayer(p, [](zPlayer* q) { return !(q->playerInput && q->playerInput->GetOwnerType() == zPlayerInputNS::OWNER_AI); });
}

zPlayer* GetPlayerByName(const zPlayer* p, ePlayerName name) {
    // p itself is skipped, so asking for p's own name finds another player with it or null.
    return FirstOtherPlayer(p, [name](zPlayer* q) { return q->eName == name; });
}
