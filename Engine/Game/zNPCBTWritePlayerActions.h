#pragma once
// The NPC actions that write a player or a combat clean-up flag to the blackboard in one update.

#include "Engine/Game/zNPCBTAction.h"
#include "Engine/Schema/WmlTypeID.h"

/// The nearest human-controlled player becomes the locked player.
class zNPCBTWriteLockedPlayerAction : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Write_LockedPlayer");
    uint32_t GetTypeID() const override { return kTypeID; }
    eTaskState Update(float dt) override;
};

/// The nearest human-controlled player becomes the current player.
class zNPCBTWriteClosestPlayerAction : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Write_ClosestPlayer");
    uint32_t GetTypeID() const override { return kTypeID; }
    eTaskState Update(float dt) override;
};

/// Clears the current player.
class zNPCBTResetCurrentPlayerAction : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Reset_CurrentPlayer");
    uint32_t GetTypeID() const override { return kTypeID; }
    eTaskState Update(float dt) override;
};

/// Writes the record's flag to the combat clean-up variable.
class zNPCBTSetNeedCombatCleanupAction : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Set_NeedCombatCleanup");
    uint32_t GetTypeID() const override { return kTypeID; }
    eTaskState Update(float dt) override;
};

/// Writes the record's flag to the combat-targeting clean-up variable.
class zNPCBTSetNeedCombatTargetingCleanupAction : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Set_NeedCombatTargetingCleanup");
    uint32_t GetTypeID() const override { return kTypeID; }
    eTaskState Update(float dt) override;
};
