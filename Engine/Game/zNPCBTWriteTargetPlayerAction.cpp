/*
 * Scores the players and writes the best one to the blackboard as the NPC's current player,
 * telling players about the change if the record asks for it. Begin resets the timer, so the first
 * Update scores at once; later ones wait until the period has run down. In each round ScanTaunters
 * must run before ChooseBest, which reads the taunting player it found. A negative period makes
 * the action a single choice, otherwise it keeps running and choosing again.
 */
#include "Engine/Game/zNPCBTWriteTargetPlayerAction.h"

#include "Engine/Core/x/xString.h"
#include "Engine/Game/zBlackboard.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNPCBTChooseSupport.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCSteering.h"
#include "Engine/Game/zNPCTemplate.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zVyrnCombat.h"
#include "Engine/Game/zWallNet.h"
#include "Engine/Schema/NPCChooseRecords.h"

#include <algorithm>

static_assert(zNPCBTWriteTargetPlayerAction::kTypeID == 0x46B1E1A5);

namespace {

/// The tree variable through which the squad kinds learn whom their leader fights.
const uint32_t kTargetPlayerVar = xStrHash("NPC_BT_VAR_TARGET_PLAYER");

bool IsPartyAnimal(const zPlayer& player) { return player.eName == PLAYER_BOSK || player.eName == PLAYER_QUIB; }

/// weight x clamp(1 - n / max, 0, 1), n leaving this NPC out; 0 when the term is off.
float EnemyTerm(float weight, uint32_t maxEnemy, uint32_t count, bool countsMe) {
    if (maxEnemy == 0) return 0.0f;
    const float n = static_cast<float>(count) - (countsMe ? 1.0f : 0.0f);
    // With a weight of 10, a maximum of 4 and a count of 3 that includes this NPC, n is 2 and the
    // term is 5. Leaving itself out keeps the NPC from lowering the score of the player it already
    // fights.
    return weight * std::clamp(1.0f - n / static_cast<float>(maxEnemy), 0.0f, 1.0f);
}

} // namespace

void zNPCBTWriteTargetPlayerAction::Begin() {
    timer = -1.0f;
    tauntingPlayer = nullptr;
}

// Only a single taunter counts: a second one clears the field and ends the scan. When nobody
// taunts the field is not touched, so an earlier taunter is remembered.
void zNPCBTWriteTargetPlayerAction::ScanTaunters() {
    bool found = false;
    for (int i = 0; i < globals.players.numPlayers && i < kMaxPlayers; ++i) {
        zPlayer* player = globals.players.playerArray[i];
        if (!player || IsPartyAnimal(*player) || player->actionManager.GetCurrentActionID() != kTauntActionID) continue;
        if (found) {
            tauntingPlayer = nullptr;
            return;
        }
        tauntingPlayer = player;
        found = true;
    }
}

bool zNPCBTWriteTargetPlayerAction::ScoresInWallNet(const zPlayer& player) const {
    const zWallNet* net = npcBase && npcBase->npcSteering ? npcBase->npcSteering->wallNet : nullptr;
    // No net means no restriction, while a net without bounds rejects every player.
    if (!net) return true;
    const int bounds = net->NumBounds();
    if (bounds == 0) return false;
    const xVec3 at = zNPCBTPlayerPosition(player);
    // Bound 0 is the outer limit and the others are cut out of it: a player must be inside the
    // first and outside all the rest.
    if (!net->IsInsideBound(0, at)) return false;
    for (int i = 1; i < bounds; ++i)
        if (net->IsInsideBound(i, at)) return false;
    return true;
}

zPlayer* zNPCBTWriteTargetPlayerAction::ChooseBest() const {
    const auto& rec = *static_cast<const Zozu::Action_NPC_Write_TargetPlayer*>(actionAsset);
    const xVec3 npcAt = zNPCBTNPCPosition(*this);
    float best = 0.0f;
    zPlayer* chosen = nullptr;
    for (int i = 0; i < globals.players.numPlayers && i < kMaxPlayers; ++i) {
        zPlayer* player = globals.players.playerArray[i];
        if (!player || IsPartyAnimal(*player)) continue;
        const bool ai = player->IsAI();
        const zVyrnCombat* registry = player->EnemyRegistry();
        const uint32_t engaging = registry ? registry->numEnemies : 0;
        const uint32_t targeting = registry ? registry->numTargetingEnemies : 0;
        // An AI player that already has enemies on it is passed over entirely, whatever its score
        // would be.
        if (ai && (engaging > 0 || targeting > 0)) continue;
        if (rec.CheckInWallNet && !ScoresInWallNet(*player)) continue;

        // The exclusion is a penalty of 1, not a skip, so an AI player can still win if its other
        // terms add up to more.
        const float human = ai ? (rec.HumanAIExcludeIfAI ? -1.0f : 0.0f) : static_cast<float>(rec.HumanAIWeight);
        const float targetingTerm = EnemyTerm(rec.TargetingEnemyWeight, rec.TargetingEnemyMaxEnemy, targeting,
                                              registry && registry->IsTargetingMe(npcBase));
        const float attackingTerm = EnemyTerm(rec.AttackingEnemyWeight, rec.AttackingEnemyMaxEnemy, engaging,
                                              registry && registry->IsAttackingMe(npcBase));
        const float d2 = xVec3Difference(npcAt, zNPCBTPlayerPosition(*player)).length2();
        const float maxDist = rec.DistanceMaxDistance;
        // The term falls with the squared distance: a weight of 10 and a maximum of 20 give 10 *
        // (1 - 100 / 400) = 7.5 at a distance of 10. Beyond the maximum it is 0, or -1 with the
        // exclusion on. The near-zero test avoids dividing by zero.
        float distance = 0.0f;
        if (d2 > maxDist * maxDist && rec.DistanceExcludeBeyondMaxDist) distance = -1.0f;
        else if (maxDist < -0.00001f || maxDist > 0.00001f)
            distance = rec.DistanceWeight * std::clamp(1.0f - d2 / (maxDist * maxDist), 0.0f, 1.0f);

        float score = distance + attackingTerm + targetingTerm + human;
        // The bonus puts the taunter first unless the record's weights reach the same scale.
        if (player == tauntingPlayer) score += 100000.0f;
        // Starting from 0, a player needs a positive score to be chosen, and on a tie the earlier
        // one stays. Null is returned if nobody qualifies.
        if (score > best) {
            best = score;
            chosen = player;
        }
    }
    return chosen;
}

eTaskState zNPCBTWriteTargetPlayerAction::Update(float dt) {
    if (timer > 0.0f) {
        timer -= dt;
        return eTaskState_Running;
    }
    if (!actionAsset) return eTaskState_Fail;
    const auto& rec = *static_cast<const Zozu::Action_NPC_Write_TargetPlayer*>(actionAsset);
    const float period = rec.UpdatePeriod;
    // Set before the checks below, so a round that ends early at the squad check also waits a full
    // period.
    timer = period;
    const eTaskState done = period < 0.0f ? eTaskState_Complete : eTaskState_Running;
    zBlackboard* bb = zNPCBTBlackboard(*this);
    if (!bb) return eTaskState_Fail;

    const zNPCTemplateAsset* kind = npcBase && npcBase->npcTemplate ? npcBase->npcTemplate->templateAsset : nullptr;
    // For these three kinds, a shared target that is an AI player suspends the choice: the current
    // player is left as it is and the action keeps running.
    if (kind && (kind->UserData == xStrHash("Alpha") || kind->UserData == xStrHash("Beta") || kind->UserData == xStrHash("Gamma"))) {
        zPlayer* leaderTarget = nullptr;
        if (bb->Read<zPlayer*>(kTargetPlayerVar, leaderTarget) && leaderTarget && leaderTarget->IsAI()) return eTaskState_Running;
    }

    ScanTaunters();
    zPlayer* chosen = ChooseBest();

    zPlayer* current = nullptr;
    bb->Read<zPlayer*>(NPC_VAR_CURRENT_PLAYER, current);
    // Comparing before the write lets an unchanged choice end the round without events. On a
    // change, the old player gets its exit event before the new one is written, even if the new
    // choice is null.
    if (current && rec.CheckSwitch) {
        if (chosen == current) return done;
        if (rec.NotifyPlayer) zEntEvent(npcBase, 0, current, kEventTargetingExit, nullptr, FE_NO);
    }
    // A null choice is still written, so the current player is cleared before the action fails.
    if (!bb->Write<zPlayer*>(NPC_VAR_CURRENT_PLAYER, chosen) || !chosen) return eTaskState_Fail;
    if (rec.NotifyPlayer) zEntEvent(npcBase, 0, chosen, kEventTargetingEnter, nullptr, FE_NO);
    return done;
}
