#pragma once
// The records of the swarm's bookkeeping actions: the bug kind credited for its kills, and the player
// slot of the badge-position writer. The swarm's badge action reads the common badge record.

#include "Engine/Schema/BTLeafRecords.h"
#include "Source/Shared/ByteOrder.h"

#include <cstddef>
#include <cstdint>

namespace Zozu {

struct Action_NPC_Swarm_BugCollected : ActionBase {
    uint8_t BugType;  ///< 0 crawler, 1 flyer
    uint8_t BugColor; ///< 0 to 6
};
static_assert(sizeof(Action_NPC_Swarm_BugCollected) == 2 && offsetof(Action_NPC_Swarm_BugCollected, BugColor) == 1);

struct Action_NPC_Write_SwarmPosKilledByPlayerAsBadgePos : ActionBase {
    BE<uint32_t> PlayerIndex;
};
static_assert(sizeof(Action_NPC_Write_SwarmPosKilledByPlayerAsBadgePos) == 4);

} // namespace Zozu
