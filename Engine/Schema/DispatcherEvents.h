#pragma once
// The parameter records of the dispatcher's events, as they lie in asset data (big-endian).

#include "Engine/Schema/EventAny.h"
#include "Engine/Schema/Vectors.h"

#include <cstddef>

namespace Zozu {

/// "End Of Level": the portal to take and the script to run instead (0: none).
struct EventActionEndOfLevel : EventAny {
    BE<uint64_t> portal;
    BE<uint64_t> upOnlyScript;
};
static_assert(sizeof(EventActionEndOfLevel) == 16 && offsetof(EventActionEndOfLevel, upOnlyScript) == 8);

/// A save slot and the text depot slots of its level title, completion and time, all from 1.
struct EventActionSaveInfoToTextDepot : EventAny {
    BE<uint32_t> slot;
    BE<uint32_t> text[3];
};
static_assert(sizeof(EventActionSaveInfoToTextDepot) == 16);

/// Health for the party, as a fraction.
struct EventActionHealthF : EventAny {
    BE<float> value;
};
static_assert(sizeof(EventActionHealthF) == 4);

/// Damage to a player: amount, hit source and whether it spreads.
struct EventActionDamagePlayer : EventAny {
    BE<float> param0;
    BE<uint32_t> param1;
    uint8_t param2;
    uint8_t pad[3];
};
static_assert(sizeof(EventActionDamagePlayer) == 12 && offsetof(EventActionDamagePlayer, param2) == 8);

/// Badges collected at a place: `Position` alone, or as an offset from the object `SpawnerRef`
/// names (0: none); the counts and chance of the `BadgePoint` record `BadgePointRef` names (0:
/// none), else the record's own.
struct EventActionGetBadge : EventAny {
    BE<uint64_t> SpawnerRef;
    vec3 Position;
    uint8_t pad[4];
    BE<uint64_t> BadgePointRef;
    BE<int32_t> Gold;
    BE<int32_t> Silver;
    BE<int32_t> Bronze;
    BE<int32_t> Health;
    BE<float> Probability;
    uint8_t pad2[4];
};
static_assert(sizeof(EventActionGetBadge) == 56 && offsetof(EventActionGetBadge, BadgePointRef) == 24 &&
              offsetof(EventActionGetBadge, Probability) == 48);

/// The light kit `id` for each chosen slot of the scene's light-kit set.
struct EventActionLightKitScene : EventAny {
    BE<uint64_t> id;
    uint8_t NPC;
    uint8_t Player;
    uint8_t Object;
    uint8_t Environment;
    uint8_t pad[4];
};
static_assert(sizeof(EventActionLightKitScene) == 16 && offsetof(EventActionLightKitScene, Environment) == 11);

/// A split of the screen: the viewport count and the orientation.
struct EventActionSetSplitScreenMode : EventAny {
    BE<int32_t> mode;
    BE<int32_t> orientation;
};
static_assert(sizeof(EventActionSetSplitScreenMode) == 8);

} // namespace Zozu
