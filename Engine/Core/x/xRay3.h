#pragma once
// A ray or segment: an origin, a unit direction and a parameter range along it.

#include "Engine/Core/x/xVec3.h"

#include <cstdint>

struct xRay3 {
    xVec3 origin{0.0f, 0.0f, 0.0f};
    xVec3 dir{0.0f, 0.0f, 1.0f};
    float min_t = 0.0f;
    float max_t = 0.0f;
    int32_t flags = 0;
};
