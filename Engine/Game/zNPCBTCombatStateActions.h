#pragma once
// One-step NPC actions on its life and its combat component: kill, remove, hit and damage immunity,
// and setting hit points.

#include "Engine/Game/zNPCBTAction.h"
#include "Engine/Schema/WmlTypeID.h"

class zNPCBTKillAction : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Kill");

    uint32_t GetTypeID() const override { return kTypeID; }
    /// Kills the NPC (it stays present).
    eTaskState Update(float dt) override;
};

class zNPCBTRemoveAction : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Remove");

    uint32_t GetTypeID() const override { return kTypeID; }
    /// Takes the NPC out of the level without a word.
    eTaskState Update(float dt) override;
};

class zNPCBTSetInvulnerableAction : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_SetInvulnerable");

    uint32_t GetTypeID() const override { return kTypeID; }
    /// Fails without a combat component.
    eTaskState Update(float dt) override;
};

class zNPCBTSetUndamageableAction : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_SetUndamageable");

    uint32_t GetTypeID() const override { return kTypeID; }
    /// Fails without a combat component.
    eTaskState Update(float dt) override;
};

class zNPCBTSetCurrentHitPoints : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Set_CombatCurHitPoints");

    uint32_t GetTypeID() const override { return kTypeID; }
    /// Refills or sets the hit points, raising the maximum to them; fails without a combat component.
    eTaskState Update(float dt) override;
};
