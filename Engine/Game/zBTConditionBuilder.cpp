#include "Engine/Game/zBTConditionBuilder.h"

#include "Engine/Game/zBTConditionCheckConditional.h"
#include "Engine/Game/zBTConditionCheckVariable.h"
#include "Engine/Game/zBTConditionConstant.h"
#include "Engine/Game/zBTConditionDistance.h"
#include "Engine/Game/zBTConditionPlayer.h"
#include "Engine/Game/zBTFactory.h"
#include "Engine/Game/zBTTypeTable.h"
#include "Engine/Game/zNPCBTCondition.h"
#include "Engine/Game/zPlayerAIBTConditions.h"

#include <type_traits>

namespace {

using ConditionCreator = zBTCondition* (*)();

template <typename T>
zBTCondition* Create() {
    if constexpr (std::is_base_of_v<zNPCBTCondition, T>) return zNPCBTCondition::Create<T>();
    else return zBTFactory::Create<T>();
}

// Waits for Hazards and projectiles: the laser turret's condition; until it lands its leaves are false.
constexpr const char* kLaserTurretConditions[] = {"Condition_LaserTurret_HasDartRemain"};
// Waits for NPC types and behaviours: the enemy biplanes' and the NPC kinds' conditions; until they
// land their leaves are false.
constexpr const char* kNPCConditions[] = {
    "Condition_NPC_Biplane_AnyNPCUnderAttack", "Condition_NPC_Biplane_AvoidPlane", "Condition_NPC_Biplane_ChaseSpecWeap",
    "Condition_NPC_Biplane_EnemyInSights", "Condition_NPC_Biplane_EnemyPlaneVisible", "Condition_NPC_Biplane_PlayerAttacking",
    "Condition_NPC_Biplane_PlayerUnderAttack", "Condition_NPC_Biplane_TargetChanged", "Condition_NPC_Biplane_TargetIsPlane",
    "Condition_NPC_Biplane_TargetIsStatic",
    "Condition_NPC_Active", "Condition_NPC_Alive", "Condition_NPC_CheckPlayerType", "Condition_NPC_CounterFail",
    "Condition_NPC_CounterNone", "Condition_NPC_CounterSuccess", "Condition_NPC_CurrPlayerIsHuman",
    "Condition_NPC_CurrPlayerIsPlayer", "Condition_NPC_Defeated", "Condition_NPC_DistanceFromFloatingObject",
    "Condition_NPC_EnteredTrap", "Condition_NPC_ExitedTrap", "Condition_NPC_Hit", "Condition_NPC_HitCount",
    "Condition_NPC_InHearingAidRange", "Condition_NPC_IsFloatingObjectActive", "Condition_NPC_IsFloatingObjectValid",
    "Condition_NPC_IsOnGround", "Condition_NPC_IsPlayerValid", "Condition_NPC_IsToLockedPlayerSide",
    "Condition_NPC_LastLiveEnemy", "Condition_NPC_LockedPlayerIsHuman", "Condition_NPC_Moving",
    "Condition_NPC_NeedCombatCleanup", "Condition_NPC_NeedCombatTargetingCleanup", "Condition_NPC_OffScreen",
    "Condition_NPC_PlayerInAttackRange", "Condition_NPC_PlayerInVisibleRange", "Condition_NPC_PlayerIsBeingAttacked",
    "Condition_NPC_PlayerIsHuman", "Condition_NPC_PlayerIsPlayer", "Condition_NPC_PlayerIsTargetable",
    "Condition_NPC_SpecialAbilityOn", "Condition_NPC_Croc_Player_In_Attack_Range", "Condition_NPC_GenericSpawner_CanSpawn",
    "Condition_NPC_GenericSpawner_NonstopSpawn", "Condition_NPC_Snake_Boss_TargetRippleAvailable",
    "Condition_NPC_Swarm_KilledByPlayer"};

constexpr size_t kWaitingConditions = std::size(kLaserTurretConditions) + std::size(kNPCConditions);
constexpr std::array<zBTTypeRow<ConditionCreator>, 17> kBuiltConditions{{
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
}};
constexpr auto kConditionTable = zBTTypeTable<ConditionCreator, kBuiltConditions.size() + kWaitingConditions>(kBuiltConditions, kLaserTurretConditions, kNPCConditions);
static_assert(kConditionTable.size() == 66 && zBTTypeTableUnique(kConditionTable));

} // namespace

zBTCondition* zBTConditionBuilder::Build(int typeID, const Zozu::ConditionBase* asset) const {
    const auto id = static_cast<uint32_t>(typeID);
    zBTCondition* condition = nullptr;
    if (id == zBTConditionTrue::kTypeID) {
        condition = &gConditionTrue;
    } else {
        const ConditionCreator* create = zBTTypeTableFind(kConditionTable, id);
        condition = create && *create ? (*create)() : nullptr;
        if (!condition) condition = &gConditionFalse;
    }
    // Shared conditions are bound too: they carry the latest build's client and record.
    condition->SetBTClient(client);
    condition->SetAsset(asset);
    condition->Setup(asset);
    return condition;
}

void zBTConditionBuilder::Destroy(zBTCondition* condition) const {
    if (!condition) return;
    condition->Cleanup();
    switch (condition->GetBTFamily()) {
    case eBT_PLAYER_FAMILY:
    case eBT_VYRN_LASER_TURRET_FAMILY:
    case eBT_NPC_BIPLANE_FAMILY:
    case eBT_NPC_JET_FAMILY: zBTFactory::Destroy(condition); break;
    case eBT_NPC_FAMILY:
        static_cast<zNPCBTCondition*>(condition)->Deinitialize();
        zBTFactory::Destroy(condition);
        break;
    case eBT_STANDARD_FAMILY:
        if (condition->GetTypeID() != zBTConditionTrue::kTypeID && condition->GetTypeID() != zBTConditionFalse::kTypeID)
            zBTFactory::Destroy(condition);
        break;
    }
}
