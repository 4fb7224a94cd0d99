#pragma once
// The dog's attack steps that do not stand it still: marking the charge's target past the player,
// the leap, and letting go of the player at the end.

#include "Engine/Game/zNPCBTAction.h"
#include "Engine/Game/zNPCBTJumpAction.h"
#include "Engine/Schema/WmlTypeID.h"

/// Writes NPC_VAR_CURRENT_DESTINATION: a point on the line from the dog through the player,
/// `DistancePastPlayer` beyond him, at his height.
class zNPCDogBTWriteAttackDestinationAction : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Write_AttackDestination");

    uint32_t GetTypeID() const override { return kTypeID; }
    /// Fail without a player; Complete otherwise (also when the variable is missing).
    eTaskState Update(float dt) override;
};

/// The leap of the attack: the jump with the attack's animations, faster across the ground.
class zNPCDogBTAttackJumpAction : public zNPCBTJumpAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Dog_AttackJump");
    static constexpr float kSpeedLimitXZ = 30.0f;

    uint32_t GetTypeID() const override { return kTypeID; }
    void Initialize() override;
    void Begin() override;
};

/// Releases the player's attack slot (two seconds later) when the dog holds it, tells the player the
/// enemy left and clears the current player.
class zNPCDogBTCleanupCombatAction : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_CleanupCombat");
    static constexpr float kDelayReleaseTime = 2.0f;
    static constexpr unsigned int kEventCombatEnemyExit = 0x825BBF6A;
    static constexpr unsigned int kEventCombatTargetingEnemyExit = 0xBACE84F5;

    uint32_t GetTypeID() const override { return kTypeID; }
    eTaskState Update(float dt) override;
};
