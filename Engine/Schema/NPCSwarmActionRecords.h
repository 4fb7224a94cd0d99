#pragma once
// The records of the swarm movement and path actions and of the bug actions.

#include "Engine/Schema/BTLeafRecords.h"
#include "Engine/Schema/RecordMembers.h"

#include <cstddef>
#include <cstdint>

namespace Zozu {

/// Also the layout the swarm wander and flock leaves are read with.
struct Action_NPC_SwarmMoveTo : ActionBase {
    uint8_t allArrive; ///< complete only once every member has arrived or is stuck
    uint8_t pad[3];
    BE<float> MaxSpeed;
};
static_assert(sizeof(Action_NPC_SwarmMoveTo) == 8 && offsetof(Action_NPC_SwarmMoveTo, MaxSpeed) == 4);

/// The move-to fields first, as in `Action_NPC_SwarmMoveTo`.
struct Action_NPC_SwarmFlutter : ActionBase {
    uint8_t allArrive;
    uint8_t pad[3];
    BE<float> MaxSpeed;
    BE<float> MinYOffset; ///< the band of heights above the base height of each flutter point
    BE<float> MaxYOffset;
    BE<float> GlideProbability;
};
static_assert(sizeof(Action_NPC_SwarmFlutter) == 20 && offsetof(Action_NPC_SwarmFlutter, MinYOffset) == 8 &&
              offsetof(Action_NPC_SwarmFlutter, MaxYOffset) == 12 && offsetof(Action_NPC_SwarmFlutter, GlideProbability) == 16);

struct Action_NPC_SwarmPathFollowMP : ActionBase {
    BE<float> PathWidth; ///< full width of the corridor around the path
    BE<float> MaxSpeed;
};
static_assert(sizeof(Action_NPC_SwarmPathFollowMP) == 8 && offsetof(Action_NPC_SwarmPathFollowMP, MaxSpeed) == 4);

struct Action_NPC_SwarmPathFollowCircle : ActionBase {
    BE<float> offset[3]; ///< the centre relative to member 0 at the start
    BE<float> radius;
    BE<float> PathWidth;
    BE<float> MaxSpeed;
};
static_assert(sizeof(Action_NPC_SwarmPathFollowCircle) == 24 && offsetof(Action_NPC_SwarmPathFollowCircle, radius) == 12 &&
              offsetof(Action_NPC_SwarmPathFollowCircle, PathWidth) == 16 && offsetof(Action_NPC_SwarmPathFollowCircle, MaxSpeed) == 20);

struct Action_NPC_Squish : ActionBase {
    uint8_t Splat; ///< leave a splat decal and play the splat sound
};
static_assert(sizeof(Action_NPC_Squish) == 1);

} // namespace Zozu
