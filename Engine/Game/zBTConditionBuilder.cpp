/*
 * Maps a condition's type id to a creator through a table fixed at compile time, and takes
 * conditions down again by family. Build looks up the id, falls back to the shared false
 * condition, then binds client and record and runs Setup. Destroy runs Cleanup first and then
 * undoes whatever the creation path did, so the two must stay in step: a class made with an extra
 * step needs a family whose case reverses it. The two constant conditions are static objects that
 * pass through both methods without touching the factory.
 */
#include "Engine/Game/zBTConditionBuilder.h"

#include "Engine/Game/zBTConditionCheckConditional.h"
#include "Engine/Game/zBTConditionCheckVariable.h"
#include "Engine/Game/zBTConditionConstant.h"
#include "Engine/Game/zBTConditionDistance.h"
#include "Engine/Game/zBTConditionPlayer.h"
#include "Engine/Game/zBTFactory.h"
#include "Engine/Game/zBTTypeTable.h"
#include "Engine/Game/zLaserTurretAIBTConditionHasDartRemain.h"
#include "Engine/Game/zNPCBTCommonConditions.h"
#include "Engine/Game/zNPCBTCondition.h"
#include "Engine/Game/zNPCBiplaneBTConditions.h"
#include "Engine/Game/zNPCSnakeBTActions.h"
#include "Engine/Game/zVYRNCrocBoss.h"
#include "Engine/Game/zPlayerAIBTConditions.h"

#include <type_traits>

namespace {

using ConditionCreator = zBTCondition* (*)();

// The path is chosen at compile time from the base class of T. The plane test comes first so that
// a plane condition takes the plain path even if it is also a zNPCBTCondition. Destroy cannot see
// T and goes by GetBTFamily(), so a class made through zNPCBTCondition::Create should report
// eBT_NPC_FAMILY to get its Deinitialize.
template <typename T>
zBTCondition* Create() {
    // The enemy planes' conditions are made plain, with no Initialize step.
    if constexpr (std::is_base_of_v<zNPCBTBiplaneBaseCondition, T>) return zBTFactory::Create<T>();
    else if constexpr (std::is_base_of_v<zNPCBTCondition, T>) return zNPCBTCondition::Create<T>();
    else return zBTFactory::Create<T>();
}

// A new condition needs a row here and a higher count, both here and in the static_assert below.
// Too many rows do not compile, while too few leave default rows at the end. The two constants
// have no creator because Build hands out shared objects for them.
constexpr std::array<zBTTypeRow<ConditionCreator>, 68> kBuiltConditions{{
    {Zozu::WmlTypeID("Condition_AlwaysTrue"), nullptr},
    {Zozu::WmlTypeID("Condition_AlwaysFalse"), nullptr},
    {Zozu::WmlTypeID("Condition_CheckConditional"), &Create<zBTConditionCheckConditional>},
    {Zozu::WmlTypeID("Condition_CheckVariable"), &Create<zBTConditionCheckVariable>},
    {Zozu::WmlTypeID("Condition_DistanceFromClosestPlayer"), &Create<zBTConditionDistanceFromClosestPlayer>},
    {Zozu::WmlTypeID("Condition_DistanceFromPlayer"), &Create<zBTConditionDistanceFromPlayer>},
    {Zozu::WmlTypeID("Condition_IsAnyPlayerInCombat"), &Create<zBTConditionIsAnyPlayerInCombat>},
    {Zozu::WmlTypeID("Condition_PlayerIsInAction"), &Create<zBTConditionPlayerIsInAction>},
    {zPlayerAIBTConditionCanStartCrank::kTypeID, &Create<zPlayerAIBTConditionCanStartCrank>},
    {zPlayerAIBTConditionCombatWhichNPC::kTypeID, &Create<zPlayerAIBTConditionCombatWhichNPC>},
    {zPlayerAIBTConditionCheckCommand::kTypeID, &Create<zPlayerAIBTConditionCheckCommand>},
    {zPlayerAIBTConditionDistXZToDestLessThan::kTypeID, &Create<zPlayerAIBTConditionDistXZToDestLessThan>},
    {zPlayerAIBTConditionIsInCombat::kTypeID, &Create<zPlayerAIBTConditionIsInCombat>},
    {zPlayerAIBTConditionShouldDoAutoMove::kTypeID, &Create<zPlayerAIBTConditionShouldDoAutoMove>},
    {zPlayerAIBTConditionShouldKeepDoing::kTypeID, &Create<zPlayerAIBTConditionShouldKeepDoing>},
    {zPlayerAIBTConditionStartFollow::kTypeID, &Create<zPlayerAIBTConditionStartFollow>},
    {zPlayerAIBTConditionStopFollow::kTypeID, &Create<zPlayerAIBTConditionStopFollow>},
    {zNPCBTNeedCombatCleanupCondition::kTypeID, &Create<zNPCBTNeedCombatCleanupCondition>},
    {zNPCBTNeedCombatTargetingCleanupCondition::kTypeID, &Create<zNPCBTNeedCombatTargetingCleanupCondition>},
    {zNPCBTCounterSuccessCondition::kTypeID, &Create<zNPCBTCounterSuccessCondition>},
    {zNPCBTCounterFailCondition::kTypeID, &Create<zNPCBTCounterFailCondition>},
    {zNPCBTCounterNoneCondition::kTypeID, &Create<zNPCBTCounterNoneCondition>},
    {zNPCBTLockedPlayerIsHumanCondition::kTypeID, &Create<zNPCBTLockedPlayerIsHumanCondition>},
    {zNPCBTCurrPlayerIsHumanCondition::kTypeID, &Create<zNPCBTCurrPlayerIsHumanCondition>},
    {zNPCBTDefeatedCondition::kTypeID, &Create<zNPCBTDefeatedCondition>},
    {zNPCBTActiveCondition::kTypeID, &Create<zNPCBTActiveCondition>},
    {zNPCBTHitCondition::kTypeID, &Create<zNPCBTHitCondition>},
    {zNPCBTEnteredTrapCondition::kTypeID, &Create<zNPCBTEnteredTrapCondition>},
    {zNPCBTExitedTrapCondition::kTypeID, &Create<zNPCBTExitedTrapCondition>},
    {zNPCBTAliveCondition::kTypeID, &Create<zNPCBTAliveCondition>},
    {zNPCBTLastLiveEnemyCondition::kTypeID, &Create<zNPCBTLastLiveEnemyCondition>},
    {zNPCBTIsOnGroundCondition::kTypeID, &Create<zNPCBTIsOnGroundCondition>},
    {zNPCBTIsFloatingObjectActiveCondition::kTypeID, &Create<zNPCBTIsFloatingObjectActiveCondition>},
    {zNPCBTIsFloatingObjectValidCondition::kTypeID, &Create<zNPCBTIsFloatingObjectValidCondition>},
    {zNPCBTInHearingAidRangeCondition::kTypeID, &Create<zNPCBTInHearingAidRangeCondition>},
    {zNPCBTOffScreenCondition::kTypeID, &Create<zNPCBTOffScreenCondition>},
    {zNPCBTSwarmKilledByPlayerCondition::kTypeID, &Create<zNPCBTSwarmKilledByPlayerCondition>},
    {zNPCBT_GenericSpawner_NonstopSpawn_Condition::kTypeID, &Create<zNPCBT_GenericSpawner_NonstopSpawn_Condition>},
    {zNPCBT_GenericSpawner_CanSpawn_Condition::kTypeID, &Create<zNPCBT_GenericSpawner_CanSpawn_Condition>},
    {zNPCBTPlayerInVisibleRangeCondition::kTypeID, &Create<zNPCBTPlayerInVisibleRangeCondition>},
    {zNPCBTPlayerInAttackRangeCondition::kTypeID, &Create<zNPCBTPlayerInAttackRangeCondition>},
    {zNPCBTCurrPlayerIsPlayerCondition::kTypeID, &Create<zNPCBTCurrPlayerIsPlayerCondition>},
    {zNPCBTPlayerIsPlayerCondition::kTypeID, &Create<zNPCBTPlayerIsPlayerCondition>},
    {zNPCBTPlayerIsHumanCondition::kTypeID, &Create<zNPCBTPlayerIsHumanCondition>},
    {zNPCBTPlayerIsTargetableCondition::kTypeID, &Create<zNPCBTPlayerIsTargetableCondition>},
    {zNPCBTPlayerIsBeingAttackedCondition::kTypeID, &Create<zNPCBTPlayerIsBeingAttackedCondition>},
    {zNPCBTIsPlayerValidCondition::kTypeID, &Create<zNPCBTIsPlayerValidCondition>},
    {zNPCBTHitCountCondition::kTypeID, &Create<zNPCBTHitCountCondition>},
    {zNPCBTCheckPlayerTypeCondition::kTypeID, &Create<zNPCBTCheckPlayerTypeCondition>},
    {zNPCBTSpecialAbilityOnCondition::kTypeID, &Create<zNPCBTSpecialAbilityOnCondition>},
    {zNPCBTIsToLockedPlayerSideCondition::kTypeID, &Create<zNPCBTIsToLockedPlayerSideCondition>},
    {zNPCBTMovingCondition::kTypeID, &Create<zNPCBTMovingCondition>},
    {zNPCBTDistanceFromFloatingObjectCondition::kTypeID, &Create<zNPCBTDistanceFromFloatingObjectCondition>},
    // The bosses: the croc and the snake.
    {zNPCBTCrocPlayerInAttackRangeCondition::kTypeID, &Create<zNPCBTCrocPlayerInAttackRangeCondition>},
    {zNPCSnakeBTTargetRippleAvailable::kTypeID, &Create<zNPCSnakeBTTargetRippleAvailable>},
    // The enemy planes' conditions.
    {zNPCBTBiplaneChaseSpecWeapCondition::kTypeID, &Create<zNPCBTBiplaneChaseSpecWeapCondition>},
    {zNPCBTBiplaneAvoidPlaneCondition::kTypeID, &Create<zNPCBTBiplaneAvoidPlaneCondition>},
    {zNPCBTBiplaneEnemyPlaneVisibleCondition::kTypeID, &Create<zNPCBTBiplaneEnemyPlaneVisibleCondition>},
    {zNPCBTBiplaneHouseVisibleCondition::kTypeID, &Create<zNPCBTBiplaneHouseVisibleCondition>},
    {zNPCBTBiplaneKeepAvoidingCondition::kTypeID, &Create<zNPCBTBiplaneKeepAvoidingCondition>},
    {zNPCBTBiplaneEnemyInSightsCondition::kTypeID, &Create<zNPCBTBiplaneEnemyInSightsCondition>},
    {zNPCBTBiplanePlayerAttackingCondition::kTypeID, &Create<zNPCBTBiplanePlayerAttackingCondition>},
    {zNPCBTBiplanePlayerUnderAttackCondition::kTypeID, &Create<zNPCBTBiplanePlayerUnderAttackCondition>},
    {zNPCBTBiplaneAnyNPCUnderAttackCondition::kTypeID, &Create<zNPCBTBiplaneAnyNPCUnderAttackCondition>},
    {zNPCBTBiplaneTargetIsPlaneCondition::kTypeID, &Create<zNPCBTBiplaneTargetIsPlaneCondition>},
    {zNPCBTBiplaneTargetIsStaticCondition::kTypeID, &Create<zNPCBTBiplaneTargetIsStaticCondition>},
    {zNPCBTBiplaneTargetChangedCondition::kTypeID, &Create<zNPCBTBiplaneTargetChangedCondition>},
    // The laser turret's condition.
    {zLaserTurretAIBTConditionHasDartRemain::kTypeID, &Create<zLaserTurretAIBTConditionHasDartRemain>},
}};
// Build searches this table, made from the rows at compile time, so there is nothing to register
// at startup and no initialisation order to respect.
constexpr auto kConditionTable = zBTTypeTable<ConditionCreator, kBuiltConditions.size()>(kBuiltConditions);
// Two rows with the same id stop the build, since a lookup by id could give only one of them.
static_assert(kConditionTable.size() == 68 && zBTTypeTableUnique(kConditionTable));

} // namespace

zBTCondition* zBTConditionBuilder::Build(int typeID, const Zozu::ConditionBase* asset) const {
    // The ids are unsigned 32-bit values carried in an int, so large ones arrive negative. For
    // example, -2147483647 turns back into 0x80000001, which can then match a row.
    const auto id = static_cast<uint32_t>(typeID);
    zBTCondition* condition = nullptr;
    // This id has to be caught before the lookup: its row has a null creator, so below it would
    // end up as the false condition.
    if (id == zBTConditionTrue::kTypeID) {
        condition = &gConditionTrue;
    } else {
        // Three cases end in the false condition: no row for the id, a row with a null creator (as
        // for Condition_AlwaysFalse), and a creator that returns null. Callers therefore never
        // have to tell a failed build from a condition that does not hold.
        const ConditionCreator* create = zBTTypeTableFind(kConditionTable, id);
        condition = create && *create ? (*create)() : nullptr;
        if (!condition) condition = &gConditionFalse;
    }
    // Shared conditions are bound too: they carry the latest build's client and record.
    condition->SetBTClient(client);
    // Client and record are stored before Setup runs, so that an override can already use both
    // members.
    condition->SetAsset(asset);
    condition->Setup(asset);
    return condition;
}

// The destructor of zBTCondition is protected and not virtual, so a condition cannot be deleted
// through this pointer. Whatever a condition holds has to be released in its Cleanup, or in
// Deinitialize for the NPC family. Null is accepted and ignored.
void zBTConditionBuilder::Destroy(zBTCondition* condition) const {
    if (!condition) return;
    condition->Cleanup();
    // There is no default case: a condition of a family not listed here would get its Cleanup, but
    // its block would not go back to the factory. A new family needs a case of its own.
    switch (condition->GetBTFamily()) {
    case eBT_PLAYER_FAMILY:
    case eBT_VYRN_LASER_TURRET_FAMILY:
    case eBT_NPC_BIPLANE_FAMILY:
    case eBT_NPC_JET_FAMILY: zBTFactory::Destroy(condition); break;
    case eBT_NPC_FAMILY:
        // The cast is unchecked and relies on each class that reports this family deriving from
        // zNPCBTCondition. Deinitialize works on the object, so it has to come before the block is
        // given back.
        static_cast<zNPCBTCondition*>(condition)->Deinitialize();
        zBTFactory::Destroy(condition);
        break;
    case eBT_STANDARD_FAMILY:
        // This family mixes factory-made conditions with the two static ones, and only the type id
        // tells them apart. The static ones must not reach the factory, which never handed out
        // their memory.
        if (condition->GetTypeID() != zBTConditionTrue::kTypeID && condition->GetTypeID() != zBTConditionFalse::kTypeID)
            zBTFactory::Destroy(condition);
        break;
    }
}
