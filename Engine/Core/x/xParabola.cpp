/*
 * Solves ballistic arcs in closed form and steps a damped spring. The generators treat a flight as
 * a constant horizontal speed plus a vertical speed under gravity, and fill in the fields that
 * PositionAt later evaluates. The launch-speed generator hands over to GenerateMinVelocityParabola
 * when no arc fits and its caller allows that.
 */
#include "Engine/Core/x/xParabola.h"

#include <cmath>

namespace {

// The horizontal direction from `from` to `to`, normalised unless it is too short to be.
xVec3 ParabolaHorizontalDirection(float dx, float dz) {
    xVec3 w{dx, 0.0f, dz};
    const float len2 = dx * dx + dz * dz;
    if (len2 >= 1e-10f) w *= 1.0f / std::sqrt(len2);
    return w;
}

// Sets what the generators share; initVel and maxTime are left for the caller to fill, so they
// keep their old values when a generator gives up.
void ParabolaStart(xParabola& p, const xVec3& from, float gravity) {
    p.initPos = from;
    p.gravity = gravity;
    p.minTime = 0.0f;
}

} // namespace

// Does not clamp t, so a time outside minTime to maxTime extrapolates the curve.
xVec3 xParabola::PositionAt(float t) const {
    return {initPos.x + initVel.x * t, initPos.y + initVel.y * t - 0.5f * gravity * t * t, initPos.z + initVel.z * t};
}

bool xParabola::GenerateParabolaFromLaunchVelocity(xParabola& p, const xVec3& from, const xVec3& to, float launchVel, float g, bool lowArc,
                                                   bool allowMinVelocity) {
    ParabolaStart(p, from, g);
    const float dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
    const float v = launchVel;
    // Requiring speed v and a hit on the target gives a quadratic in t squared. With g = 10, v =
    // 10 and a level target 5 away, qa = 25, qb = -100 and qc = 25, so t squared is 3.73 or 0.27
    // and t is 1.93 or 0.52 s.
    const float qa = 0.25f * g * g, qb = dy * g - v * v, qc = dx * dx + dy * dy + dz * dz;
    const float disc = qb * qb - 4.0f * qa * qc;
    // Without gravity there is no arc to solve for.
    if (disc < 0.0f || qa <= 0.0f) {
        if (!allowMinVelocity || qa <= 0.0f) return false;
        GenerateMinVelocityParabola(p, from, to, g);
        const float len = p.initVel.length();
        // Only the velocity is scaled; maxTime stays as the unscaled flight set it.
        if (len > 0.0f) p.initVel *= v / len;
        return true;
    }
    const float root = std::sqrt(disc);
    const float t1 = std::sqrt((-qb + root) / (2.0f * qa)), t2 = std::sqrt(std::fmax(0.0f, (-qb - root) / (2.0f * qa)));
    // Solves dy = vy * t - g * t * t / 2 for vy. A flight of almost no time would divide by zero,
    // so it goes straight up at full speed.
    auto verticalSpeed = [&](float t) { return t < 0.00001f ? v : dy / t + 0.5f * g * t; };
    const float vy1 = verticalSpeed(t1), vy2 = verticalSpeed(t2);
    // The flatter arc has the smaller vertical speed: in the example above 2.6 against 9.7, so
    // lowArc picks t2.
    const bool first = (vy1 < vy2) == lowArc;
    const float t = first ? t1 : t2, vy = first ? vy1 : vy2;
    // Rounding can lift vy slightly above v, and the square root must not see the negative
    // remainder.
    const float vw2 = v * v - vy * vy;
    const float vw = vw2 > 0.0f ? std::sqrt(vw2) : 0.0f;
    const xVec3 w = ParabolaHorizontalDirection(dx, dz);
    p.initVel = {w.x * vw, vy, w.z * vw};
    p.maxTime = t;
    return true;
}

void xParabola::GenerateMinVelocityParabola(xParabola& p, const xVec3& from, const xVec3& to, float g) {
    ParabolaStart(p, from, g);
    const float dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
    const float h = std::sqrt(dx * dx + dz * dz);
    const float t2 = g > 0.0f ? 4.0f * (dy * dy + h * h) / (g * g) : 0.0f;
    // Coincident end points and missing gravity both arrive here with zero time, which the
    // divisions below could not take.
    if (std::sqrt(t2) < 0.00001f) {
        p.initVel = {0.0f, 0.0f, 0.0f};
        p.maxTime = 0.0f;
        return;
    }
    const float v2 = (dy * dy + h * h) / t2 + dy * g + 0.25f * g * g * t2;
    const float t = std::sqrt(t2);
    const float vw = h / t;
    const float vy = std::sqrt(std::fmax(0.0f, v2 - vw * vw));
    // Only w.x and w.z are read, so the upright vector means no horizontal speed.
    const xVec3 w = h < 0.00001f ? xVec3{0.0f, 1.0f, 0.0f} : ParabolaHorizontalDirection(dx, dz);
    p.initVel = {w.x * vw, vy, w.z * vw};
    p.maxTime = t;
}

void xParabola::GenerateParabolaFromApexHeight(xParabola& p, const xVec3& from, const xVec3& to, float g, float a, bool apexFromStart) {
    ParabolaStart(p, from, g);
    const float dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
    const float height = apexFromStart || dy <= 0.0f ? a : dy + a;
    // No gravity, no fall: the flight takes no time rather than dividing by zero.
    const float twoOverG = g > 0.0f ? 2.0f / g : 0.0f;
    const float rise = std::sqrt(std::fmax(0.0f, twoOverG * (dy <= 0.0f ? a : height)));
    const float fall = std::sqrt(std::fmax(0.0f, twoOverG * (dy <= 0.0f ? height : a)));
    const float t = rise + fall;
    // A flight of no time (no apex height) has no horizontal speed to give.
    p.initVel = t > 0.0f ? xVec3{dx / t, g * rise, dz / t} : xVec3{0.0f, g * rise, 0.0f};
    p.maxTime = t;
}

// Here apex is an absolute height, not one relative to an end point. Gravity must be positive and
// the apex no lower than either end, with at least one end below it, or the roots and divisions
// give no finite flight.
void xParabola::GenerateParabolaThroughApex(xParabola& p, const xVec3& from, const xVec3& to, float g, float apex, float earlyLanding) {
    const float up = std::sqrt(2.0f * (apex - from.y) / g);
    const float down = std::sqrt(2.0f * (apex - to.y) / g);
    const float total = up + down;
    p.initPos = from;
    p.initVel = {(to.x - from.x) / total, g * up, (to.z - from.z) / total};
    p.gravity = g;
    p.minTime = up - earlyLanding;
    p.maxTime = total;
}

// Works on the offset goal minus current, and mVelocity is the rate of that offset, so its sign is
// opposite to the movement of mCurrent. With response 10, dt 0.1, offset 1 and no velocity, c is
// 10, the offset shrinks to 0.74 and the velocity becomes -3.7.
void xSpringyVec3::Update(float dt) {
    const float w = mResponse;
    const float e = std::exp(-w * dt);
    // The loop reaches y and z by stepping on from x, so the three floats must stay adjacent in
    // xVec3.
    float* vel = &mVelocity.x;
    const float* goal = &mGoal.x;
    float* cur = &mCurrent.x;
    for (int i = 0; i < 3; ++i) {
        const float x0 = goal[i] - cur[i];
        const float c = w * x0 + vel[i];
        const float x1 = (x0 + c * dt) * e;
        vel[i] = c * e - w * x1;
        cur[i] = goal[i] - x1;
    }
}
