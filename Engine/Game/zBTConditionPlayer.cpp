/*
 * Answers questions about players from their live state. The combat test scans the players for one
 * with enemies registered; the action test first works out which player the record means, by
 * character, blackboard variable or client owner, and then compares that player's current action
 * id.
 */
#include "Engine/Game/zBTConditionPlayer.h"

#include "Engine/Game/zBTClient.h"
#include "Engine/Game/zBTPlayers.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zVyrnCombat.h"
#include "Engine/Schema/BTLeafRecords.h"

bool zBTConditionIsAnyPlayerInCombat::Evaluate() const {
    bool inCombat = false;
    globals.players.ForEach([&](zPlayer* player) {
        const zVyrnCombat* combat = player->EnemyRegistry();
        if (combat && (combat->numEnemies != 0 || combat->numTargetingEnemies != 0)) inCombat = true;
    });
    return inCombat;
}

void zBTConditionPlayerIsInAction::Setup(const Zozu::ConditionBase* record) {
    // Only the pointer is kept, so the record has to outlive the condition.
    asset = static_cast<const Zozu::Condition_PlayerIsInAction*>(record);
}

bool zBTConditionPlayerIsInAction::Evaluate() const {
    // The player action id each `Action` value stands for (4 and 5 both the combat finisher).
    static constexpr uint32_t kActionIds[] = {0x00, 0x2E, 0x1E, 0x30, 0x2C, 0x2C, 0x29, 0x2B};
    // Stays null when the target type is not listed or the owner is not a player, and the
    // condition is then false.
    zPlayer* player = nullptr;
    switch (asset->PlayerTargetType.Get()) {
    case Zozu::ePlayerTarget_Player: player = zBTPlayerByCharacterByte(asset->Player); break;
    case Zozu::ePlayerTarget_Variable: btClient->blackboard.Read(asset->VariableName, player); break;
    case Zozu::ePlayerTarget_Owner: {
        xBase* owner = btClient->GetOwner();
        if (owner && xBaseIsA(owner, kPlayerTypeIndex)) player = static_cast<zPlayer*>(owner);
        break;
    }
    default: break;
    }
    const uint32_t action = asset->Action;
    // The table has eight entries, so an action of 8 or more is turned away before it can index
    // past the end. Action 2, for instance, asks for id 0x1E.
    if (!player || action >= sizeof kActionIds / sizeof kActionIds[0]) return false;
    return player->actionManager.GetCurrentActionID() == kActionIds[action];
}
