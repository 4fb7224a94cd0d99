#pragma once
// The NPC hurting players: every touch of its body's proxy by a player's, or every player within a
// radius at most once each 0.2 s.

#include "Engine/Game/zNPCBTAction.h"
#include "Engine/Game/zNPCCollisionListener.h"
#include "Engine/Schema/WmlTypeID.h"

class xBase;
class zNPCBTDamagePlayerOnContactAction;

/// Hands each player proxy the NPC's proxy touches to the owning action.
class PlayerCollisionListener : public zNPCCollisionListener {
public:
    void characterInteractionCallback(PhysicsKit::PhysicsCharacterProxy* proxy, PhysicsKit::PhysicsCharacterProxy* other,
                                      const PhysicsKit::CdPoint& point) override;

    zNPCBTDamagePlayerOnContactAction* parentAction = nullptr;
};

class zNPCBTDamagePlayerOnContactAction : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_DamagePlayerOnContact");

    uint32_t GetTypeID() const override { return kTypeID; }
    /// Starts listening to the NPC body's contacts (nothing without a body).
    void Begin() override;
    eTaskState Update(float) override { return eTaskState_Running; }
    /// Stops listening and frees the listener.
    void Cleanup() override;
    /// Sends the damage-player event from the NPC's entity to `player`.
    virtual void InflictPlayerDamage(xBase* player);

    PlayerCollisionListener* collisionListener = nullptr;
};

class zNPCBTDamagePlayerInRangeAction : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_DamagePlayerInRange");
    static constexpr int kPlayerSlots = 4;
    /// Seconds a damaged player is spared by this action.
    static constexpr float kDamageCooldown = 0.2f;

    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override;
    /// Damages the players in range of the NPC's body (or of each child's); completes after one
    /// update when the record asks for it.
    eTaskState Update(float dt) override;
    /// Damages each player in range of `entity` that is not cooling down; true when any was damaged.
    bool CheckNPCEntityAgainstPlayers(zNPCEntity* entity);

    float damageTimers[kPlayerSlots] = {};
};
