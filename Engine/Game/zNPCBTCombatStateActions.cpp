/*
 * Changes an NPC's life flags, immunities and hit points, each in a single Update that never stays
 * running. Kill and remove complete even without an NPC, whereas the three combat setters fail
 * when the combat component or the record is missing. The setters read their record at every
 * Update, so nothing is copied beforehand.
 */
#include "Engine/Game/zNPCBTCombatStateActions.h"

#include "Engine/Game/zCombat.h"
#include "Engine/Game/zNPCBTReactionActions.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCCombat.h"
#include "Engine/Schema/NPCCombatRecords.h"

// The ids are computed from the type-name strings; a changed or mistyped name stops the build
// here.
static_assert(zNPCBTKillAction::kTypeID == 0x95BC4F25 && zNPCBTRemoveAction::kTypeID == 0x26DFF12B &&
              zNPCBTSetInvulnerableAction::kTypeID == 0x698F47B8 && zNPCBTSetUndamageableAction::kTypeID == 0x5DAFAAC1 &&
              zNPCBTSetCurrentHitPoints::kTypeID == 0x0387DC96);

eTaskState zNPCBTKillAction::Update(float) {
    if (npcBase) zNPCBTKillNPC(*npcBase);
    return eTaskState_Complete;
}

eTaskState zNPCBTRemoveAction::Update(float) {
    // Clears both flags directly, without going through zNPCBTKillNPC as the kill action does.
    if (npcBase) npcBase->present = npcBase->alive = false;
    return eTaskState_Complete;
}

eTaskState zNPCBTSetInvulnerableAction::Update(float) {
    const auto* rec = static_cast<const Zozu::Action_NPC_SetCombatFlag*>(actionAsset);
    zNPCCombat* combat = npcBase ? npcBase->npcCombat : nullptr;
    if (!combat || !rec) return eTaskState_Fail;
    // Uses the same record type as the undamageable action, but switches hits rather than damage.
    combat->hitsDisabled = rec->Enable != 0;
    return eTaskState_Complete;
}

eTaskState zNPCBTSetUndamageableAction::Update(float) {
    const auto* rec = static_cast<const Zozu::Action_NPC_SetCombatFlag*>(actionAsset);
    zNPCCombat* combat = npcBase ? npcBase->npcCombat : nullptr;
    if (!combat || !rec) return eTaskState_Fail;
    combat->damageDisabled = rec->Enable != 0;
    return eTaskState_Complete;
}

eTaskState zNPCBTSetCurrentHitPoints::Update(float) {
    const auto* rec = static_cast<const Zozu::Action_NPC_Set_CombatCurHitPoints*>(actionAsset);
    // Without a combat component there are no hit points to set.
    zCombat* combat = npcBase ? npcBase->GetCombat() : nullptr;
    if (!combat || !rec) return eTaskState_Fail;
    // A zero newCurHitPoints asks for a refill: with 3 of 10 points left the NPC goes back to 10.
    if (rec->newCurHitPoints == 0) {
        combat->currentHitPoints = combat->maximumHitPoints;
        return eTaskState_Complete;
    }
    combat->currentHitPoints = rec->UnionCurHitPoints;
    // Keeps the current points from exceeding the maximum. Setting 15 on a maximum of 10 raises
    // both to 15; setting 4 leaves the maximum at 10.
    if (combat->currentHitPoints > combat->maximumHitPoints) combat->maximumHitPoints = combat->currentHitPoints;
    return eTaskState_Complete;
}
