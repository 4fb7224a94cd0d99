#pragma once
// The dog's reaction to a hit: a ragdoll tumble with a recovery after four seconds when its physics
// object is a ragdoll system, otherwise a timed knockback slide.

#include "Engine/Core/x/RagdollCallbackListener.h"
#include "Engine/Game/zNPCBTReactionActions.h"
#include "Engine/Schema/WmlTypeID.h"

class zNPCDogBTHitAction : public zNPCBTHitAction, public RagdollCallbackListener {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Dog_Hit");
    /// Seconds in ragdoll before the recovery starts.
    static constexpr float kRagdollTime = 4.0f;
    static constexpr float kRagdollBlend = 0.2f;

    uint32_t GetTypeID() const override { return kTypeID; }
    /// "HIT" with a stop control, then into ragdoll or waiting for the knockback.
    void Begin() override;
    eTaskState Update(float dt) override;
    /// The hit's end; a ragdoll still on is ended here and stops calling this action.
    void End() override;

    /// The proxy's collision off and the body launched backwards.
    void RagdollTransitioningOn(xEnt* ent) override;
    /// The model on the bodies, then the proxy moved to the first body.
    void RagdollPreRenderableUpdate(xEnt* ent, float& blend) override;
    /// The bodies stilled and fixed, the proxy back on the NPC layer.
    void RagdollFullyOff(xEnt* ent) override;

    bool knockbackApplied = false;
    float timer = 0.0f; ///< since Begin: until the knockback, or in ragdoll

private:
    bool InRagdollMode() const;
    /// The reverse of the dog's facing in the ground plane (+X when it faces straight up or down).
    xVec3 Backwards() const;
    float KnockbackSpeed() const;
    bool ragdoll_ = false; ///< this run tumbles as a ragdoll
};
