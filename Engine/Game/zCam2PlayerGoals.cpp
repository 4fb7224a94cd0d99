// The two-player camera's goals: the players kept inside the view, a player too near pushing the
// camera back, and the secondary point of interest kept in view.
#include "Engine/Game/zCam2Player.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xMath.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerConstrainer.h"
#include "Engine/Game/zViewport.h"

#include <algorithm>
#include <cmath>

namespace {

// A player's angular half-width is atan2 of this over its distance.
constexpr float kTwoPlayerPlayerHalfWidth = 0.65f;
// Wider than the 4 degrees used by HoldPivot, so the view starts turning before the pivot is held.
constexpr float kTwoPlayerGoalMargin = 6.0f * kPi / 180.0f;
constexpr float kTwoPlayerMaxPushDist = 15.0f;
// Guards the two divisions in clamp_players_nearwall against cosines near zero.
constexpr float kTwoPlayerPushEpsilon = 0.00001f;
// A secondary nearer the pivot than this, horizontally, steers nothing.
constexpr float kTwoPlayerSecondaryMinDist = 0.75f;

xVec3 TwoPlayerPosition(const zPlayer& p) { return p.frame ? p.frame->mat.pos : p.Position(); }

// Zero along +z and growing toward +x, the same convention as the orbit angle theta.
float TwoPlayerHeading(const xVec3& v) { return xatan2(v.x, v.z); }

} // namespace

// Returns 0 if the players fit, 1 if turning by excess brings the worse one in, and 2 if they lie
// on both sides and are too wide apart to fit. Subtracting excess from the yaw goal corrects the
// view; for 2 it only centres the pair.
int zCam2Player::yaw_past_limit(float& excess, float margin) {
    excess = 0.0f;
    const xVec3 loc = GoalLocation(mBasis);
    xVec3 candidates[kMaxPlayers];
    int count = 0;
    globals.players.ForEach([&](zPlayer* p) {
        if (p->IsCameraFocus() && !p->hidden && !p->IsSwitchLock()) candidates[count++] = TwoPlayerPosition(*p);
    });
    if (count == 0) return 0;
    // The widest pair seen from the camera; a lone player stands for both.
    int first = 0, second = 0;
    // Above any cosine, so the first pair is always taken.
    float widest = 2.0f;
    for (int i = 0; i < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            const xVec3 a = {candidates[i].x - loc.x, 0.0f, candidates[i].z - loc.z};
            const xVec3 b = {candidates[j].x - loc.x, 0.0f, candidates[j].z - loc.z};
            const float la = std::sqrt(a.x * a.x + a.z * a.z), lb = std::sqrt(b.x * b.x + b.z * b.z);
            // A player exactly at the camera has no direction; calling the pair aligned avoids
            // dividing by zero.
            const float dot = la > 0.0f && lb > 0.0f ? (a.x * b.x + a.z * b.z) / (la * lb) : 1.0f;
            if (dot < widest) {
                widest = dot;
                first = i;
                second = j;
            }
        }
    }
    float d[2], r[2];
    const int pair[2] = {first, second};
    for (int k = 0; k < 2; ++k) {
        const xVec3& c = candidates[pair[k]];
        const xVec3 v = {c.x - loc.x, c.y - loc.y, c.z - loc.z};
        r[k] = std::atan2(kTwoPlayerPlayerHalfWidth, std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z));
        // Positive when the yaw goal's heading is greater than the player's, which is why callers
        // subtract the excess.
        d[k] = xDangleClamp(mBasis.yaw.mGoal - TwoPlayerHeading(v));
    }
    const float half = 0.5f * fov - margin;
    if (std::fabs(d[0]) + r[0] <= half && std::fabs(d[1]) + r[1] <= half) return 0;
    if (d[0] * d[1] < 0.0f && 0.5f * (std::fabs(d[0]) + std::fabs(d[1]) + r[0] + r[1]) > half) {
        // The midpoint of the pair's outer edges. With offsets of 50 and -40 degrees and
        // half-widths of 3, it is (53 - 43) / 2 = 5, and turning by 5 leaves 45 on either side.
        excess = d[0] > d[1] ? 0.5f * ((d[0] + r[0]) + (d[1] - r[1])) : 0.5f * ((d[0] - r[0]) + (d[1] + r[1]));
        return 2;
    }
    // Only the player farther off centre sets the turn: 42 degrees off with a half-width of 3
    // against a limit of 39 gives 6.
    const int k = std::fabs(d[0]) >= std::fabs(d[1]) ? 0 : 1;
    excess = std::copysign(std::fabs(std::fabs(d[k]) + r[k] - half), d[k]);
    return 1;
}

// Order matters: elevation and distance are set first because clamp_secondary reads them, and the
// near-wall push precedes the angle tests because it moves the camera they measure from.
void zCam2Player::update_camera_goals(float dt) {
    basis_traits& b = mBasis;
    b.phi.mGoal = b.phiRestore.mCurrent;
    b.dist.mGoal = b.distRestore.mCurrent;
    clamp_secondary(dt);
    const zPlayer* p0 = globals.players.numPlayers > 0 ? globals.players.playerArray[0] : nullptr;
    const zPlayer* p1 = globals.players.numPlayers > 1 ? globals.players.playerArray[1] : nullptr;
    const bool focus = (p0 && p0->IsCameraFocus()) || (p1 && p1->IsCameraFocus());
    float excess = 0.0f;
    if (focus && !zViewportGetCamera(viewportIndex)->zCamIsChangingFocus()) {
        clamp_players_nearwall();
        // Without a yaw offset the camera first orbits by the excess. That moves it, so the limit
        // is measured again before the yaw is turned.
        if (std::fabs(mYawOffset.mGoal) < 0.00001f && yaw_past_limit(excess, kTwoPlayerGoalMargin) != 0) {
            b.theta.mGoal = xAngleWrap(b.theta.mGoal + excess);
            b.thetaRestore.Snap(b.theta.mGoal);
        }
        if (yaw_past_limit(excess, kTwoPlayerGoalMargin) != 0) b.yaw.mGoal = xAngleWrap(b.yaw.mGoal - excess);
    }
    mLOSBar.begin_update(b.origin.mGoal);
    mLOSBar.precollide();
    // Recorded after the goals above have settled and before collide_pivot runs.
    mPreCollideThetaRestoreGoal = b.thetaRestore.mGoal;
    b.location = GoalLocation(b);
    mLOSBar.stern_loc = b.location;
    mLOSBar.collide_pivot();
    // Measured afresh from the basis as the bar's steps leave it, and here even when no player has
    // the camera's focus.
    if (yaw_past_limit(excess, kTwoPlayerGoalMargin) != 0) b.yaw.mGoal = xAngleWrap(b.yaw.mGoal - excess);
    b.location = GoalLocation(b);
    mLOSBar.stern_loc = b.location;
}

void zCam2Player::clamp_secondary(float) {
    basis_traits& b = mBasis;
    if (mHaveSecondary) {
        mSecondary.position = SecondaryPosition();
        const xVec3& pivot = b.origin.mGoal;
        const xVec3 toSecondary = {mSecondary.position.x - pivot.x, 0.0f, mSecondary.position.z - pivot.z};
        const float hd = std::sqrt(toSecondary.x * toSecondary.x + toSecondary.z * toSecondary.z);
        // The angle the secondary's radius fills, seen from the far side of the pivot, less the
        // allowed margin. With radius 2, a level distance of 8 and hd 2 it is atan(2 / 10), about
        // 11 degrees, before the margin.
        const float s = std::max(0.0f, std::atan2(mSecondary.radius, b.dist.mGoal * std::fabs(std::cos(b.phi.mGoal)) + hd) - mSecondary.marginAngle);
        if (hd > kTwoPlayerSecondaryMinDist) {
            const float heading = TwoPlayerHeading(toSecondary);
            if (s >= 0.5f * fov) {
                // Too wide to frame beside the players: look at it across the pivot.
                b.thetaRestore.mGoal = xAngleWrap(heading + kPi - mYawOffset.mGoal);
                b.yaw.mGoal = heading;
            } else {
                const float limit = 0.5f * fov - s;
                const float look = xAngleWrap(b.theta.mGoal + kPi + mYawOffset.mGoal);
                // Keeps the whole secondary in view: with a 90 degree view and s of 10 the limit
                // is 35, so a look 50 degrees off is brought back to 35.
                const float off = std::clamp(xDangleClamp(look - heading), -limit, limit);
                b.yaw.mGoal = xAngleWrap(heading + off);
                // The inverse of the look angle above, so orbit and yaw agree.
                b.thetaRestore.mGoal = xAngleWrap(b.yaw.mGoal - kPi - mYawOffset.mGoal);
            }
        }
    }
    // Runs without a secondary too. A new thetaRestore goal reaches theta only through the
    // restored current value.
    b.theta.mGoal = b.thetaRestore.mCurrent;
}

void zCam2Player::clamp_players_nearwall() {
    basis_traits& b = mBasis;
    const xVec3 loc = GoalLocation(b);
    const xVec3 yawDir = {std::sin(b.yaw.mGoal), 0.0f, std::cos(b.yaw.mGoal)};
    // Starting at the far wall means that with no focused player the depth is simply that wall's.
    float depth = zPlayerConstrainer::sFarWall;
    int seen = 0;
    globals.players.ForEach([&](zPlayer* p) {
        if (seen == 2 || !p->IsCameraFocus()) return;
        ++seen;
        const xVec3 pos = TwoPlayerPosition(*p);
        // Depth is measured along the horizontal view direction, not as distance, so a player far
        // to the side can still be too near.
        depth = std::min(depth, (pos.x - loc.x) * yawDir.x + (pos.z - loc.z) * yawDir.z);
    });
    if (depth >= zPlayerConstrainer::sNearWall) return;
    xVec3 h = {b.origin.mGoal.x - loc.x, 0.0f, b.origin.mGoal.z - loc.z};
    const float hl = std::sqrt(h.x * h.x + h.z * h.z);
    // With the camera straight above or below the pivot there is no horizontal direction, so +x
    // stands in.
    h = hl > 0.0f ? xVec3{h.x / hl, 0.0f, h.z / hl} : xVec3{1.0f, 0.0f, 0.0f};
    const float c = h.x * yawDir.x + h.z * yawDir.z;
    const float cosPhi = std::cos(b.phi.mGoal);
    float dist = kTwoPlayerMaxPushDist;
    // Turns the missing depth into orbit distance. At distance 8, 2 short of the wall, c of 1 and
    // cosPhi of 0.8, it gives 8 + 2 / 0.8 = 10.5, kept between the rest distance and 15. If either
    // cosine is near zero, the distance is 15.
    if (std::fabs(c) > kTwoPlayerPushEpsilon && std::fabs(cosPhi) > kTwoPlayerPushEpsilon)
        dist = std::min(std::max(b.dist.mGoal + (zPlayerConstrainer::sNearWall - depth) / c / cosPhi, rest.dist), kTwoPlayerMaxPushDist);
    if (mCancelNearWall) return;
    b.dist.mGoal = dist;
    // update_camera_goals begins from distRestore.mCurrent, so the push is handed on here as well
    // as to the goal.
    b.distRestore.Snap(dist);
}
