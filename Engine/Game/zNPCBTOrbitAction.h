#pragma once
// Circles a player: steers at a point just ahead on a circle of random radius around the player and
// turns about at random intervals.

#include "Engine/Game/zNPCBTMoveToAction.h"
#include "Engine/Schema/WmlTypeID.h"

class zPlayer;

class zNPCBTOrbitAction : public zNPCBTMoveToAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Orbit");

    zNPCBTOrbitAction();
    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override;
    /// Fails when there is no player to circle.
    eTaskState Update(float dt) override;

    zNPCBTActionAnim orbitAnim; ///< "ORBIT", played beside the move animation
    zPlayer* player = nullptr;
    bool orbitLeft = false;
    float orbitTimer = 0.0f;      ///< seconds since the last reversal
    float orbitExpireTime = 0.0f; ///< seconds until the next reversal
    float orbitRadius = 0.0f;
};
