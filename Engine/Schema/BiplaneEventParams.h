#pragma once
// The parameter records of the biplane's events. Stored in asset data, so their words are big-endian.

#include "Engine/Schema/EventAny.h"

#include <cstddef>

namespace Zozu {

/// The biplane hit: the damage and the hit source.
struct EventActionBiplaneHit : EventAny {
    BE<float> damage;
    BE<int32_t> source;
};
static_assert(sizeof(EventActionBiplaneHit) == 8);

/// A point or direction: "Biplane Turn Towards" and the bounce.
struct EventActionVec3 : EventAny {
    BE<float> x, y, z;
};
static_assert(sizeof(EventActionVec3) == 12);

/// The special-weapon chase: the weapon, the point to turn toward (x, z) and the heading to end on
/// (x, z).
struct EventActionBiplaneChase : EventAny {
    BE<int32_t> weapon;
    BE<float> goalX, goalZ;
    BE<float> finalX, finalZ;
};
static_assert(sizeof(EventActionBiplaneChase) == 20);

/// The target-hit indices of a multiplayer level's HUD: the player hit and the shooter.
struct EventActionBiplaneTargetHit : EventAny {
    BE<int32_t> target;
    BE<int32_t> shooter;
};
static_assert(sizeof(EventActionBiplaneTargetHit) == 8);

/// "Set Player Position": whether the camera stays, then the marker or entity to go to.
struct EventActionSetPlayerPosition : EventAny {
    uint8_t keepCamera;
    uint8_t pad[7];
    BE<uint64_t> id;
};
static_assert(sizeof(EventActionSetPlayerPosition) == 16 && offsetof(EventActionSetPlayerPosition, id) == 8);

} // namespace Zozu
