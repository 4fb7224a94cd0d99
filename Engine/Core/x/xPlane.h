#pragma once
// A plane: the points p with norm . p = d.

#include "Engine/Core/x/xVec3.h"

struct xPlane {
    xVec3 norm{0.0f, 1.0f, 0.0f};
    float d = 0.0f;
};
