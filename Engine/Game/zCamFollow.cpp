/*
 * Follows the players from behind at a rest distance and elevation. The rest step turns stick and
 * automatic elevation rates into a vertical offset, from which the rest elevation and distance
 * follow; the goal step places the goal orbit with them and sets new automatic rates. The turn
 * rate is used when input is applied, while the elevation rate feeds the next rest step. Input and
 * automatic rates are never added: the larger one wins. Player movement hands control back to the
 * automatics after the user has placed the camera.
 */
#include "Engine/Game/zCamFollow.h"

#include "Engine/Core/x/xMath.h"
#include "Engine/Game/zCamFollowRest.h"
#include "Engine/Game/zCamFollowTarget.h"
#include "Engine/Game/zCameraTweak.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zViewport.h"

#include <algorithm>
#include <cassert>
#include <cmath>

using namespace zCamFollowNS;

namespace {

constexpr float kFollowDegToRad = kPi / 180.0f;
constexpr float kFollowRestDist = 8.0f;
// 13 degrees.
constexpr float kFollowRestPhi = 0.2268928f;
// The pivot sits this far above the rooted target (besides the tweak).
constexpr float kFollowPivotHeight = 0.5f;
// Seconds of standing still after which the camera returns to the centre of its rest.
constexpr float kFollowIdleReturn = 10.0f;
// Speeds above this (units per second) swing the camera behind and bring its elevation back.
constexpr float kFollowSwingSpeed = 6.0f;
// cos 15 degrees: a view closer than this to the running direction is left alone.
constexpr float kFollowSwingCos = 0.9659f;
// 5 degrees around 13 where the automatic elevation leaves the camera alone.
constexpr float kFollowElevationTolerance = 0.0872665f;
// Motions (per frame) below these do not count.
constexpr float kFollowMoving = 0.01f;
constexpr float kFollowMinDirection = 0.1f;
constexpr float kFollowMinRate = 0.001f;

// Within a relative 1e-5 of its widest value a tweak's range expresses no preference.
bool RangeConstrained(float range, float widest) { return std::fabs(range - widest) > widest * 0.00001f; }

// Into (-pi, pi].
float HalfTurn(float a) {
    // The remainder lies in [-pi, pi], so 1.5 pi becomes -0.5 pi; the next line folds the lower
    // end onto pi.
    a = std::remainder(a, 2.0f * kPi);
    return a <= -kPi ? a + 2.0f * kPi : a;
}

// The cubic ease-out of the automatic rates.
float EaseOut(float t) { return 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t); }

// The fallback is a unit vector, so callers get a usable direction even without a player or frame.
xVec3 FacingOf(const zPlayer* p) { return p && p->frame ? p->frame->mat.at : xVec3{0.0f, 0.0f, 1.0f}; }

} // namespace

// The tuning is shared, not owned, and the goal step reads it without a null check.
zCamFollow::zCamFollow() { blendValues = &tweak::followBlendValues; }

void zCamFollow::create() {
    zCamDriver::create();
    flags |= kCamFollow;
}

// Each player has one fixed target slot, whose address identifies it in the list. A duplicate or a
// full list is ignored, and the target is reset before it joins.
void zCamFollow::AddTarget(int playerIndex) {
    assert(playerIndex >= 0 && playerIndex < kCamDriverMaxTargets);
    zCamFollowTarget& target = playerFollowTargets[playerIndex];
    if (targetCount >= kCamDriverMaxTargets || std::find(targets, targets + targetCount, &target) != targets + targetCount) return;
    target.playerIdx = static_cast<unsigned int>(playerIndex);
    target.reset();
    targets[targetCount++] = &target;
}

// The last entry fills the gap, so the list stays dense but not in order: removing A from A, B, C
// leaves C, B. The first entry, whose facing the swing may use, can change this way.
void zCamFollow::RemoveTarget(int playerIndex) {
    assert(playerIndex >= 0 && playerIndex < kCamDriverMaxTargets);
    zCamTarget** end = targets + targetCount;
    zCamTarget** found = std::find(targets, end, &playerFollowTargets[playerIndex]);
    if (found == end) return;
    *found = targets[--targetCount];
    targets[targetCount] = nullptr;
}

// The rest values are set before the base reset, which receives them along with the basis.
void zCamFollow::reset(xVec3& target, zCamBasis& b, zCamRestConfig& rest) {
    rest.dist = kFollowRestDist;
    rest.phi = kFollowRestPhi;
    zCamDriver::reset(target, b, rest);
    // The cosine of the angle whose tangent is 1/8, about 7.1 degrees.
    targetHistory.cosangle = 8.0f / std::sqrt(65.0f);
    targetHistory.restart({target.x, target.y + getCurrentDefaultHeight(), target.z});
    updateRestDist = distOccludeOn = false;
    lastDistTweak = sCamTweakDistMultCur;
}

float zCamFollow::getCurrentDefaultHeight() { return sCamTweakPivotHeightCur + kFollowPivotHeight; }

float zCamFollow::getCurrentYawOffset(const zCamRestConfig&) { return 0.0f; }

float zCamFollow::getCurrentPitchOffset(const zCamRestConfig& rest) { return getRestPitchOffset(rest); }

void zCamFollow::update_rest(float dt, zCamTarget* const*, int, const xVec3& motion, const zCamBasis& b, const zCamBasis&, zCamVelocity& vel,
                             zCamRestConfig& rest) {
    // A one-shot request: the rest distance takes over the camera's current one, and the flag is
    // cleared.
    if (updateRestDist) {
        rest.dist = b.dist;
        updateRestDist = false;
    }
    // Any turn counts as placing the camera, but elevation must exceed a small rate.
    if (std::fabs(vel.phi) > kFollowMinRate || vel.theta != 0.0f) rest.userPlaced = true;
    const float dphi = std::fabs(vel.auto_phi) >= std::fabs(vel.phi) ? vel.auto_phi : vel.phi;
    rest.idleTimer += dt;
    if (!rest.userPlaced && rest.idleTimer > kFollowIdleReturn) rest.returnToCenter = true;
    rest.offsetReturnTimer += dt;

    const float motionLen = zCamLength(motion);
    const bool moving = motionLen > kFollowMoving;
    const bool steering = std::fabs(dphi) > kFollowMinRate;
    if (moving || steering || (rest.returnToCenter && !rest.userPlaced && !rest.holdStill)) {
        // Once the timer passes one second, the bounds widen back toward -1 and 1. At 60 Hz that
        // is 0.5 percent of the gap per frame, or more while the elevation is being steered.
        if (rest.offsetReturnTimer > 1.0f) {
            const float k = std::min(60.0f * std::max(0.005f, 0.2f * std::fabs(dphi)) * dt, 1.0f);
            rest.vOffsetMin += k * (-1.0f - rest.vOffsetMin);
            rest.vOffsetMax += k * (1.0f - rest.vOffsetMax);
        }
        // This comes after the stick check above, so while the target moves, stick input does not
        // leave the camera marked as user-placed.
        if (moving) {
            rest.idleTimer = 0.0f;
            rest.userPlaced = false;
        }
        if (moving || rest.userPlaced) rest.doCloseup = false;
        if (steering) {
            const float end = dphi < 0.0f ? -1.0f : 1.0f;
            // At 60 Hz a rate of 0.5 closes a tenth of the gap to the end each frame, so an offset
            // of 0 becomes 0.1. The cap at 1 prevents overshoot on long frames.
            rest.vOffset += std::min(60.0f * 0.2f * std::fabs(dphi) * dt, 1.0f) * (end - rest.vOffset);
        } else {
            // Returns to the value nearest 0 that the bounds allow: with bounds of 0.2 and 1 it
            // settles at 0.2 until they widen.
            pc_interp1d(rest.vOffset, std::min(std::max(0.0f, rest.vOffsetMin), rest.vOffsetMax), dt, 0.05f, 0.003f);
        }
        if (std::fabs(rest.vOffset) < 0.01f) rest.holdStill = rest.returnToCenter = false;
    }

    // Derived after the offset has moved, so the goal step works with this frame's elevation.
    rest.phi = getRestPhi(rest);
    // In close-up the distance always follows.
    if (rest.doCloseup) lastDistTweak = -1.0f;
    const float d = getCurrentDefaultDistance(rest, viewportIndex);
    // An overridden distance stays put except on a frame where the tweak's multiplier differs from
    // the remembered one. The -1 set above forces such a difference in close-up, which also eases
    // with a smaller scale and limit.
    if (!rest.overrideDist || sCamTweakDistMultCur != lastDistTweak) {
        lastDistTweak = sCamTweakDistMultCur;
        if (rest.doCloseup) pc_interp1d(rest.dist, d, dt, 0.06f, 0.015f);
        else pc_interp1d(rest.dist, d, dt, 0.5f, 0.1f);
    }
    // The override ends once the distance is within 0.01 of the default, and the snap removes the
    // remainder.
    if (rest.overrideDist && std::fabs(rest.dist - d) < 0.01f) {
        rest.overrideDist = false;
        rest.dist = d;
    }
    // Measured in motion per frame: standing still gives -1, 0.1 units gives 0 and 0.2 gives 1.
    // The blur in post_process reads it.
    rest.dOffset = (motionLen - 0.1f) / 0.1f;
}

void zCamFollow::update_goal(float dt, const zCamBasis& b, zCamRestConfig& rest, zCamTarget* const*, int, const xVec3& target,
                             const xVec3& motion, zCamVelocity& vel, zCamBasis& goal) {
    goal.origin = {target.x, target.y + getCurrentDefaultHeight(), target.z};
    // Converting the camera's present position about the new pivot keeps its current direction;
    // only then are elevation and distance replaced by the rest values.
    goal.loc = b.loc;
    goal.cart_to_polar();
    goal.phi = rest.phi;
    goal.dist = rest.dist;
    // A tweak's preferred direction pulls the orbit back within its range.
    if (!rest.userPlaced && RangeConstrained(sCamTweakDirYawRangeCur, kPi)) {
        // Only the part beyond the range is corrected, so the orbit is pulled to the edge of the
        // range and not to its middle. With a difference of 1.0, a range of 0.25 and a rigidity of
        // 0.1, a 60 Hz frame turns it by 0.075.
        const float d = HalfTurn(xAngleWrap(sCamTweakDirYawCur) - goal.theta);
        const float range = sCamTweakDirYawRangeCur;
        if (std::fabs(d) > range)
            goal.theta += std::min(60.0f * sCamTweakDirRigidityCur * dt, 1.0f) * (d > 0.0f ? d - range : d + range);
    }
    goal.polar_to_cart();
    goal.pitch = goal.yaw = 0.0f;
    // The motion is per frame, so dividing by the frame time gives units per second; a zero frame
    // time counts as standing still.
    const float speed = dt > 0.0f ? zCamLengthXZ(motion) / dt : 0.0f;
    SwingBehind(dt, speed, rest, motion, b, goal, vel);
    AutoElevation(dt, speed, rest, goal, vel);
}

// Sets the automatic turn rate that brings the view in line with the running direction. The rate
// eases in while the two differ, but drops to zero at once when they agree, the target is slow or
// the user has placed the camera.
void zCamFollow::SwingBehind(float dt, float speed, const zCamRestConfig& rest, const xVec3& motion, const zCamBasis& b, const zCamBasis& goal,
                             zCamVelocity& vel) {
    const auto& in = blendValues->input;
    if (!rest.userPlaced && speed > kFollowSwingSpeed) {
        xVec3 dir = motion;
        // At high frame rates a fast target still moves little per frame: 7 units per second at
        // 120 Hz is 0.058. The first target's facing then stands in for the motion.
        if (zCamLengthXZ(dir) <= kFollowMinDirection) {
            const zCamFollowTarget* first = targetCount ? static_cast<const zCamFollowTarget*>(targets[0]) : nullptr;
            dir = FacingOf(first && first->playerIdx < static_cast<unsigned int>(globals.players.numPlayers)
                               ? globals.players.playerArray[first->playerIdx]
                               : nullptr);
        }
        const xVec3 view = zCamSub(goal.origin, b.loc);
        const float dirLen = zCamLengthXZ(dir), viewLen = zCamLengthXZ(view);
        // Both lengths are divisors below, so a camera almost straight above the pivot does not
        // swing.
        if (dirLen > kFollowMinDirection && viewLen > kFollowMinDirection) {
            const float c = (dir.x * view.x + dir.z * view.z) / (dirLen * viewLen);
            if (c < kFollowSwingCos) {
                // Maps the cosine to 0 at the 15 degree limit and 1 when running straight at the
                // camera. Running sideways gives 0.49, which eases to about 0.87 of the full rate.
                const float t = std::clamp((c - kFollowSwingCos) / (-1.0f - kFollowSwingCos), 0.0f, 1.0f);
                float rate = EaseOut(t) * in.input_theta_max;
                // The sign of the cross product picks the shorter way round: looking along +Z and
                // running along +X gives a positive rate.
                if (view.z * dir.x - view.x * dir.z < 0.0f) rate = -rate;
                pc_interp1d(vel.auto_theta, rate, dt, in.blend_scale, in.blend_vmax);
                return;
            }
        }
    }
    vel.auto_theta = 0.0f;
}

// Sets the automatic elevation rate from the gap between the goal's elevation and the aim, which
// is the tweak's pitch if it is constrained and 13 degrees otherwise. A constrained tweak acts
// even at a standstill; close-up switches both off.
void zCamFollow::AutoElevation(float dt, float speed, const zCamRestConfig& rest, const zCamBasis& goal, zCamVelocity& vel) {
    const auto& in = blendValues->input;
    const bool constrained = RangeConstrained(sCamTweakDirPitchRangeCur, kPi * 0.5f);
    if ((speed > kFollowSwingSpeed || constrained) && !rest.doCloseup) {
        const float aim = constrained ? sCamTweakDirPitchCur : 13.0f * kFollowDegToRad;
        const float tolerance = constrained ? sCamTweakDirPitchRangeCur : kFollowElevationTolerance;
        const float floor = constrained ? sCamTweakDirRigidityCur : 0.0f;
        const float delta = aim - goal.phi;
        if (std::fabs(delta) > tolerance) {
            // From an elevation of 0 with no constraint, the gap of 0.227 less the tolerance of
            // 0.087 gives 0.094, eased to about 0.26 of the full rate.
            const float t = std::clamp((std::fabs(delta) - tolerance) / (kPi * 0.5f - tolerance), 0.0f, 1.0f);
            const float e = EaseOut(t);
            // Rigidity sets a least share of the rate: with 0.3, an eased value of 0.5 becomes
            // 0.65.
            const float rate = (e + floor * (1.0f - e)) * in.input_phi_max;
            pc_interp1d(vel.auto_phi, delta < 0.0f ? -rate : rate, dt, in.blend_scale, in.blend_vmax);
            return;
        }
    }
    vel.auto_phi = 0.0f;
}

void zCamFollow::apply_input(float dt, const zCamRestConfig& rest, zCamBasis& b, const zCamVelocity& vel) {
    // The larger rate wins and a tie goes to the automatic one: 0.4 against a stick rate of -0.6
    // turns at -0.6. Elevation is steered through the rest offset instead.
    ApplyOrbitRate(dt, rest, b, std::fabs(vel.auto_theta) >= std::fabs(vel.theta) ? vel.auto_theta : vel.theta);
}

void zCamFollow::update_position(float, bool teleported, xVec3&, const xVec3& unrooted, xVec3&) {
    const xVec3 p{unrooted.x, unrooted.y + kFollowPivotHeight, unrooted.z};
    // Restarting after a teleport keeps the history from spanning the jump.
    if (teleported) targetHistory.restart(p);
    else targetHistory.add(p);
}

void zCamFollow::post_process(const zCamBasis&, const xVec3&, const zCamRestConfig& rest) {
    Graphics::Viewport* viewport = zViewportGet3DViewport(viewportIndex);
    Graphics::Viewport::MoBlurSettings blur = viewport->moBlurSettings;
    // Blur starts at 0.1 units of motion per frame. The mask scale falls from 4.0 to 2.3 as the
    // measure goes from 0 to 1, so 0.5 gives 3.15, and it stays at 2.3 beyond that.
    if (rest.dOffset >= 0.0f) {
        blur.enabled = true;
        blur.blurAmt = 0.5f;
        blur.zoomAmt = 1.0f;
        blur.blurCenter = Math::Vector2(0.0f, 0.0f);
        blur.blurMaskScale = rest.dOffset >= 1.0f ? 2.3f : 4.0f - 1.7f * rest.dOffset;
    } else {
        // Only the switch is cleared; the other settings keep their values.
        blur.enabled = false;
    }
    viewport->AmendMoBlurSettings(blur);
}
