/*
 * Looks up the record size of a common behaviour-tree leaf from its type id, by a linear search
 * through a small constant table.
 */
#include "Engine/Schema/BTLeafRecords.h"

#include "Engine/Schema/WmlTypeID.h"

namespace Zozu {

unsigned int BTLeafRecordBytes(int type) {
    struct Row {
        uint32_t id;
        unsigned int bytes;
    };
    // The ids are computed from the type names at compile time. A leaf type without a row here
    // gets 0, the same answer as an unknown type.
    static constexpr Row kRows[] = {
        {WmlTypeID("Action_SendEvent"), sizeof(Action_SendEvent)},
        {WmlTypeID("Action_HandleEvent"), sizeof(Action_HandleEvent)},
        {WmlTypeID("Action_WriteToBlackboard"), sizeof(Action_WriteToBlackboard)},
        {WmlTypeID("Action_WriteVariable"), sizeof(Action_WriteVariable)},
        {WmlTypeID("Condition_CheckConditional"), sizeof(Condition_CheckConditional)},
        {WmlTypeID("Condition_CheckVariable"), sizeof(Condition_CheckVariable)},
        {WmlTypeID("Condition_DistanceFromClosestPlayer"), sizeof(Condition_DistanceFromClosestPlayer)},
        {WmlTypeID("Condition_DistanceFromPlayer"), sizeof(Condition_DistanceFromPlayer)},
        {WmlTypeID("Condition_PlayerIsInAction"), sizeof(Condition_PlayerIsInAction)},
    };
    // Ids are unsigned but the argument is signed, so the cast compares the same 32 bits.
    for (const Row& row : kRows)
        if (row.id == static_cast<uint32_t>(type)) return row.bytes;
    return 0;
}

} // namespace Zozu
