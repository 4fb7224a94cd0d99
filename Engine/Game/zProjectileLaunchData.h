#pragma once
// How a maker launches a projectile: toward a point or along a direction, at what speed, from which
// transform, with which model and on which collision layer.

#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xVec3.h"

#include <cstdint>

namespace World {
struct ModelInstanceAsset;
}

/// The launch a maker fills in and `zProjectile::Initialize` reads.
struct zProjectileLaunchData {
    enum LaunchType : uint32_t { TO_TARGET = 0, TO_DIRECTION = 1 };
    static constexpr uint32_t kProjectilesLayer = 11;

    /// Aimed at a target, no model override, on the projectiles' layer; `gravityOverride` is 9.8 plus
    /// the world gravity's y.
    zProjectileLaunchData();

    /// Along `dir` (normalised unless it is nearly zero) at `speed`, from `mat`.
    void SetupLaunchToDirection(const xMat4x3& launchMat, const xVec3& dir, float speed);

    LaunchType launchType = TO_TARGET;
    float launchSpeed = 0.0f;
    union {
        xVec3 launchDirection; ///< unit vector, for TO_DIRECTION
        xVec3 targetPosition;  ///< for TO_TARGET
    };
    xVec3 targetVelocity{};
    xMat4x3 mat{};
    const World::ModelInstanceAsset* modelOverride = nullptr;
    float gravityOverride = 0.0f;
    uint32_t havokCollLayer = kProjectilesLayer;
};
