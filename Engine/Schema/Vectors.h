#pragma once
// Positions and Euler rotations as records store them: three big-endian floats each.

#include "Source/Shared/ByteOrder.h"

namespace Zozu {

struct vec3 {
    BE<float> x;
    BE<float> y;
    BE<float> z;
};
static_assert(sizeof(vec3) == 12);

/// Euler angles in radians.
struct Rotation3 {
    BE<float> yaw;
    BE<float> pitch;
    BE<float> roll;
};
static_assert(sizeof(Rotation3) == 12);

} // namespace Zozu
