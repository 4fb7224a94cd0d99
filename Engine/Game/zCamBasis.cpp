#include "Engine/Game/zCamBasis.h"

#include "Engine/Core/x/xCamSupportPath.h"
#include "Engine/Core/x/xMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void zCamBasis::polar_to_cart() { loc = xCamPolarToCart(*this); }

// Worked out in double precision and rounded once, so that a camera converted back and forth every
// frame stays where it is instead of creeping round its pivot by a float's rounding.
void zCamBasis::cart_to_polar() {
    const double dx = static_cast<double>(loc.x) - origin.x, dy = static_cast<double>(loc.y) - origin.y,
                 dz = static_cast<double>(loc.z) - origin.z;
    const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
    dist = static_cast<float>(len);
    double heading = std::atan2(dx, dz);
    if (heading < 0.0) heading += 2.0 * std::numbers::pi;
    // Rounding may reach 2pi itself.
    theta = xAngleClampFast(static_cast<float>(heading));
    // At the pivot the elevation is undefined: the last one stays.
    if (len > 0.0) phi = static_cast<float>(std::asin(std::clamp(dy / len, -1.0, 1.0)));
}

namespace {

float ApproachFraction(float dt, float scale) { return std::min(60.0f * scale * dt, 1.0f); }

} // namespace

void pc_interp1d(float& v, float goal, float dt, float scale) { v += ApproachFraction(dt, scale) * (goal - v); }

void pc_interp1d(float& v, float goal, float dt, float scale, float vmax) {
    const float limit = 60.0f * vmax * dt;
    v += std::clamp(ApproachFraction(dt, scale) * (goal - v), -limit, limit);
}

void pc_interp3d(xVec3& v, const xVec3& goal, float dt, float scale, float vmax) {
    xVec3 step = xVec3Scaled(zCamSub(goal, v), ApproachFraction(dt, scale));
    const float limit = 60.0f * vmax * dt;
    const float len = zCamLength(step);
    if (len > limit) step = xVec3Scaled(step, limit / len);
    v = xVec3Sum(v, step);
}

void pc_interpxy(xVec3& v, const xVec3& goal, float dt, float scale, float vmax) {
    const float k = ApproachFraction(dt, scale);
    float sx = k * (goal.x - v.x), sz = k * (goal.z - v.z);
    const float limit = 60.0f * vmax * dt;
    const float len = std::sqrt(sx * sx + sz * sz);
    if (len > limit) {
        sx *= limit / len;
        sz *= limit / len;
    }
    v.x += sx;
    v.z += sz;
}
