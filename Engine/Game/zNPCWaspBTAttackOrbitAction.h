#pragma once
// The wasp circling above a player in legs: a random quarter circle first, then half circles in
// alternate senses, each followed by a hover; the circle widens with every other enemy engaging
// the player, and a change of the current player ends the action.

#include "Engine/Game/zDelegate.h"
#include "Engine/Game/zNPCBTMoveToAction.h"
#include "Engine/Schema/WmlTypeID.h"

class zPlayer;

class zNPCWaspBTAttackOrbitAction : public zNPCBTMoveToAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Wasp_AttackOrbit");

    zNPCWaspBTAttackOrbitAction();
    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override;
    /// Fail without a player or after the current player changed; Complete when "ORBIT" stops.
    eTaskState Update(float dt) override;
    void End() override;
    void Cleanup() override;
    /// The blackboard's observer of the current player.
    void PlayerChangedCB() { forceExit = true; }

    zDelegateP0<void> observer{};
    zNPCBTActionAnim orbitAnim; ///< the orbit animation
    zPlayer* player = nullptr;
    bool forceExit = false;
    bool orbitLeft = false;
    float orbitRadius = 0.0f;
    float goalDestOffsetAngle = 0.0f;
    float currentDestBaseAngle = 0.0f;
    float currentDestOffsetAngle = 0.0f;
    bool destAtGoalDest = false;
    float idleTimer = 0.0f;
    bool idling = false;

private:
    void InitDestination();
    void UpdateCurrentDestination(float dt);
    /// The move record as the orbit flies it: it never plans paths.
    Zozu::Action_NPC_MoveTo orbitMove{};
    bool observing = false;
};
