/*
 * Gives the record size for a companion leaf's type id by searching a constant table, in which two
 * condition types share the struct Condition_PlayerAI_Move.
 */
#include "Engine/Schema/PlayerAILeafRecords.h"

#include "Engine/Schema/WmlTypeID.h"

namespace Zozu {

unsigned int PlayerAILeafRecordBytes(int type) {
    struct Row {
        uint32_t id;
        unsigned int bytes;
    };
    static constexpr Row kRows[] = {
        {WmlTypeID("Condition_PlayerAI_ShouldDoAutoMove"), sizeof(Condition_PlayerAI_Move)},
        {WmlTypeID("Condition_PlayerAI_ShouldKeepDoing"), sizeof(Condition_PlayerAI_Move)},
        {WmlTypeID("Condition_PlayerAI_CurrentCommandIs"), sizeof(Condition_PlayerAI_CurrentCommandIs)},
        {WmlTypeID("Condition_PlayerAI_CombatWhichNPC"), sizeof(Condition_PlayerAI_CombatWhichNPC)},
        {WmlTypeID("Condition_PlayerAI_DistXZToDestLessThan"), sizeof(Condition_PlayerAI_DistXZToDestLessThan)},
        {WmlTypeID("Action_Idle"), sizeof(Action_Idle)},
        {WmlTypeID("Action_PlayerAI_Write_PlayerPos"), sizeof(Action_PlayerAI_Write_PlayerPos)},
        {WmlTypeID("Action_PlayerAI_RotateToFace"), sizeof(Action_PlayerAI_RotateToFace)},
        {WmlTypeID("Action_PlayerAI_Write_InteractionData"), sizeof(Action_PlayerAI_Write_InteractionData)},
    };
    // The table ids are unsigned, so the cast compares the same 32 bits: an id of 0x80000001
    // arrives as a negative int and still matches.
    for (const Row& row : kRows)
        if (row.id == static_cast<uint32_t>(type)) return row.bytes;
    // No row can hold 0, as sizeof is at least 1, so 0 can only mean an unlisted type.
    return 0;
}

} // namespace Zozu
