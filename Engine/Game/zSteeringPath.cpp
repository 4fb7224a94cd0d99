/*
 * Gives the path shapes a shared way to turn a direction into a vertical.
 */
#include "Engine/Game/zSteeringPath.h"

#include "Engine/Core/x/xMat.h"

xVec3 zSteeringPathUpAlong(const xVec3& dir) {
    xMat3x3 m{};
    const xVec3 up{0.0f, 1.0f, 0.0f};
    xMat3x3LookVec5(&m, dir.x, dir.y, dir.z, &up);
    return m.up;
}
