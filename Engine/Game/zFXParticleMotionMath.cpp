#include "Engine/Game/zFXParticleMotionMath.h"

#include "Engine/Core/x/xMat.h"

#include <algorithm>
#include <cmath>

namespace FX::Particles::MotionSystems {

void MotionAddCappedInverseSquare(xVec3& dir, const xVec3& d, float strength) {
    const float lengthSq = std::max(d.length2(), kMotionLengthSqFloor);
    const float scale = strength / (std::sqrt(lengthSq) * std::max(1.0f, lengthSq));
    dir.x += d.x * scale;
    dir.y += d.y * scale;
    dir.z += d.z * scale;
}

void MotionEmitFrame(const xVec3& loc, const xVec3& dir, xMat4x3& out) {
    out = xMat4x3{};
    out.right = g_X3;
    out.up = g_Y3;
    out.at = g_Z3;
    out.pos = loc;
    const float speed = dir.length();
    if (std::fabs(speed) <= 0.00001f) return;
    const xVec3 a = xVec3Scaled(dir, 1.0f / speed);
    const float ax = std::fabs(a.x), ay = std::fabs(a.y), az = std::fabs(a.z);
    xVec3 right;
    if (ax <= ay && ax <= az) {
        right = {0.0f, a.z, -a.y};
    } else if (ay < az) {
        right = {-a.z, 0.0f, a.x};
    } else {
        right = {a.y, -a.x, 0.0f};
    }
    right.NormalizeSafe();
    out.right = right;
    out.at = a;
    out.up.cross(right, a);
}

} // namespace FX::Particles::MotionSystems
