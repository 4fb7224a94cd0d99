#pragma once
// The dog's charge: a move to the attack destination on a layer that passes through players, ended
// by a head-on wall, a wall-net edge, arrival or a stall.

#include "Engine/Game/zNPCBTMoveToAction.h"
#include "Engine/Game/zNPCDogAttackRunCollisionListener.h"
#include "Engine/Schema/WmlTypeID.h"

class zNPCDogBTAttackRunAction : public zNPCBTMoveToAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Dog_AttackRun");
    /// The stuck multiplier reaches its maximum after 0.95 s of stall.
    static constexpr float kStuckMultiplierRate = 20.0f;

    uint32_t GetTypeID() const override { return kTypeID; }
    /// The move-to begin with "ATTACK_RUN" (no flying adjustment); then the no-player layer and the
    /// contact listener.
    void Begin() override;
    /// Complete the frame after a wall-net edge or a head-on wall; otherwise the move-to update.
    eTaskState Update(float dt) override;
    /// The move-to end; back on the NPC layer, the listener off.
    void End() override;
    void Cleanup() override;

    zNPCDogAttackRunCollisionListener collisionListener;
    bool collided = false; ///< set by the listener

private:
    void DropListener();
};
