#pragma once
// The dog circling the player while it waits for its turn to attack: it steers at a point that leads
// it round the player, switching sides every five to ten seconds.

#include "Engine/Game/zNPCBTMoveToAction.h"
#include "Engine/Schema/WmlTypeID.h"

class zPlayer;

class zNPCDogBTAttackPrepareAction : public zNPCBTMoveToAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Dog_AttackPrepare");

    uint32_t GetTypeID() const override { return kTypeID; }
    /// The move-to begin, then the side (the player's side of the dog), radius and first period.
    void Begin() override;
    /// Circles the player; Complete when the orbit animation stops, Fail without a player.
    eTaskState Update(float dt) override;

    zNPCBTActionAnim orbitAnim; ///< the orbit animation, apart from the move animation
    zPlayer* player = nullptr;
    bool orbitLeft = false;
    float orbitTimer = 0.0f;
    float orbitExpireTime = 0.0f;
    float orbitRadius = 0.0f;

private:
    void PlayOrbitAnim();
};
