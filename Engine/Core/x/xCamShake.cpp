/*
 * Moves a copy of the camera matrix to show a shake. Start stores the settings and clears the
 * clocks; each Update then advances them, works out a strength from the time left and the distance
 * to the epicenter, and writes the shifted and rolled copy to mat, leaving base as it was.
 */
#include "Engine/Core/x/xCamShake.h"

#include "Engine/Core/x/xrand.h"

#include <cfloat>
#include <cmath>
#include <numbers>

namespace {

constexpr float kShakePi = std::numbers::pi_v<float>;

// The swing's random share: up to 0.05 either way.
float ShakeJitter() { return 0.1f * (xrand_GenRandFloat() - 0.5f); }

} // namespace

void xCamShake::Start(float duration, float mag, float cycle, float rotate, float rad, const xVec3* epi, const xVec3* playerAt,
                      bool vertical) {
    if (!(duration > 0.0f) || !(cycle > 0.0f)) return;
    maxTime = duration;
    magnitude = mag;
    dir.x = vertical ? 0.0f : 1.0f;
    dir.y = vertical ? 1.0f : 0.0f;
    cycleMax = cycle;
    cycleTime = dampen = elapsedTime = 0.0f;
    rotate_magnitude = rotate;
    dampenRate = 1.0f / duration;
    radius = rad;
    epicenterP = epi;
    // The epicenter is copied, but player is kept as a pointer and read in later updates, so it
    // must stay valid while the shake is active.
    if (epi) epicenter = *epi;
    player = playerAt;
    isActive = true;
}

void xCamShake::Update(float dt, xMat4x3& base) {
    if (!isActive) return;
    elapsedTime += dt;
    if (maxTime > 0.0f && elapsedTime > maxTime) {
        isActive = false;
        return;
    }
    cycleTime += dt;
    while (cycleTime > cycleMax) {
        dir.x = -dir.x;
        dir.y = -dir.y;
        cycleTime -= cycleMax;
    }
    float scale = maxTime == FLT_MAX ? 1.0f : dampenRate * (maxTime - elapsedTime);
    const float sideJitter = ShakeJitter();
    if (radius > 0.0f && epicenterP) {
        const xVec3 d = xVec3Difference(player ? *player : base.pos, epicenter);
        // At half the radius share is 0.5, which leaves a quarter of the strength; beyond the
        // radius it turns negative and the strength is 0.
        const float share = 1.0f - std::sqrt(xVec3Dot(d, d)) / radius;
        scale = share < 0.0f ? 0.0f : scale * share * share;
    }
    const float p = cycleTime / cycleMax;
    // Zero at both ends of a cycle, so flipping dir there causes no jump in position.
    const float swing = p * std::sin(kShakePi * p);
    const float side = scale * dir.x * (magnitude + sideJitter) * swing;
    const float up = scale * dir.y * (magnitude + ShakeJitter()) * swing;
    mat = base;
    mat.pos = xVec3Sum(mat.pos, xVec3Sum(xVec3Scaled(base.right, side), xVec3Scaled(base.up, up)));
    xVec3 angles;
    xMat3x3GetEuler(&mat, &angles);
    const float roll = angles.z + rotate_magnitude * 0.1f * scale * (2.0f / kShakePi) * (p - 0.5f);
    xMat3x3Euler(&mat, angles.x, angles.y, roll);
}
