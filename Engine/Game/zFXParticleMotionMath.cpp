/*
 * Adds an inverse-square pull to a running vector: at strength 8, an offset of length 2 adds 2,
 * one of length 0.5 adds 8.
 */
#include "Engine/Game/zFXParticleMotionMath.h"

#include <algorithm>
#include <cmath>

namespace FX::Particles::MotionSystems {

void MotionAddCappedInverseSquare(xVec3& dir, const xVec3& d, float strength) {
    // The floor keeps a zero offset from dividing by zero; it then adds nothing.
    const float lengthSq = std::max(d.length2(), kMotionLengthSqFloor);
    const float scale = strength / (std::sqrt(lengthSq) * std::max(1.0f, lengthSq));
    dir.x += d.x * scale;
    dir.y += d.y * scale;
    dir.z += d.z * scale;
}

} // namespace FX::Particles::MotionSystems
