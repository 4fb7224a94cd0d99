#pragma once
// Brakes the NPC and keeps it standing until the tree moves on.

#include "Engine/Game/zNPCBTAction.h"
#include "Engine/Game/zNPCSteeringControls.h"
#include "Engine/Schema/WmlTypeID.h"

class zNPCBTStopAction : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Stop");

    zNPCBTStopAction() { stopControl.maxAcc = 10.0f; }
    uint32_t GetTypeID() const override { return kTypeID; }
    void Setup(const Zozu::ActionBase* asset) override;
    void Begin() override;
    eTaskState Update(float dt) override;
    void End() override;
    void Initialize() override { stopControl.headingCalcType = eHeadingCalcType_UsePreviousFrameHeading; }

    zNPCSteeringStopControl stopControl;
    eHeadingCalcType headingCalcType = eHeadingCalcType_UsePreviousFrameHeading;
    float acceleration = 0.0f;
};

/// The record's heading rule; one the steering does not know keeps the previous frame's heading.
eHeadingCalcType zNPCBTHeadingFromRecord(uint32_t heading);
/// Brakes by `acceleration` on each axis with the given heading rule.
void zNPCBTConfigureStop(zNPCSteeringStopControl& control, float acceleration);
