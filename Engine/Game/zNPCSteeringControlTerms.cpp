// The steering terms every control kind combines: velocity correction, wall, player and object
// avoidance and wander.
#include "Engine/Game/zNPCSteeringControl.h"

#include "Engine/Core/x/xrand.h"
#include "Engine/Game/DetectAvoidance.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zIWallNet.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zWallNetPositionXZ.h"

#include <cfloat>
#include <cmath>

namespace {
constexpr float kSteeringTermEpsilon = 0.00001f;

float Length(const xVec3& v) { return std::sqrt(xVec3Dot(v, v)); }

// The body is treated as a circle wide enough for its larger horizontal extent: 0.4 and 0.7 give
// 0.7.
float BoundRadius(const zNPCEntity* body) { return std::fmax(body->npcBound.extent.x, body->npcBound.extent.z); }

// The horizontal direction of travel, else the facing; the horizontal speed.
xVec3 TravelDirection(const zNPCEntity* body, float& speed) {
    // `speed` is written before either return, so callers can use it even when the direction falls
    // back to the facing.
    const xVec3& vel = body->frame->vel;
    speed = std::sqrt(vel.x * vel.x + vel.z * vel.z);
    if (speed < kSteeringTermEpsilon) return body->frame->mat.at;
    return {vel.x / speed, 0.0f, vel.z / speed};
}
} // namespace

bool zNPCSteeringControl::GetVelCorrectionAcc(const xVec3& wantedVel, const xVec3&, const zNPCSteeringVecLimiter* limiter, zNPCSteeringVec* out,
                                              float dt, bool ignoreY) const {
    const xEntFrame* frame = npcEntity->frame;
    xVec3 dv = xVec3Difference(wantedVel, frame->vel);
    // Dropped before the length test, so a falling body whose horizontal velocity is already right
    // needs no correction.
    if (ignoreY) dv.y = 0.0f;
    const float dvLength = Length(dv);
    if (dvLength < kSteeringTermEpsilon) return false;
    if (movementStyle == 0) {
        // The acceleration that closes the whole gap in one step: a difference of 2 over a dt of
        // 0.05 asks for 40. With a dt near zero the limiter alone sets the size.
        const float magnitude = dt < kSteeringTermEpsilon ? FLT_MAX : dvLength / dt;
        out->dir = xVec3Scaled(dv, 1.0f / dvLength);
        // The limiter reads the direction and the body's orientation, so `out->dir` has to be set
        // first.
        out->mag = std::fmin(magnitude, limiter->Get(&out->dir, &frame->mat));
    } else if (movementStyle == 1) {
        const float wantedLength = Length(wantedVel);
        const xVec3 w = wantedLength < kSteeringTermEpsilon ? xVec3{0.0f, 0.0f, 0.0f} : xVec3Scaled(wantedVel, 1.0f / wantedLength);
        float side = xVec3Dot(frame->mat.right, w);
        const float ahead = xVec3Dot(frame->mat.at, w);
        // For a wish behind the body the sideways part would shrink towards 0 just when the
        // largest turn is needed, so it is set to a full left or right. A wish exactly behind has
        // side 0 and turns right.
        if (ahead < 0.0f) side = side < 0.0f ? -1.0f : 1.0f;
        constexpr float kSidewaysAccel = 1.0f;
        // The body steers along its own axes: sideways by the turn wanted, forwards by the speed
        // missing. A wanted speed of 5 at a current speed of 3 puts 2 on the facing axis before
        // the division by dt.
        const xVec3 a = xVec3Scaled(xVec3Sum(xVec3Scaled(frame->mat.right, side * kSidewaysAccel),
                                             xVec3Scaled(frame->mat.at, wantedLength - Length(frame->vel))),
                                    1.0f / dt);
        const float squared = xVec3Dot(a, a);
        const float magnitude = squared < 1e-10f ? 0.0f : std::sqrt(squared);
        if (magnitude > kSteeringTermEpsilon) {
            out->dir = xVec3Scaled(a, 1.0f / magnitude);
            out->mag = std::fmin(magnitude, limiter->Get(&out->dir, &frame->mat));
        } else {
            *out = zNPCSteeringVec{};
        }
    } else {
        // Styles above 1 are not movements: they ask for no acceleration.
        *out = zNPCSteeringVec{};
    }
    // True even when `out` was reset to nothing; only a velocity that already matches returns
    // false.
    return true;
}

bool zNPCSteeringControl::GetWallAvoidanceAcc(const zNPCEntity* body, const zWallNetPositionXZ* position, zWallAvoidanceData* data,
                                              zNPCSteeringVec* out, float) {
    if (!data->enabled || !position || !position->curWallNet) return false;
    float speed = 0.0f;
    const xVec3 direction = TravelDirection(body, speed);
    // Faster bodies look further: a time of 0.5, a speed of 4 and a minimum of 1 give 3.
    const float lookAhead = data->avoidanceTime * speed + data->avoidanceMinDist;
    if (lookAhead <= 0.0f) return false;
    // The sweep gets a pointer to a position, so it works on a copy and the caller's position
    // stays as it is.
    zWallNetPositionXZ sweepFrom = *position;
    zWallNetCollis collis;
    collis.calculateDistance = true;
    collis.calculateNormal = true;
    if (!zIWallNet::IntersectsSweptCircle(sweepFrom.curWallNet, &sweepFrom, &direction, BoundRadius(body), lookAhead, collis)) return false;
    if (collis.numberOfCollisions == 0) return false;
    xVec3 sum{0.0f, 0.0f, 0.0f};
    // Each wall pushes along its normal, harder the nearer it is. With a look-ahead of 3, a wall
    // at 1.5 gives half of `avoidanceMaxAcc` and one at distance 0 gives all of it.
    for (uint32_t i = 0; i < collis.numberOfCollisions; ++i)
        sum = xVec3Sum(sum, xVec3Scaled(collis.collisionNormals[i], data->avoidanceMaxAcc * (1.0f - collis.collisionDist[i] / lookAhead)));
    // Averaged over the walls, so that a corner doesn't double the push.
    out->Set(xVec3Scaled(sum, 1.0f / static_cast<float>(collis.numberOfCollisions)));
    return true;
}

// The direction is kept in `data` and only nudged on each call, so the wandering drifts instead of
// jumping about.
bool zNPCSteeringControl::GetWanderAcc(const zNPCEntity* body, zWanderData* data, zNPCSteeringVec* out, float dt) {
    if (!data->enabled) return false;
    // Scaled by dt so the drift hardly depends on the frame rate: 10 per second over 0.05 gives
    // 0.5.
    const float jitter = data->wanderJitterPerSec * dt;
    xVec3 r{0.0f, 0.0f, 0.0f};
    r.x = 2.0f * xrand_GenRandFloat() - 1.0f;
    if (!data->ignoreY) r.y = 2.0f * xrand_GenRandFloat() - 1.0f;
    r.z = 2.0f * xrand_GenRandFloat() - 1.0f;
    data->prevWanderDir = xVec3UnitOrSelf(xVec3Sum(data->prevWanderDir, xVec3Scaled(r, jitter)));
    const float k = data->wanderAcc * data->wanderFOV;
    const xVec3& d = data->prevWanderDir;
    // In the body's space the target lies `wanderAcc` ahead, displaced by the wander direction
    // times `k`. An acceleration of 5 and a FOV of 0.5 give a `k` of 2.5, so a direction of +X
    // yields (2.5, 0, 5).
    const xVec3 t{d.x * k, d.y * k, d.z * k + data->wanderAcc};
    const xVec3& a = body->frame->mat.at;
    // Turns that vector about Y to the facing: (2.5, 0, 5) for a body facing +X becomes (5, 0,
    // -2.5).
    out->Set({t.x * a.z + t.z * a.x, t.y, t.z * a.z - t.x * a.x});
    return true;
}

bool zNPCSteeringControl::GetPlayerAvoidanceAcc(const zNPCEntity* body, zPlayerAvoidanceData* data, zNPCSteeringVec* out, float) {
    if (!data->enabled) return false;
    const xVec3 position = body->frame->mat.pos;
    xVec3 sum{0.0f, 0.0f, 0.0f};
    globals.players.ForEach([&](zPlayer* player) {
        const xVec3 playerPos = player->frame ? player->frame->mat.pos : player->Position();
        xVec3 d = xVec3Difference(position, playerPos);
        if (data->ignoreY) d.y = 0.0f;
        const float dist = Length(d);
        // A player at the body's own position gives no direction, so +X is used, with the full
        // `avoidanceMaxAcc` below.
        const xVec3 direction = dist < kSteeringTermEpsilon ? xVec3{1.0f, 0.0f, 0.0f} : xVec3Scaled(d, 1.0f / dist);
        if (dist >= data->avoidanceMaxDist) return;
        // The push falls with distance and is capped: with an acceleration of 10 and a cap of 8, a
        // player at 2 gives 5 and one at 0.5 gives 8.
        const float magnitude = dist <= kSteeringTermEpsilon ? data->avoidanceMaxAcc : std::fmin(data->avoidanceAcc / dist, data->avoidanceMaxAcc);
        sum = xVec3Sum(sum, xVec3Scaled(direction, magnitude));
    });
    out->Set(sum);
    return true;
}

bool zNPCSteeringControl::GetObjectAvoidanceAcc(const zNPCEntity* body, zObjectAvoidanceData* data, zNPCSteeringVec* out, float,
                                                const xVec3* destination) {
    if (!data->enabled || !body->GetCharacterProxy()) return false;
    float speed = 0.0f;
    const xVec3 direction = TravelDirection(body, speed);
    const float lookAhead = data->avoidanceTime * speed + data->avoidanceMinDist;
    if (lookAhead <= 0.0f) return false;
    const float width = 2.0f * BoundRadius(body);
    const xVec3 position = body->frame->mat.pos;
    xVec3 hit{0.0f, 0.0f, 0.0f};
    xVec3 avoid{0.0f, 0.0f, 0.0f};
    xBase* hitObject = nullptr;
    xVec3 sum{0.0f, 0.0f, 0.0f};
    if (DetectAvoidance(body->GetCharacterProxy(), position, direction, width, width, lookAhead, hit, avoid, hitObject)) {
        const auto xzSquared = [](const xVec3& a, const xVec3& b) { return (a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z); };
        // 2.25 is 1.5 squared, measured horizontally. Avoiding an obstacle this close to the goal
        // would keep the body from arriving.
        if (!destination || xzSquared(*destination, hit) > 2.25f) {
            // Weighed by the squared distance as the tuning expects: beyond sqrt(L) this pulls
            // towards the obstacle.
            const float e = xzSquared(position, hit);
            // With a look-ahead of 4, a hit 1 away weighs 0.75, while one 3 away has an `e` of 9
            // and weighs -1.25.
            sum = xVec3Scaled(avoid, data->avoidanceMaxAcc * (1.0f - e / lookAhead));
        }
    }
    out->Set(sum);
    return true;
}

// Takes `maxAcc` times dt off the horizontal speed and leaves the height alone. A wish of (3, -2,
// 4) with a `maxAcc` of 10 and a dt of 0.1 loses 1 of its speed of 5 and becomes (2.4, -2, 3.2).
// If the stop fits within dt, all three axes become zero.
bool zNPCSteeringControl::Brake(const xVec3& wantedVel, float dt, xVec3* out) const {
    const xVec3 v{wantedVel.x, 0.0f, wantedVel.z};
    const float length = Length(v);
    // Returning false leaves the integrated velocity in force, so a body falling straight down
    // keeps falling, and the divisions below never see a zero length.
    if (length == 0.0f) return false;
    if (dt > length / maxAcc) {
        *out = {0.0f, 0.0f, 0.0f};
    } else {
        *out = xVec3Difference(wantedVel, xVec3Scaled(v, maxAcc * dt / length));
    }
    return true;
}

void zNPCSteeringControl::TakeMovementStyle() {
    // The template record's layout places no `MovementStyle` among the fields it defines, so no byte of
    // it can be read as the style: the style stays as the behaviour set it.
}
