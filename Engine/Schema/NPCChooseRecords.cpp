/*
 * Gives the record size for the NPC actions that choose targets or positions and for the small
 * movement actions. A linear search matches the type id against a constant table whose sizes come
 * from the structs in the header, so a layout change there carries over here.
 */
#include "Engine/Schema/NPCChooseRecords.h"

#include "Engine/Schema/WmlTypeID.h"

namespace Zozu {

unsigned int NPCChooseLeafRecordBytes(int type) {
    struct Row {
        uint32_t id;
        unsigned int bytes;
    };
    // A new action needs its own row, or its type gets 0. Both combat clean-up setters use the
    // same one-byte struct, so changing it resizes both.
    static constexpr Row kRows[] = {
        {WmlTypeID("Action_NPC_Write_TargetPlayer"), sizeof(Action_NPC_Write_TargetPlayer)},
        {WmlTypeID("Action_NPC_Write_PlayerPosition"), sizeof(Action_NPC_Write_PlayerPosition)},
        {WmlTypeID("Action_NPC_Write_CurrentPosition"), sizeof(Action_NPC_Write_CurrentPosition)},
        {WmlTypeID("Action_NPC_Write_ChildMovePoint"), sizeof(Action_NPC_Write_ChildMovePoint)},
        {WmlTypeID("Action_NPC_Write_PatrolMovePointShifted"), sizeof(Action_NPC_Write_PatrolMovePointShifted)},
        {WmlTypeID("Action_NPC_Write_WanderPosition"), sizeof(Action_NPC_Write_WanderPosition)},
        {WmlTypeID("Action_NPC_Write_NetworkMovePoint"), sizeof(Action_NPC_Write_NetworkMovePoint)},
        {WmlTypeID("Action_NPC_Write_BlackboardUidPosition"), sizeof(Action_NPC_Write_BlackboardUidPosition)},
        {WmlTypeID("Action_NPC_Set_NeedCombatCleanup"), sizeof(Action_NPC_Set_NeedCombatCleanup)},
        {WmlTypeID("Action_NPC_Set_NeedCombatTargetingCleanup"), sizeof(Action_NPC_Set_NeedCombatCleanup)},
        {WmlTypeID("Action_NPC_Stop"), sizeof(Action_NPC_Stop)},
        {WmlTypeID("Action_NPC_FaceFromEvent"), sizeof(Action_NPC_FaceFromEvent)},
        {WmlTypeID("Action_NPC_Jump"), sizeof(Action_NPC_Jump)},
        {WmlTypeID("Action_NPC_Teleport"), sizeof(Action_NPC_Teleport)},
        {WmlTypeID("Action_NPC_SetFlying"), sizeof(Action_NPC_SetFlying)},
        {WmlTypeID("Action_NPC_Flutter"), sizeof(Action_NPC_Flutter)},
        {WmlTypeID("Action_NPC_Orbit"), sizeof(Action_NPC_Orbit)},
    };
    // The id is compared as unsigned, matching hashes above 0x7FFFFFFF that reach here as negative
    // ints.
    for (const Row& row : kRows)
        if (row.id == static_cast<uint32_t>(type)) return row.bytes;
    return 0;
}

} // namespace Zozu
