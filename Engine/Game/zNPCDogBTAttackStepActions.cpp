/*
 * Covers three separate steps that share the blackboard's current player and destination. The
 * destination step works out a point beyond the player and stores it, the jump step only changes
 * the base jump's names, heading and speed limit, and the cleanup step ends the fight for the
 * player.
 */
#include "Engine/Game/zNPCDogBTAttackStepActions.h"

#include "Engine/Game/zBTClient.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zNPCBTConditionSupport.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCDogBTSupport.h"
#include "Engine/Game/zNPCNinjaManager.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Schema/NPCActions.h"

#include <cmath>

static_assert(zNPCDogBTWriteAttackDestinationAction::kTypeID == 0x37B76153 && zNPCDogBTAttackJumpAction::kTypeID == 0x4E9035F4 &&
              zNPCDogBTCleanupCombatAction::kTypeID == 0xF34E1C7D);

eTaskState zNPCDogBTWriteAttackDestinationAction::Update(float) {
    const auto* rec = reinterpret_cast<const Zozu::Action_NPC_Write_AttackDestination*>(actionAsset);
    if (!rec || !npcBase || !btClient) return eTaskState_Fail;
    zPlayer* target = nullptr;
    const uint32_t variable = rec->PlayerVariable;
    if (variable != 0) btClient->blackboard.Read<zPlayer*>(variable, target);
    // The record's own variable comes first; an unset, missing or empty one falls back to the
    // current player.
    if (!target) target = zNPCDogCurrentPlayer(*this);
    if (!target) return eTaskState_Fail;
    const xVec3 dog = zNPCDogPosition(npcBase), at = zNPCBTPlayerPosition(target);
    const float dx = at.x - dog.x, dz = at.z - dog.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    const xVec3 d = zNPCDogFlatDirection(dog, at, {0.0f, 0.0f, 1.0f});
    // With the dog at (0, 0, 0), the player at (3, 1, 4) and 2 past him, length is 5 and reach 7,
    // giving (4.2, 1, 5.6). At zero length the point lies along +Z.
    const float reach = length + rec->DistancePastPlayer;
    btClient->blackboard.Write<xVec3>(NPC_VAR_CURRENT_DESTINATION, {dog.x + d.x * reach, at.y, dog.z + d.z * reach});
    return eTaskState_Complete;
}

void zNPCDogBTAttackJumpAction::Initialize() {
    zNPCBTJumpAction::Initialize();
    jumpControl.headingCalcType = eHeadingCalcType_UseVel;
    jumpAnimName = "ATTACK_JUMP";
    jumpStartAnimName = "ATTACK_JUMP_START";
    jumpEndAnimName = "ATTACK_JUMP_END";
}

void zNPCDogBTAttackJumpAction::Begin() {
    zNPCBTJumpAction::Begin();
    // Set after the base Begin, so it holds whatever that call leaves in the field.
    jumpControl.speedLimitXZ = kSpeedLimitXZ;
}

eTaskState zNPCDogBTCleanupCombatAction::Update(float) {
    zPlayer* player = zNPCDogCurrentPlayer(*this);
    if (!player) return eTaskState_Complete;
    const int slot = player->playerIndex;
    // The index is checked before it is used, and a slot held by another NPC keeps its timer.
    if (slot >= 0 && slot < kNinjaPlayerSlots && gNPCNinjaManager.curAttacker[slot] == npcBase)
        gNPCNinjaManager.delayReleaseTime[slot] = kDelayReleaseTime;
    const auto* rec = reinterpret_cast<const Zozu::Action_NPC_CleanupCombat*>(actionAsset);
    if (rec && rec->SendCombatEnemyExit) zEntEvent(npcBase, 0, player, kEventCombatEnemyExit, nullptr, FE_NO);
    zEntEvent(npcBase, 0, player, kEventCombatTargetingEnemyExit, nullptr, FE_NO);
    // Cleared last, because the events above need the player. A second run then finds none and
    // completes without sending them again.
    btClient->blackboard.Write<zPlayer*>(NPC_VAR_CURRENT_PLAYER, nullptr);
    return eTaskState_Complete;
}
