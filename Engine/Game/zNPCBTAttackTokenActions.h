#pragma once
// Taking and giving back a player's attack token (one attacker per player at a time).

#include "Engine/Game/zNPCBTAction.h"
#include "Engine/Schema/WmlTypeID.h"

class zPlayer;

class zNPCBTRequestAttackAction : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_RequestAttack");

    uint32_t GetTypeID() const override { return kTypeID; }
    /// Completes when the token is granted; fails when the NPC waits, is refused or has no player.
    eTaskState Update(float dt) override;
};

class zNPCBTReleaseAttackAction : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_ReleaseAttack");

    uint32_t GetTypeID() const override { return kTypeID; }
    /// Gives a held token back, at once or after the record's delay; fails only without a player.
    eTaskState Update(float dt) override;
};

/// The player in `variable` when it is not 0 and holds one, else the one in NPC_VAR_CURRENT_PLAYER.
zPlayer* zNPCBTAttackPlayer(const zNPCBTAction& action, uint32_t variable);
