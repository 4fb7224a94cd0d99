#pragma once
// The enemy planes' conditions (behaviour family 4): what the primary player is doing to the plane,
// whether the plane sees its enemy, and what its current target is.

#include "Engine/Game/zDelegate.h"
#include "Engine/Game/zNPCBTCondition.h"
#include "Engine/Schema/WmlTypeID.h"

class xBase;
class zNPCBiplane;

/// Base of the enemy planes' conditions; `npcBase` is the plane.
class zNPCBTBiplaneBaseCondition : public zNPCBTCondition {
public:
    BT_FAMILY GetBTFamily() const override { return eBT_NPC_BIPLANE_FAMILY; }

protected:
    ~zNPCBTBiplaneBaseCondition() = default;
    /// The bound plane; null until the builder binds one.
    zNPCBiplane* Plane() const;
};

/// Declares a condition class of the family with its type name and test.
#define ZNPC_BIPLANE_CONDITION(Class, TypeName)                                                                                  \
    class Class final : public zNPCBTBiplaneBaseCondition {                                                                      \
    public:                                                                                                                      \
        static constexpr uint32_t kTypeID = Zozu::WmlTypeID(TypeName);                                                           \
        uint32_t GetTypeID() const override { return kTypeID; }                                                                  \
        bool Evaluate() const override;                                                                                          \
    }

/// The primary player fired a special weapon within its range, in front of the plane.
ZNPC_BIPLANE_CONDITION(zNPCBTBiplaneChaseSpecWeapCondition, "Condition_NPC_Biplane_ChaseSpecWeap");
/// The plane is too close to the primary player, or ahead of it.
ZNPC_BIPLANE_CONDITION(zNPCBTBiplaneAvoidPlaneCondition, "Condition_NPC_Biplane_AvoidPlane");
/// The plane sees the primary player.
ZNPC_BIPLANE_CONDITION(zNPCBTBiplaneEnemyPlaneVisibleCondition, "Condition_NPC_Biplane_EnemyPlaneVisible");
/// Never true.
ZNPC_BIPLANE_CONDITION(zNPCBTBiplaneHouseVisibleCondition, "Condition_NPC_Biplane_HouseVisible");
/// Never true.
ZNPC_BIPLANE_CONDITION(zNPCBTBiplaneKeepAvoidingCondition, "Condition_NPC_Biplane_KeepAvoiding");
/// The selected target lies within the plane's gun cone.
ZNPC_BIPLANE_CONDITION(zNPCBTBiplaneEnemyInSightsCondition, "Condition_NPC_Biplane_EnemyInSights");
/// The primary player fires at this plane from close behind while no plane is under attack.
ZNPC_BIPLANE_CONDITION(zNPCBTBiplanePlayerAttackingCondition, "Condition_NPC_Biplane_PlayerAttacking");
/// Never true.
ZNPC_BIPLANE_CONDITION(zNPCBTBiplanePlayerUnderAttackCondition, "Condition_NPC_Biplane_PlayerUnderAttack");
/// Some active plane is flagged under attack.
ZNPC_BIPLANE_CONDITION(zNPCBTBiplaneAnyNPCUnderAttackCondition, "Condition_NPC_Biplane_AnyNPCUnderAttack");
/// The current target is an NPC plane or a player.
ZNPC_BIPLANE_CONDITION(zNPCBTBiplaneTargetIsPlaneCondition, "Condition_NPC_Biplane_TargetIsPlane");
/// The current target is a platform.
ZNPC_BIPLANE_CONDITION(zNPCBTBiplaneTargetIsStaticCondition, "Condition_NPC_Biplane_TargetIsStatic");

#undef ZNPC_BIPLANE_CONDITION

/// Whether the current target differs from the one it held at Setup: a write of another object makes
/// it true, writing the first one back makes it false again.
class zNPCBTBiplaneTargetChangedCondition final : public zNPCBTBiplaneBaseCondition {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_NPC_Biplane_TargetChanged");

    uint32_t GetTypeID() const override { return kTypeID; }
    /// Takes the current target and watches the variable's writes.
    void Setup(const Zozu::ConditionBase* record) override;
    bool Evaluate() const override { return newTarget != originalTarget; }
    void Cleanup() override;
    /// Called on every write of the target variable.
    void ReadNewTarget();

    xBase* originalTarget = nullptr;
    xBase* newTarget = nullptr;
    zDelegateP0<void> observer{};
    bool observing = false; ///< the observer is registered
};
