/*
 * Looks up the record size of an enemy plane's leaf by comparing its type id with a small constant
 * table.
 */
#include "Engine/Schema/NPCBiplaneRecords.h"

#include "Engine/Schema/WmlTypeID.h"

namespace Zozu {

unsigned int NPCBiplaneLeafRecordBytes(int type) {
    struct Row {
        uint32_t id;
        unsigned int bytes;
    };
    static constexpr Row kRows[] = {
        {WmlTypeID("Action_NPC_Biplane_Avoid"), sizeof(Action_NPC_Biplane_Avoid)},
        {WmlTypeID("Action_NPC_Biplane_AttackMove"), sizeof(Action_NPC_Biplane_AttackMove)},
        {WmlTypeID("Action_NPC_Biplane_SetAttacked"), sizeof(Action_NPC_Biplane_SetAttacked)},
        {WmlTypeID("Condition_NPC_Biplane_EnemyInSights"), sizeof(Condition_NPC_Biplane_EnemyInSights)},
    };
    // The cast lets ids that arrive as negative ints match. No row has size 0, so 0 can only mean
    // an unlisted type.
    for (const Row& row : kRows)
        if (row.id == static_cast<uint32_t>(type)) return row.bytes;
    return 0;
}

} // namespace Zozu
