/*
 * Relocates the animation name inside NPC movement settings and looks up how many bytes a leaf
 * type's record takes. Records that embed the settings, such as Action_NPC_PathFollowMP, hand the
 * fixup the position of that member rather than their own start. The size lookup is separate and
 * works from a constant table, so the two share no state.
 */
#include "Engine/Schema/NPCActions.h"

#include "Engine/Schema/NPCCommonLeafRecords.h"
#include "Engine/Schema/NPCSwarmActionRecords.h"
#include "Engine/Schema/NPCSwarmBookkeepingRecords.h"
#include "Engine/Schema/WmlTypeID.h"

#include <cstring>

namespace Zozu {

bool NPC_Action_MovementData::Fix(Fixup& f, uint32_t at) {
    uint32_t moveType = 0;
    if (!f.Read(at + offsetof(NPC_Action_MovementData, MoveType), 4, "MoveType", moveType)) return false;
    // Custom shares its bytes with the other move types' settings, so for any value but 7 the word
    // at +16 need not be an offset and must stay untouched.
    if (moveType != eNPCMoveType_Custom) return true;
    const uint32_t nameAt = at + offsetof(NPC_Action_MovementData, Custom.AnimationName);
    uint32_t offset = 0;
    // The offset is fetched before Always relocates the word, because the scan below counts from
    // the blob's start. In a 200-byte blob, offset 190 leaves 10 bytes in which a zero must turn
    // up. Offsets of 200 or more skip the scan, so its unsigned length cannot wrap, and are left
    // to Always.
    if (!f.Peek(nameAt, "Custom.AnimationName", offset)) return false;
    // The name is read as a C string: it must end inside the blob.
    if (offset < f.Bytes() && !std::memchr(f.Record() + offset, 0, f.Bytes() - offset))
        return f.Fail("Custom.AnimationName", nameAt, "names a string that runs past the blob's end (%u bytes)", f.Bytes());
    return f.Always(nameAt, "Custom.AnimationName");
}

unsigned int NPCLeafRecordBytes(int type) {
    struct Row {
        uint32_t id;
        unsigned int bytes;
    };
    // Types with the same layout share one struct's size: both floating-object actions take the 44
    // bytes of Action_NPC_MoveTo. The wasp's follow-player row is 49, ending right after the flag
    // at +48, so it counts no tail padding.
    static constexpr Row kRows[] = {
        {WmlTypeID("Action_NPC_MoveTo"), sizeof(Action_NPC_MoveTo)},
        {WmlTypeID("Action_NPC_PathThruMPsShifted"), sizeof(Action_NPC_PathThruMPsShifted)},
        {WmlTypeID("Action_NPC_PathFollowMP"), sizeof(Action_NPC_PathFollowMP)},
        // The swarm movement and path actions, and the floating-object and bug actions.
        {WmlTypeID("Action_NPC_FollowFloatingObject"), sizeof(Action_NPC_MoveTo)},
        {WmlTypeID("Action_NPC_Wasp_FollowFloatingObject"), sizeof(Action_NPC_MoveTo)},
        {WmlTypeID("Action_NPC_Squish"), sizeof(Action_NPC_Squish)},
        {WmlTypeID("Action_NPC_SwarmMoveTo"), sizeof(Action_NPC_SwarmMoveTo)},
        {WmlTypeID("Action_NPC_SwarmWander"), sizeof(Action_NPC_SwarmMoveTo)},
        {WmlTypeID("Action_NPC_SwarmFlock"), sizeof(Action_NPC_SwarmMoveTo)},
        {WmlTypeID("Action_NPC_SwarmFlutter"), sizeof(Action_NPC_SwarmFlutter)},
        {WmlTypeID("Action_NPC_SwarmPathFollowMP"), sizeof(Action_NPC_SwarmPathFollowMP)},
        {WmlTypeID("Action_NPC_SwarmPathFollowCircle"), sizeof(Action_NPC_SwarmPathFollowCircle)},
        // The swarm's bookkeeping actions that read a record.
        {WmlTypeID("Action_NPC_Swarm_BugCollected"), sizeof(Action_NPC_Swarm_BugCollected)},
        {WmlTypeID("Action_NPC_Swarm_BadgeCollected"), sizeof(Action_NPC_BadgeCollected)},
        {WmlTypeID("Action_NPC_Write_SwarmPosKilledByPlayerAsBadgePos"), sizeof(Action_NPC_Write_SwarmPosKilledByPlayerAsBadgePos)},
        // The spider's and the wasp's actions that read a record.
        {WmlTypeID("Action_NPC_Spider_JumpAttack"), 16},
        {WmlTypeID("Action_NPC_Spider_Knockback"), 8},
        {WmlTypeID("Action_NPC_Wasp_AttackOrbit"), 56},
        {WmlTypeID("Action_NPC_Wasp_AttackBegin"), 4},
        {WmlTypeID("Action_NPC_Wasp_Hit"), 4},
        {WmlTypeID("Action_NPC_Wasp_AttackRun"), 44},
        {WmlTypeID("Action_NPC_Wasp_FollowPlayer"), 49},
        {WmlTypeID("Action_NPC_Wasp_AttackEnd"), 52},
        {WmlTypeID("Action_NPC_Wasp_Write_AttackDestination"), 8},
    };
    // Ids are compared unsigned, so a hash with its top bit set still matches although it arrives
    // as a negative int.
    for (const Row& row : kRows)
        if (row.id == static_cast<uint32_t>(type)) return row.bytes;
    return 0;
}

} // namespace Zozu
