// How a game-level player turns the stick into motion: the camera-relative direction with its lock,
// the spin detector, walking and running under a speed cap shaped by the surface, leaning, facing
// and the fly cheat; a player in water swims instead (zVYRNPlayerSwimControl.cpp), one in a sinking
// surface wades (zVYRNPlayerSinkingSurfaceControl.cpp).
#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Core/x/xMath.h"
#include "Engine/Game/zPlayerInput.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Engine/Game/zViewport.h"
#include "Source/Engine/World/xOGModel.h"

#include <algorithm>
#include <cmath>

namespace {

// Serves two tests: the shortest ground-plane length worth normalising, and the smallest stick
// axis that NeedInputLock counts as deflected.
constexpr float kTinyAxis = 0.00001f;
// Compared with squared lengths, so it stands for a length of 0.00001.
constexpr float kControlTinySq = 1e-10f;
// The spin detector: turns of the stick slower than this per frame, at a magnitude above this.
constexpr float kSpinStep = kPi / 4.0f;
constexpr float kSpinMagnitude = 0.8f;
constexpr float kSpinRecent = 0.5f;
// Fed to the detector for kSpinRecent seconds after the last qualifying turn. Averaged alone it
// gives 0.1 / 2pi = 0.016 turns per second, still above kSpinNoRate, so a short break does not
// reset the spinning time.
constexpr float kSpinRecentVelocity = 0.1f;
constexpr float kSpinMinRate = 0.5f, kSpinMaxRate = 1.3f;
constexpr float kSpinNoRate = 0.00001f;
// Time steps below this measure no stick velocity.
constexpr float kMinDt = 0.00001f;
// Speed classes of the state's low user-flag bits.
constexpr uint32_t kClassWalkOnly = 8, kClassJump = 4, kClassFast = 5;
constexpr float kFastRunFactor = 4.32f;
// No stick magnitude exceeds this, so a walk-only state can never select the running speed.
constexpr float kNeverRuns = 1.0e38f;
constexpr float kStickyCap = 2.0f;
constexpr float kStickyTurnDivisor = 10.0f;
constexpr float kJumpAccelerationFactor = 0.3f;
constexpr float kSlipperyMinAcceleration = 5.0f, kSlipperyAccelerationPerFriction = 10.0f;
constexpr float kFrictionZero = 0.00001f;
constexpr uint32_t kActionRun = 0x03;
// The run's reversal turns at once.
constexpr float kInstantTurnRate = 376.991f;
constexpr float kFlySpeed = 10.0f, kFlyTurbo = 4.0f;

// An angle brought into (-pi, pi].
float WrapSigned(float a) {
    while (a > kPi) a -= 2.0f * kPi;
    while (a <= -kPi) a += 2.0f * kPi;
    return a;
}

// A direction flattened to the ground plane and normalised; `fallback` when it has no length there.
xVec3 Flattened(const xVec3& v, const xVec3& fallback) {
    xVec3 f{v.x, 0.0f, v.z};
    const float length = f.length();
    return length < kTinyAxis ? fallback : xVec3Scaled(f, 1.0f / length);
}


} // namespace

uint32_t zVYRNPlayer::CurrentStateFlags() const {
    const xAnimState* state = CurrentAnimState();
    return state ? state->UserFlags : 0;
}

// The result lies in -1..1 for a unit direction. Ahead of the player it is the sideways share;
// behind, it saturates, so 120 degrees to the right gives 1 instead of 0.87. DefaultControl turns
// it into the lean target 1 - side, where 1 is the value without stick input.
float zVYRNPlayer::LeanSide(const xVec3& direction) const {
    const xVec3 forward = Flattened(frame->mat.at, {1.0f, 0.0f, 0.0f});
    const float side = xVec3Dot(direction, Flattened(frame->mat.right, {0.0f, 0.0f, 1.0f}));
    if (xVec3Dot(direction, forward) < 0.0f) return side < 0.0f ? -1.0f : 1.0f;
    return side;
}

bool zVYRNPlayer::HeldByDevice() const { return bodyOfWater || holdingPlant || holdingTrap || crankHold; }

// The respawn ring is updated after the movement, even when RelativeControl returned early.
void zVYRNPlayer::AbsControl(float x, float y, float dt) {
    RelativeControl(x, y, dt);
    GoodPosUpdate(dt);
}

void zVYRNPlayer::RelativeControl(float x, float y, float dt) {
    if (!frame || (IsDead() && !cheatMode)) return;
    // Cleared on each step unless a device holds the player, so whoever wants the flag in free
    // movement must set it again.
    if (!HeldByDevice()) zPlayerFlags &= ~kPlayerFlagNoSlopeGravity;
    if (!AIDriven() && controlOff != 0) return;
    xVec3 direction{};
    GetCameraRelativeInput(x, y, &direction);
    // Direction carries only the heading; the strength of the stick travels separately in the
    // magnitude, which is 0 without an input object.
    direction = xVec3UnitOrSelf(direction);
    const float magnitude = playerInput ? playerInput->GetStickMag(0, zPlayerInputNS::PADTYPE_GAME) : 0.0f;
    stickAngle = xatan2(x, y);
    UpdateStickFlick(magnitude, dt);
    // The order is the priority: the fly cheat overrides water, and water overrides a sinking
    // surface. Each branch returns, so one control scheme moves the player per step.
    if (cheatMode) {
        CheatControl(magnitude, direction, dt);
        return;
    }
    if (bodyOfWater) {
        SwimControl(magnitude, direction.x, direction.z, dt);
        return;
    }
    if (sinkingSurface) {
        SinkingSurfaceControl(magnitude, direction, dt);
        return;
    }
    float rate = 0.0f;
    if (DetectSpinningModeInput(x, y, magnitude, dt, rate)) {
        const float sign = rate < 0.0f ? -1.0f : 1.0f;
        const float s = std::clamp(std::fabs(rate), kSpinMinRate, kSpinMaxRate);
        // The facing yaw is carried on by the clamped rate in turns per second. At 0.8 and a step
        // of 1/60 s that is 2pi * 0.8 / 60 = 0.084 radians, about 4.8 degrees.
        const float yaw = xTrig::Atan2(frame->mat.at.x, frame->mat.at.z) + sign * 2.0f * kPi * s * dt;
        DefaultControl(magnitude, {xTrig::Sin(yaw), 0.0f, xTrig::Cos(yaw)}, dt, false);
        // DefaultControl was told not to lean, so the value is blended once per step. The target
        // is an extreme: 0 for a positive rate, 2 for a negative one.
        UpdateLean(dt, 1.0f - sign, 0);
        return;
    }
    DefaultControl(magnitude, direction, dt, true);
}

// The dot product grows with both deflection and agreement, so the lock needs a stick held firmly
// near the remembered one. A stick lying on one axis never locks.
bool zVYRNPlayer::NeedInputLock(float x, float y) const {
    if (cheatMode || AIDriven() || std::fabs(x) <= kTinyAxis || std::fabs(y) <= kTinyAxis) return false;
    return x * lastStickInput.x + y * lastStickInput.y > zVYRNPlayerNS::INPUT_CHANGE_THRESHOLD;
}

void zVYRNPlayer::GetCameraRelativeInput(float x, float y, xVec3* out) {
    // AI input is already in world axes, with x mirrored; the camera and the lock state stay out
    // of it.
    if (AIDriven()) {
        *out = {-x, 0.0f, y};
        *out = xVec3UnitOrSelf(*out);
        return;
    }
    if (NeedInputLock(x, y)) lockInput = true;
    if (lockInput) {
        if (NeedInputLock(x, y)) {
            *out = lastCamRelativeInput;
            return;
        }
        lockInput = false;
    }
    const zCam* camera = zViewportGetCamera(viewportIndex);
    const xVec3 right = camera ? camera->zCamGetMatrix()->right : xVec3{1.0f, 0.0f, 0.0f};
    const xVec3 at = camera ? camera->zCamGetMatrix()->at : xVec3{0.0f, 0.0f, 1.0f};
    const xVec3 r = Flattened({-right.x, 0.0f, -right.z}, {0.0f, 0.0f, 1.0f});
    const xVec3 a = Flattened(at, {1.0f, 0.0f, 0.0f});
    *out = {x * r.x + y * a.x, 0.0f, x * r.z + y * a.z};
    // Remembered only when the direction is computed afresh. During a lock the stick is therefore
    // compared with where the lock began, and a turning camera does not bend the player's path.
    lastStickInput = {x, y};
    lastCamRelativeInput = *out;
}

bool zVYRNPlayer::DetectSpinningModeInput(float x, float y, float magnitude, float dt, float& rate) {
    rate = 0.0f;
    if (AIDriven()) return false;
    // Negating x makes this angle grow in the same sense as the yaw taken from the facing vector.
    const float angle = xatan2(-x, y);
    // Wrapping keeps a crossing of the half turn small: from 3.1 to -3.1 counts as 0.08 radians,
    // not -6.2.
    const float d = WrapSigned(angle - prevStickAngle);
    float& entry = inputAngVels[inputAngVelIndex];
    if (std::fabs(d) < kSpinStep && magnitude > kSpinMagnitude) {
        entry = dt < kMinDt ? 0.0f : d / dt;
        inputNotSpinningTimer = 0.0f;
    } else {
        inputNotSpinningTimer += dt;
        entry = inputNotSpinningTimer < kSpinRecent ? kSpinRecentVelocity : 0.0f;
    }
    prevStickAngle = angle;
    inputAngVelIndex = (inputAngVelIndex + 1) % kInputAngVelCount;
    float sum = 0.0f;
    for (float v : inputAngVels) sum += v;
    // The mean of the ring, in radians per second, becomes turns per second; opposite turns cancel
    // out.
    rate = sum / kInputAngVelCount / (2.0f * kPi);
    if (std::fabs(rate) <= kSpinNoRate) {
        inputSpinningTimer = 0.0f;
        return false;
    }
    inputSpinningTimer += dt;
    // The slower the spin, the longer it must last: 0.98 s at 0.8 turns per second, 0.6 s at 1.3.
    return kSpinStep / std::fabs(rate) < inputSpinningTimer && std::fabs(rate) > kSpinMinRate;
}

void zVYRNPlayer::DefaultControl(float magnitude, const xVec3& input, float dt, bool lean) {
    const float friction = StandsOnFloor() ? SurfaceFriction() : 1.0f;
    const bool sticky = StandsOnFloor() && SurfaceSticky();
    const uint32_t stateFlags = CurrentStateFlags();
    const uint32_t speedClass = ForceWalk() ? kClassWalkOnly : stateFlags & kAnimUserCategoryMask;

    float cap = normalRunSpeed, walkThreshold = normalWalkStart, runThreshold = normalRunStart;
    if (speedClass == kClassWalkOnly) {
        cap = normalRunSpeed * normalRunStart;
        runThreshold = kNeverRuns;
    } else if (speedClass == kClassJump) {
        cap = jumpRunSpeed;
        walkThreshold = jumpWalkStart;
        runThreshold = jumpRunStart;
    } else if (speedClass == kClassFast) {
        cap = kFastRunFactor * normalRunSpeed;
    }
    float turn = turnRate;
    if (sticky) {
        cap = kStickyCap;
        turn = turnRate / kStickyTurnDivisor;
    } else if (friction < 1.0f) {
        // Slippery ground raises the cap, at most to double: friction 0.8 gives 1.25 times the
        // cap, 0.5 or less gives twice. The zero test avoids the division.
        cap = std::fabs(friction) <= kFrictionZero ? 2.0f * cap : std::min(2.0f * cap, cap / friction);
    }

    if (magnitude <= walkThreshold) {
        if (lean) UpdateLean(dt, 1.0f, 0);
        speed = 0;
    } else {
        const float side = LeanSide(input);
        speed = magnitude > runThreshold ? 2 : 1;
        if (!(stateFlags & kAnimUserNoStickTurn)) lookAtTarget = input;
        xVec3 direction = input;
        if (StandsOnFloor()) {
            GetSurfaceRelativeInput(direction, floor_normal);
            // On a floor too steep to walk, input that leads downhill is dropped; the zero vector
            // then passes through the normalising unchanged.
            if (!(zPlayerFlags & kPlayerFlagWalkable) && direction.y < 0.0f) direction = {0.0f, 0.0f, 0.0f};
            direction = xVec3UnitOrSelf(direction);
        }
        float accel = maxInputAcceleration * magnitude * (speedClass == kClassJump ? kJumpAccelerationFactor : 1.0f);
        // Replaces the normal acceleration: at full stick, friction 0.8 gives 8, and 0.3 gives the
        // minimum of 5 instead of 3.
        if (friction < 1.0f) accel = std::max(kSlipperyMinAcceleration, kSlipperyAccelerationPerFriction * friction) * magnitude;
        inputAcceleration = xVec3Scaled(direction, accel);
        ApplyInputAcceleration(cap * magnitude, dt);
        if (lean) UpdateLean(dt, 1.0f - side, 0);
    }

    // Runs without stick input too, so a turn already begun is finished after the stick is
    // released.
    if (lookAtTarget.length2() > kControlTinySq) {
        if (actionManager.GetCurrentActionID() == kActionRun && is180) {
            xEntTurnToFace(this, &lookAtTarget, kInstantTurnRate, dt);
            ClearLookAtTarget();
        } else if (xEntTurnToFace(this, &lookAtTarget, turn, dt)) {
            ClearLookAtTarget();
        }
    }
    maxSpeed = cap * magnitude;
}

void zVYRNPlayer::UpdateLean(float dt, float target, int index) {
    float& value = leanLerp[index];
    const float difference = target - value;
    float step = dt * leanBlendSpeed * difference;
    // Keeps a long time step from overshooting the target.
    if (std::fabs(step) > std::fabs(difference)) step = difference;
    value += step;
    if (!ogModel || !ogModel->Anim || ogModel->Anim->NumSingle == 0) return;
    xAnimSingle* single = &ogModel->Anim->Single[0];
    for (xAnimSingle* layer : {single, single->Blend})
        if (layer && layer->State && (layer->State->UserFlags & kAnimUserBlendSpace)) layer->BilinearLerp[index] = value;
}

void zVYRNPlayer::CheatControl(float magnitude, const xVec3& direction, float dt) {
    // An AI-driven player has no leader to follow: it stays.
    if (AIDriven()) return;
    const bool turbo = playerInput && playerInput->On(zPlayerInputNS::GAMEACTION_FLYCHEAT_TURBO, false, true) != 0;
    const float distance = magnitude * kFlySpeed * (turbo ? kFlyTurbo : 1.0f) * dt;
    frame->dpos.x = direction.x * distance;
    frame->dpos.z = direction.z * distance;
    frame->mode |= kFrameDpos;
    // Without horizontal movement the facing stays as it was, since a zero vector gives no
    // direction.
    const xVec3 flat{frame->dpos.x, 0.0f, frame->dpos.z};
    if (flat.length2() <= kControlTinySq) return;
    frame->mat.at = xVec3Scaled(flat, 1.0f / flat.length());
    frame->mat.up = {0.0f, 1.0f, 0.0f};
    frame->mat.right.cross(frame->mat.up, frame->mat.at);
}
