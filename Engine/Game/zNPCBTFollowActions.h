#pragma once
// Move-to actions that choose their own destination: after a player, after a projectile, and away
// from a player or along a flee direction.

#include "Engine/Game/zDelegate.h"
#include "Engine/Game/zNPCBTMoveToAction.h"
#include "Engine/Schema/WmlTypeID.h"

class zPlayer;
class zProjectile;

class zNPCBTFollowPlayerAction : public zNPCBTMoveToAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_FollowPlayer");

    uint32_t GetTypeID() const override { return kTypeID; }
    /// Takes the player from the record's variable and follows every later write to it.
    void Begin() override;
    void End() override;
    void Cleanup() override;
    /// Steers at the player's position; without a player the destination stays.
    void UpdateDestination() override;

    /// The player to follow: the variable's, else the human-controlled one nearest in the ground plane.
    zPlayer* GetPlayer() const;
    /// Observer of the player variable: takes its current value (kept when the variable is missing).
    void UpdatePlayer();

    zDelegateP0<void> observer{};
    uint32_t playerVariable = 0;
    zPlayer* player = nullptr;

private:
    void Unobserve();
};

class zNPCBTFollowProjectileAction : public zNPCBTMoveToAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_FollowProjectile");

    uint32_t GetTypeID() const override { return kTypeID; }
    /// Finds the projectile named by NPC_VAR_CURRENT_PROJECTILE_ID, then starts as a move-to.
    void Begin() override;
    /// Fails once the id is missing or its projectile no longer exists.
    eTaskState Update(float dt) override;
    /// Steers at the projectile (at the origin without one).
    void UpdateDestination() override;

    zProjectile* projectile = nullptr;

private:
    /// The live projectile of the id variable; null when the variable or the projectile is missing.
    zProjectile* FindProjectile() const;
};

class zNPCBTFleeAction : public zNPCBTMoveToAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Flee");
    /// How far ahead of the NPC a flee direction or a player's opposite puts the flee point.
    static constexpr float kFleeDistance = 20.0f;

    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override;
    /// Fails when there is nothing to flee from: no flee point or direction asked for and no player.
    eTaskState Update(float dt) override;
    /// Steers at the flee point.
    void UpdateDestination() override;

    zPlayer* player = nullptr;

private:
    /// The player to run from, chosen once per run: the nearest human-controlled one when none was given.
    zPlayer* FleeFrom();
};
