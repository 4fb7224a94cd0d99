/*
 * Both actions finish within one update: they find the player through the record's variable and
 * the blackboard, then ask the shared manager to grant or take back the token for that player's
 * index. A missing record, NPC or player fails the action before the manager is reached.
 */
#include "Engine/Game/zNPCBTAttackTokenActions.h"

#include "Engine/Game/zBlackboard.h"
#include "Engine/Game/zNPCBTChooseSupport.h"
#include "Engine/Game/zNPCNinjaManager.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Schema/NPCCombatRecords.h"

// Pins the name hashes to fixed ids, so a changed name or hash stops the build.
static_assert(zNPCBTRequestAttackAction::kTypeID == 0x2840596C && zNPCBTReleaseAttackAction::kTypeID == 0xEDF31EB4);

zPlayer* zNPCBTAttackPlayer(const zNPCBTAction& action, uint32_t variable) {
    const zBlackboard* bb = zNPCBTBlackboard(action);
    if (!bb) return nullptr;
    zPlayer* player = nullptr;
    if (variable != 0u) bb->Read<zPlayer*>(variable, player);
    // Reached both when no variable was named and when the named one gave no player.
    if (!player) bb->Read<zPlayer*>(NPC_VAR_CURRENT_PLAYER, player);
    return player;
}

eTaskState zNPCBTRequestAttackAction::Update(float) {
    const auto* rec = static_cast<const Zozu::Action_NPC_RequestAttack*>(actionAsset);
    zPlayer* player = rec && npcBase ? zNPCBTAttackPlayer(*this, rec->PlayerVariable) : nullptr;
    if (!player) return eTaskState_Fail;
    // A refusal is a failure and not a running state, so a tree that wants to keep trying has to
    // run the action again.
    return gNPCNinjaManager._RequestAttack(npcBase, player->playerIndex, rec->AttackTime) ? eTaskState_Complete : eTaskState_Fail;
}

eTaskState zNPCBTReleaseAttackAction::Update(float) {
    const auto* rec = static_cast<const Zozu::Action_NPC_ReleaseAttack*>(actionAsset);
    zPlayer* player = rec && npcBase ? zNPCBTAttackPlayer(*this, rec->PlayerVariable) : nullptr;
    if (!player) return eTaskState_Fail;
    gNPCNinjaManager.ReleaseAttack(npcBase, player->playerIndex, rec->Delay);
    return eTaskState_Complete;
}
