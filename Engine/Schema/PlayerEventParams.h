#pragma once
// Parameter records of the events players take and the HUD announcements about them.

#include "Engine/Schema/EventAny.h"
#include "Source/Shared/ByteOrder.h"

#include <cstdint>

namespace Zozu {

/// How a "Kill" event kills.
enum eKillType : int32_t { eKillType_Standing = 0, eKillType_Drowning = 1, eKillType_Falling = 2 };

/// "Kill": the kind of death.
struct EventActionKill : EventAny {
    BE<int32_t> param0;
};
static_assert(sizeof(EventActionKill) == 4);

/// "Set Player": the HUD index a player shows under and its character (-1: the AI's).
struct EventActionHudSetPlayer : EventAny {
    BE<int32_t> playerIdx;
    BE<int32_t> characterID;
};
static_assert(sizeof(EventActionHudSetPlayer) == 8);

} // namespace Zozu
