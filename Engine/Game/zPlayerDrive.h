#pragma once
// What a riding player asks of the moving level objects it stands on: the platforms, breakaway
// platforms and push/pull devices answer through the entries filled in beside the riding. A simple
// object is part of a push/pull when a push/pull device moves it.

#include "Engine/Core/x/xVec3.h"

#include <cstdint>

class xEnt;

/// Asset types the riding tells apart.
constexpr uint32_t kRideCollidableType = 41;
constexpr uint32_t kRideFloatingObjectType = 45;
constexpr uint32_t kRideNPCType = 48;
constexpr uint32_t kRidePlatformType = 73;
constexpr uint32_t kRideSimpleObjectType = 77;
constexpr uint32_t kRideLeverType = 114;
constexpr uint32_t kRideCrankType = 137;
constexpr uint32_t kRideSpringboardType = 234;

struct zPlayerRideServices {
    /// The platform carries its riders (its drive flag).
    bool (*platformDrives)(const xEnt* platform) = nullptr;
    /// The platform's motion asks it to shake as a rider arrives or leaves.
    bool (*platformShakes)(const xEnt* platform) = nullptr;
    void (*platformShake)(xEnt* platform, float dt, float magnitude, float frequency) = nullptr;
    /// The platform's velocity of its last move.
    xVec3 (*platformLastVelocity)(const xEnt* platform) = nullptr;
    /// The collidable is a piece of a breakaway platform.
    bool (*partOfBreakaway)(const xEnt* collidable) = nullptr;
    /// The simple object is the handle of a push/pull.
    bool (*partOfPushPull)(const xEnt* simpleObject) = nullptr;
};

extern zPlayerRideServices gPlayerRideServices;
