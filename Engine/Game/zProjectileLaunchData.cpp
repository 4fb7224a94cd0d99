/*
 * Fills in launch descriptions, by default for a target and on request for a direction.
 */
#include "Engine/Game/zProjectileLaunchData.h"

#include "Engine/Core/x/xHavok.h"

#include <cmath>

zProjectileLaunchData::zProjectileLaunchData() : targetPosition{} { gravityOverride = 9.8f + xHavok_GetGravity().y; }

void zProjectileLaunchData::SetupLaunchToDirection(const xMat4x3& launchMat, const xVec3& dir, float speed) {
    launchType = TO_DIRECTION;
    mat = launchMat;
    const float lengthSquared = dir.x * dir.x + dir.y * dir.y + dir.z * dir.z;
    launchDirection = dir;
    // Compares the squared length, so a vector shorter than 0.00001 is kept as given instead of
    // being divided by almost zero.
    if (lengthSquared >= 1e-10f) {
        const float inverse = 1.0f / std::sqrt(lengthSquared);
        launchDirection = {dir.x * inverse, dir.y * inverse, dir.z * inverse};
    }
    launchSpeed = speed;
}
