#pragma once
// The wasp's attack after its circling: marking a point past the player at hover height, opening
// turned to him, the dive through him off the player layer, the strike, and the retreat to a fixed
// point away from him.

#include "Engine/Game/zNPCBTMoveToAction.h"
#include "Engine/Game/zNPCDogBTAttackStandActions.h"
#include "Engine/Schema/WmlTypeID.h"

/// Writes NPC_VAR_CURRENT_DESTINATION: `DistancePastPlayer` beyond the player on the line from the
/// wasp, at hover height there.
class zNPCWaspBTWriteAttackDestinationAction : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Wasp_Write_AttackDestination");

    uint32_t GetTypeID() const override { return kTypeID; }
    /// Fail without a player; Complete otherwise.
    eTaskState Update(float dt) override;
};

/// Opens the attack turned to the player the record names.
class zNPCWaspBTAttackBeginAction : public zNPCDogBTAttackBeginAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Wasp_AttackBegin");

    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override;
};

/// The dive: a move-to in three dimensions, off the player layer until it ends.
class zNPCWaspBTAttackRunAction : public zNPCBTMoveToAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Wasp_AttackRun");

    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override;
    /// Complete once the dive's animation has stopped, else the move-to's update.
    eTaskState Update(float dt) override;
    void End() override;
};

/// The strike, braking hard; ends when whatever animation plays stops.
class zNPCWaspBTAttackAction : public zNPCDogBTStandAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Wasp_Attack");
    static constexpr float kStrikeMaxAcc = 50.0f;

    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override;
    eTaskState Update(float dt) override;
};

/// The retreat to a point `DistanceFromPlayer` from the player, away from him, at hover height.
class zNPCWaspBTAttackEndAction : public zNPCBTMoveToAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Wasp_AttackEnd");

    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override;
    /// The retreat point stays where Begin put it.
    void UpdateDestination() override {}
};
