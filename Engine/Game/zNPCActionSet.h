#pragma once
// The action type ids an NPC's action set lists, copied for the NPC's action builder.

#include <cstdint>

/// The first column of an action set: one action type id per entry.
struct zNPCActionList {
    uint32_t count = 0;
    uint32_t* ids = nullptr; ///< from the main heap; null when empty
};

/// The type ids of the action set `setID`. A set that is not loaded gives an empty list; one whose
/// entries run past its blob gives an empty list and is reported.
zNPCActionList zNPCActionSetTypeIDs(uint64_t setID);
