/*
 * Turns the type id of a combat, follow or flee action into the byte count its record must hold,
 * from a compile-time table whose sizes come from sizeof and so follow any change to a struct.
 */
#include "Engine/Schema/NPCCombatRecords.h"

#include "Engine/Schema/WmlTypeID.h"

namespace Zozu {

unsigned int NPCCombatLeafRecordBytes(int type) {
    struct Row {
        uint32_t id;
        unsigned int bytes;
    };
    // Types may share a struct: both flag setters use Action_NPC_SetCombatFlag, and the projectile
    // follower has the size of a plain Action_NPC_MoveTo.
    static constexpr Row kRows[] = {
        {WmlTypeID("Action_NPC_Defeated"), sizeof(Action_NPC_Defeated)},
        {WmlTypeID("Action_NPC_DamagePlayerOnContact"), sizeof(Action_NPC_DamagePlayerOnContact)},
        {WmlTypeID("Action_NPC_DamagePlayerInRange"), sizeof(Action_NPC_DamagePlayerInRange)},
        {WmlTypeID("Action_NPC_Shoot"), sizeof(Action_NPC_Shoot)},
        {WmlTypeID("Action_NPC_SetInvulnerable"), sizeof(Action_NPC_SetCombatFlag)},
        {WmlTypeID("Action_NPC_SetUndamageable"), sizeof(Action_NPC_SetCombatFlag)},
        {WmlTypeID("Action_NPC_RequestAttack"), sizeof(Action_NPC_RequestAttack)},
        {WmlTypeID("Action_NPC_ReleaseAttack"), sizeof(Action_NPC_ReleaseAttack)},
        {WmlTypeID("Action_NPC_Set_CombatCurHitPoints"), sizeof(Action_NPC_Set_CombatCurHitPoints)},
        {WmlTypeID("Action_NPC_FollowPlayer"), sizeof(Action_NPC_FollowPlayer)},
        {WmlTypeID("Action_NPC_FollowProjectile"), sizeof(Action_NPC_MoveTo)},
        {WmlTypeID("Action_NPC_Flee"), sizeof(Action_NPC_Flee)},
    };
    for (const Row& row : kRows)
        if (row.id == static_cast<uint32_t>(type)) return row.bytes;
    // No struct has size 0, so 0 can only mean an unlisted type.
    return 0;
}

} // namespace Zozu
