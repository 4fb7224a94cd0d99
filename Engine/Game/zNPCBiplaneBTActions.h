#pragma once
// The enemy planes' actions that do not fly to a destination: the half-loop escape from a special
// weapon, the under-attack flag, the choice of the nearest visible enemy, and the special move.

#include "Engine/Game/zNPCBiplaneBTAction.h"
#include "Engine/Game/zNPCBiplaneSpecialControl.h"

/// Climbs away from a balloon, dives away from anything else, and ends facing away from the player.
class zNPCBiplaneBTChaseSpecialWeaponAction final : public zNPCBiplaneBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Biplane_ChaseSpecialWeapon");

    uint32_t GetTypeID() const override { return kTypeID; }
    void Setup(const Zozu::ActionBase* record) override;
    /// Aims the manoeuvre by the primary player; without one there is nothing to escape.
    void Begin() override;
    /// Steers; complete once the manoeuvre is over. Fails when it never started.
    eTaskState Update(float dt) override;
    void End() override;
    void Cleanup() override;

    xVec2 finalDir{0.0f, 0.0f};
    zNPCBiplaneSpecialControl specialControl;
    bool chaseUp = false;
    bool started = false; ///< Begin made the control current
};

/// Writes the record's value to the plane's under-attack flag.
class zNPCBiplaneBTSetAttackedAction final : public zNPCBiplaneBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Biplane_SetAttacked");

    uint32_t GetTypeID() const override { return kTypeID; }
    void Setup(const Zozu::ActionBase* record) override;
    eTaskState Update(float dt) override;

    bool newValue = false;
};

/// Makes the nearest visible enemy within 1000 units the current target; running until there is one.
class zNPCBiplaneBTSelectTargetAction final : public zNPCBiplaneBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Biplane_SelectTarget");
    static constexpr float kSearchRadius = 1000.0f;

    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override {}
    eTaskState Update(float dt) override;
};

/// Does nothing but show the plane busy with something else.
class zNPCBiplaneBTSpecialMoveAction final : public zNPCBiplaneBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Biplane_SpecialMove");

    uint32_t GetTypeID() const override { return kTypeID; }
    eTaskState Update(float) override { return eTaskState_Complete; }
};
