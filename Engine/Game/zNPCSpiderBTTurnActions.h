#pragma once
// The spider's small moves about the player: a push away from him that then brakes, and turning on
// the spot to face him.

#include "Engine/Game/zNPCBTAction.h"
#include "Engine/Game/zNPCBTActionAnim.h"
#include "Engine/Game/zNPCSteeringControls.h"
#include "Engine/Schema/WmlTypeID.h"

/// One horizontal push away from the player at the first update, then braking until the time is up.
class zNPCSpiderBTKnockbackAction : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Spider_Knockback");
    static constexpr float kBrakeMaxAcc = 30.0f;

    zNPCSpiderBTKnockbackAction() { stopControl.maxAcc = 10.0f; }
    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override;
    /// Fail without a player; Complete once `PushTime` has run out.
    eTaskState Update(float dt) override;
    void End() override;

    float timer = 0.0f;
    bool applied = false;
    zNPCSteeringStopControl stopControl;
};

/// Turns the spider towards the player at up to one full turn a second.
class zNPCSpiderBTFaceTargetAction : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Spider_FaceTarget");
    /// Facing within this angle (5 degrees) of the player completes the turn.
    static constexpr float kFacedAngle = 0.0872665f;

    zNPCSpiderBTFaceTargetAction();
    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override;
    /// Fail without a player; Complete once facing him.
    eTaskState Update(float dt) override;

    zNPCBTActionAnim actionAnim;
};
