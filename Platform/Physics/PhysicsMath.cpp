/*
 * Tests vectors and quaternions component by component, so one NaN or infinity makes the whole
 * value fail.
 */
#include "Platform/Physics/PhysicsMath.h"

#include <cmath>

namespace PhysicsKit {

bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool IsFinite(const Quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

} // namespace PhysicsKit
