/*
 * Answers the companion's behaviour-tree questions from live state: its blackboard, the
 * characters' current action IDs, their interactions and the enemy registry. Setup copies a
 * record's choice into the condition, or 0 without a record, while two conditions read
 * conditionAsset at evaluation instead. Joining a device is decided one move at a time in
 * EvaluateMove, which pairs the companion's own character with what another character is doing.
 */
#include "Engine/Game/zPlayerAIBTConditions.h"

#include "Engine/Game/zBoskPlayer.h"
#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zCrank.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zPlayerAIReadyDevices.h"
#include "Engine/Game/zPushPull.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Engine/Game/zVyrnCombat.h"
#include "Engine/Schema/InteractionDeviceRecords.h"
#include "Engine/Schema/PlayerAILeafRecords.h"

namespace {

constexpr uint32_t kCondActionCaughtInTrap = 0x15;
constexpr uint32_t kCondActionCaughtByPlant = 0x1A;
constexpr uint32_t kCondActionSwim = 0x1E;
constexpr uint32_t kCondActionPushPull = 0x22;
constexpr uint32_t kCondActionCrank = 0x23;
constexpr uint32_t kCondActionLedgeHoist = 0x2F;
constexpr uint32_t kCondActionJoryRope = 0x33;

uint32_t CondActionOf(const zPlayer* p) { return const_cast<zPlayer*>(p)->actionManager.GetCurrentActionID(); }

// Only inequality counts: while both hold the same curWallNet value, whatever it is, Cane and Rope
// do not apply.
bool OnOtherWallNet(const zCommonPlayer* a, const zCommonPlayer* b) {
    return a->curWallNetPosition.curWallNet != b->curWallNetPosition.curWallNet;
}

float FollowDistance(const zCommonPlayer* companion, uint32_t variable) {
    float distance = 0.0f;
    companion->playerAI.blackboard.Read<float>(variable, distance);
    return distance;
}

} // namespace

bool zPlayerAIBTConditionStartFollow::Evaluate() const {
    return player->playerAI.CanFollow(FollowDistance(player, PLAYERAI_VAR_START_FOLLOW_DIST));
}

// Negates the start test but with its own distance, so the two thresholds can differ and keep the
// companion from flickering between following and standing.
bool zPlayerAIBTConditionStopFollow::Evaluate() const {
    return !player->playerAI.CanFollow(FollowDistance(player, PLAYERAI_VAR_STOP_FOLLOW_DIST));
}

void zPlayerAIBTConditionShouldDoAutoMove::Setup(const Zozu::ConditionBase* record) {
    move = record ? static_cast<const Zozu::Condition_PlayerAI_Move*>(record)->move.Get() : 0;
}

bool zPlayerAIBTConditionShouldDoAutoMove::Evaluate() const {
    const uint32_t own = CondActionOf(player);
    // A companion that is itself caught joins nothing, whichever move the record asks for.
    if (own == kCondActionCaughtInTrap || own == kCondActionCaughtByPlant) return false;
    zPlayer* human = GetActiveHumanPlayer(player);
    if (move != Any) return EvaluateMove(move, human);
    // Tries moves 1 to 7 and stops at the first that applies. `human` may be null here; the cases
    // that use it check it themselves.
    for (uint32_t which = PushPull; which < Count; ++which)
        if (EvaluateMove(which, human)) return true;
    return false;
}

bool zPlayerAIBTConditionShouldDoAutoMove::EvaluateMove(uint32_t which, zPlayer* human) const {
    const ePlayerName name = player->eName;
    switch (which) {
    case PushPull: {
        // The action is checked first, then the device and its type, because the cast to zPushPull
        // below relies on that type.
        if ((name != PLAYER_OSRIC && name != PLAYER_JORY) || !human || CondActionOf(human) != kCondActionPushPull) return false;
        zInteractionVYRN* device = human->interactionManager.currentInteraction;
        if (!device || device->GetType() != zPushPull::kInteractionType) return false;
        const auto* block = static_cast<const zPushPull*>(device);
        // Someone must already hold the block and a place must be left. With two characters
        // needed, an attachCount of 1 passes, while 0 and 2 fail.
        return block->attachCount != 0 && block->attachCount < static_cast<uint32_t>(block->CharactersNeeded);
    }
    case Crank: {
        // The human's crank action is confirmed before the cast that reads crankHold. Every
        // character but Quib may help.
        if (name == PLAYER_QUIB || !human || CondActionOf(human) != kCondActionCrank) return false;
        const zCrank* crank = static_cast<zVYRNPlayer*>(human)->crankHold;
        return crank && crank->asset && crank->asset->Dual != 0 && crank->HasFreeSpot(player);
    }
    case Cane: {
        if (name != PLAYER_JORY) return false;
        // Osric is looked up by name instead of using `human`, so the move depends on what he does
        // and not on who controls him.
        auto* oldMan = static_cast<zCommonPlayer*>(GetPlayerByName(player, PLAYER_OSRIC));
        return oldMan && CondActionOf(oldMan) == kCondActionLedgeHoist && OnOtherWallNet(oldMan, player);
    }
    case Rope: {
        if (name != PLAYER_OSRIC) return false;
        auto* boy = static_cast<zCommonPlayer*>(GetPlayerByName(player, PLAYER_JORY));
        return boy && CondActionOf(boy) == kCondActionJoryRope && OnOtherWallNet(boy, player);
    }
    case Swim: {
        if (name != PLAYER_BOSK) return false;
        zPlayer* oldMan = GetPlayerByName(player, PLAYER_OSRIC);
        return oldMan && CondActionOf(oldMan) == kCondActionSwim && !static_cast<zBoskPlayer*>(player)->deadWeight;
    }
    // This move and the next ignore `human`: a ready device for the right character is enough.
    case LedgeHoist: return name == PLAYER_OSRIC && zPlayerAIReadyLedgeHoist() != nullptr;
    case JoryRope: return name == PLAYER_JORY && zPlayerAIReadyJoryRope() != nullptr;
    default: return false;
    }
}

void zPlayerAIBTConditionShouldKeepDoing::Setup(const Zozu::ConditionBase* record) {
    move = record ? static_cast<const Zozu::Condition_PlayerAI_Move*>(record)->move.Get() : 0;
}

bool zPlayerAIBTConditionShouldKeepDoing::Evaluate() const {
    // Only move 0 can hold. It asks merely whether the human's current interaction is a push-pull,
    // without the attachCount test that starting needs.
    if (move != 0) return false;
    zPlayer* human = GetActiveHumanPlayer(player);
    return human && human->interactionManager.GetCurrentInteractionType() == zPushPull::kInteractionType;
}

void zPlayerAIBTConditionCheckCommand::Setup(const Zozu::ConditionBase* record) {
    command = record ? static_cast<const Zozu::Condition_PlayerAI_CurrentCommandIs*>(record)->command.Get() : 0;
}

bool zPlayerAIBTConditionCheckCommand::Evaluate() const {
    // Compared with the code that a command action wrote: after a MoveTo stores 2, a record with
    // command 2 holds and one with 4 does not.
    int current = 0;
    player->playerAI.blackboard.Read<int>(PLAYERAI_VAR_COMMAND, current);
    return current == command;
}

bool zPlayerAIBTConditionIsInCombat::Evaluate() const {
    const zVyrnCombat* combat = player->EnemyRegistry();
    return combat && combat->numEnemies != 0;
}

bool zPlayerAIBTConditionCombatWhichNPC::Evaluate() const {
    const zVyrnCombat* combat = player->EnemyRegistry();
    if (!combat || combat->numEnemies == 0 || !conditionAsset) return false;
    // Only the closest enemy is compared; a matching enemy further away does not count.
    const zNPCBase* enemy = combat->GetClosestEnemy();
    if (!enemy || !enemy->npcTemplate || !enemy->npcTemplate->templateAsset) return false;
    const auto* record = static_cast<const Zozu::Condition_PlayerAI_CombatWhichNPC*>(conditionAsset);
    return enemy->npcTemplate->templateAsset->UserData == record->userData.Get();
}

bool zPlayerAIBTConditionCanStartCrank::Evaluate() const {
    zInteractionVYRN* device = nullptr;
    player->playerAI.blackboard.Read<zInteractionVYRN*>(PLAYERAI_VAR_INTERACTION, device);
    // The blackboard slot can hold other device kinds, such as a sniff area, so the type must be
    // checked before the cast.
    if (!device || device->GetType() != zCrank::kInteractionType) return false;
    const xVec3 position = player->Position();
    return static_cast<const zCrank*>(device)->IsInFreeBox(&position, player);
}

bool zPlayerAIBTConditionDistXZToDestLessThan::Evaluate() const {
    if (!conditionAsset) return false;
    const float d = static_cast<const Zozu::Condition_PlayerAI_DistXZToDestLessThan*>(conditionAsset)->distance.Get();
    xVec3 dest{0.0f, 0.0f, 0.0f};
    player->playerAI.blackboard.Read<xVec3>(PLAYERAI_VAR_CURR_DEST, dest);
    const xVec3 p = player->Position();
    const float dx = dest.x - p.x, dz = dest.z - p.z;
    // Squares are compared to avoid a square root, and height is left out. With distance 2,
    // offsets of 1 and 1 give 4 > 2 and pass, while an offset of exactly 2 gives 4 > 4 and fails.
    return d * d > dx * dx + dz * dz;
}
