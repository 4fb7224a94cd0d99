/*
 * Writes a player pointer or a clean-up flag to the blackboard and reports whether the write
 * succeeded. The locked and current player actions share one helper, the two flag actions another,
 * and differ only in the variable they pass.
 */
#include "Engine/Game/zNPCBTWritePlayerActions.h"

#include "Engine/Game/zBlackboard.h"
#include "Engine/Game/zNPCBTChooseSupport.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Schema/NPCChooseRecords.h"

static_assert(zNPCBTWriteLockedPlayerAction::kTypeID == 0x9F954932 && zNPCBTWriteClosestPlayerAction::kTypeID == 0x75A4F8D7 &&
              zNPCBTResetCurrentPlayerAction::kTypeID == 0x6D7B2193 && zNPCBTSetNeedCombatCleanupAction::kTypeID == 0xE7F37266 &&
              zNPCBTSetNeedCombatTargetingCleanupAction::kTypeID == 0x003D16CD);

namespace {

eTaskState WriteClosestHuman(const zNPCBTAction& action, uint32_t variable) {
    // When no player is found nothing is written, so the variable keeps its earlier player.
    zPlayer* player = zNPCBTClosestHumanPlayer(action);
    zBlackboard* bb = zNPCBTBlackboard(action);
    if (!player || !bb || !bb->Write<zPlayer*>(variable, player)) return eTaskState_Fail;
    return eTaskState_Complete;
}

eTaskState WriteCleanupFlag(const zNPCBTAction& action, uint32_t variable) {
    // Both flag actions read their asset through this record type, so both assets must hold Value
    // in the same layout.
    const auto* record = static_cast<const Zozu::Action_NPC_Set_NeedCombatCleanup*>(action.actionAsset);
    zBlackboard* bb = zNPCBTBlackboard(action);
    // A missing record writes 0 rather than failing, and any nonzero value becomes 1.
    const int value = record && record->Value ? 1 : 0;
    return bb && bb->Write<int>(variable, value) ? eTaskState_Complete : eTaskState_Fail;
}

} // namespace

eTaskState zNPCBTWriteLockedPlayerAction::Update(float) { return WriteClosestHuman(*this, NPC_VAR_LOCKED_PLAYER); }

eTaskState zNPCBTWriteClosestPlayerAction::Update(float) { return WriteClosestHuman(*this, NPC_VAR_CURRENT_PLAYER); }

eTaskState zNPCBTResetCurrentPlayerAction::Update(float) {
    zBlackboard* bb = zNPCBTBlackboard(*this);
    // Storing null counts as success.
    return bb && bb->Write<zPlayer*>(NPC_VAR_CURRENT_PLAYER, nullptr) ? eTaskState_Complete : eTaskState_Fail;
}

eTaskState zNPCBTSetNeedCombatCleanupAction::Update(float) { return WriteCleanupFlag(*this, NPC_VAR_NEED_COMBAT_CLEANUP); }

eTaskState zNPCBTSetNeedCombatTargetingCleanupAction::Update(float) {
    return WriteCleanupFlag(*this, NPC_VAR_NEED_COMBAT_TARGETING_CLEANUP);
}
