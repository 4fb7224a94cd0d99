/*
 * Two small actions on the companion's AI state: one cancels the active command and completes at
 * once, the other copies a player's position into the blackboard destination. For the copy,
 * SetPlayer may fix a target, and Update otherwise searches again at each write before waiting out
 * the period on timer.
 */
#include "Engine/Game/zPlayerAIActionWrite.h"

#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Schema/PlayerAILeafRecords.h"

#include <iterator>

namespace {

const Zozu::Action_PlayerAI_Write_PlayerPos* WritePosRecord(const Zozu::ActionBase* asset) {
    return static_cast<const Zozu::Action_PlayerAI_Write_PlayerPos*>(asset);
}

} // namespace

eTaskState zPlayerAIActionCancelAICommand::Update(float) {
    thePlayer->playerAI.CancelActiveCommand();
    return eTaskState_Complete;
}

void zPlayerAIActionWritePlayerPos::SetPlayer(zCommonPlayer* player) {
    zPlayerAIAction::SetPlayer(player);
    targetPlayer = nullptr;
    const auto* record = WritePosRecord(actionAsset);
    if (!record || record->TargetType.Get() != 1) return;
    static constexpr ePlayerName kByByte[] = {PLAYER_JORY, PLAYER_OSRIC, PLAYER_QUIB, PLAYER_BOSK};
    // An index past the table leaves the target null, which makes Update search for the nearest
    // player instead.
    if (record->Player < std::size(kByByte)) targetPlayer = GetPlayerByName(player, kByByte[record->Player]);
}

eTaskState zPlayerAIActionWritePlayerPos::Update(float dt) {
    // Begin leaves the timer negative, so the first update writes immediately. With a period of
    // 0.5 and steps of 0.2, three updates wait and the fourth writes again.
    if (timer > 0.0f) {
        timer -= dt;
        return eTaskState_Running;
    }
    zPlayer* target = targetPlayer;
    if (!target) {
        const xVec3 from = thePlayer->Position();
        float best = 0.0f;
        globals.players.ForEach([&](zPlayer* p) {
            if (p->IsAI()) return;
            const float d = xVec3Difference(p->Position(), from).length2();
            if (!target || d < best) target = p, best = d;
        });
    }
    if (!target) return eTaskState_Fail;
    thePlayer->playerAI.blackboard.Write<xVec3>(PLAYERAI_VAR_CURR_DEST, static_cast<zCommonPlayer*>(target)->lastSupportedPos);
    const float period = WritePosRecord(actionAsset) ? WritePosRecord(actionAsset)->UpdatePeriod.Get() : -1.0f;
    if (period < 0.0f) return eTaskState_Complete;
    timer = period;
    return eTaskState_Running;
}
