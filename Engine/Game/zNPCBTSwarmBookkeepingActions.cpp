/*
 * Pays out and clears a swarm's kills, which are kept as a bit mask of member slots and a separate
 * count. The bug action reads the count and the badge action reads the mask, and neither changes
 * them, so both can be paid from the same kills. The reset action clears the two and therefore
 * belongs after both payouts; running a payout twice before it credits the kills twice.
 */
#include "Engine/Game/zNPCBTSwarmBookkeepingActions.h"

#include "Engine/Game/zBTClient.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCGenericSwarm.h"
#include "Engine/Game/zNPCRegistry.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerInventory.h"
#include "Engine/Schema/NPCCommonLeafRecords.h"
#include "Engine/Schema/NPCSwarmBookkeepingRecords.h"

namespace {

/// The action's NPC as a swarm: made as the swarm kind; null otherwise.
zNPCGenericSwarm* BookkeepingSwarm(zNPCBase* npc) { return zNPCGenericSwarmOf(npc); }

} // namespace

eTaskState zNPCBTWriteSwarmHidePointAction::Update(float) {
    zNPCGenericSwarm* swarm = BookkeepingSwarm(npcBase);
    if (!swarm) return eTaskState_Fail;
    // Without a client nothing is written, yet the action completes.
    if (btClient) btClient->blackboard.Write(NPC_VAR_CURRENT_DESTINATION, swarm->hidePoint);
    return eTaskState_Complete;
}

void zNPCBTSwarmBugCollectedAction::Setup(const Zozu::ActionBase* asset) {
    const auto* record = static_cast<const Zozu::Action_NPC_Swarm_BugCollected*>(asset);
    bugType = record->BugType;
    bugColor = record->BugColor;
}

eTaskState zNPCBTSwarmBugCollectedAction::Update(float) {
    zNPCGenericSwarm* swarm = BookkeepingSwarm(npcBase);
    if (!swarm) return eTaskState_Fail;
    // Type 2 with colour 3 gives kind 2 x 7 + 3 = 17. The colour has to stay within 0 to 6, or the
    // result falls among another type's kinds.
    zPlayer::inventory.CollectBug(bugType * kBugColorCount + bugColor, swarm->numberOfKilledMembers);
    return eTaskState_Complete;
}

eTaskState zNPCBTSwarmBadgeCollectedAction::Update(float) {
    zNPCGenericSwarm* swarm = BookkeepingSwarm(npcBase);
    if (!swarm) return eTaskState_Fail;
    const auto* record = static_cast<const Zozu::Action_NPC_BadgeCollected*>(actionAsset);
    int counts[4] = {0, 0, 0, 0};
    // Type 2 with a number of 5 gives the counts 0, 0, 5, 0. A type of 4 or more leaves them all
    // at zero.
    if (record->BadgeType < 4) counts[record->BadgeType] = record->BadgeNum;
    const xVec3 offset{record->Offset.x, record->Offset.y, record->Offset.z};
    const int members = swarm->GetNumberOfChildren();
    for (int i = 0; i < members; ++i) {
        // Bit i stands for slot i, so a mask of binary 101 pays for slots 0 and 2. The 32-bit
        // shift holds for slots 0 to 31.
        if (!(swarm->killedMembers & (1u << i))) continue;
        // A killed member's body stays where it died until its slot is used again.
        const zNPCEntity* body = swarm->GetChild(i);
        const xVec3* at = body ? body->GetPosition() : nullptr;
        if (!at) continue;
        zPlayer::inventory.CollectBadge(xVec3Sum(*at, offset), counts[0], counts[1], counts[2], counts[3], 1.0f);
    }
    return eTaskState_Complete;
}

eTaskState zNPCBTSwarmResetKilledMembersAction::Update(float) {
    zNPCGenericSwarm* swarm = BookkeepingSwarm(npcBase);
    if (!swarm) return eTaskState_Fail;
    // The mask and the count are cleared together so that they keep agreeing.
    swarm->killedMembers = 0;
    swarm->numberOfKilledMembers = 0;
    return eTaskState_Complete;
}

void zNPCBTWriteSwarmPosKilledByPlayerAsBadgePosAction::Setup(const Zozu::ActionBase* asset) {
    // The index is only stored, since Update fails without reading it.
    playerIndex = static_cast<const Zozu::Action_NPC_Write_SwarmPosKilledByPlayerAsBadgePos*>(asset)->PlayerIndex.Get();
}
