#pragma once
// The wasp's reactions and its chases: a hit knocks it back from the attacker, a stun drops it under
// gravity, following a player keeps it at hover height over him, and it flies straight at a floating
// object, height and all.

#include "Engine/Game/zNPCBTFloatingObjectActions.h"
#include "Engine/Game/zNPCBTFollowActions.h"
#include "Engine/Game/zNPCBTReactionActions.h"
#include "Engine/Schema/WmlTypeID.h"

/// The hit, with a push of `knockbackVel` away from the attacker the record names.
class zNPCWaspBTHitAction : public zNPCBTHitAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Wasp_Hit");
    static constexpr float kKnockbackVel = 50.0f;

    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override;

    float knockbackVel = 0.0f;
};

/// The stun, falling under gravity from a standstill.
class zNPCWaspBTStunAction : public zNPCBTStunAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Wasp_Stun");

    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override;
};

/// Follows a player at hover height above the net under him; may fail when the player changes.
class zNPCWaspBTFollowPlayerAction : public zNPCBTFollowPlayerAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Wasp_FollowPlayer");

    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override;
    /// Fail once the followed variable changed under `ExitOnPlayerChange`; else the move-to's update.
    eTaskState Update(float dt) override;
    /// Over the player at hover height; without him, where the wasp is.
    void UpdateDestination() override;
    /// The blackboard's observer of the followed variable.
    void PlayerChangedCB();

    bool forceExit = false;
};

/// The common chase of the floating object, flown in three dimensions.
class zNPCWaspBTFollowFloatingObjectAction : public zNPCBTFollowFloatingObjectAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Wasp_FollowFloatingObject");

    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override;
};
