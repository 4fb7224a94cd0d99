/*
 * Hands a stop control to the steering in Begin, applies the steering on each Update and takes the
 * control away in End. Setup has to run before Begin, which copies the stored acceleration and
 * heading rule into the control. Update never completes, so something else must end the action.
 */
#include "Engine/Game/zNPCBTStopAction.h"

#include "Engine/Game/zNPCSteering.h"
#include "Engine/Schema/NPCChooseRecords.h"

static_assert(zNPCBTStopAction::kTypeID == 0x96D19EED);

eHeadingCalcType zNPCBTHeadingFromRecord(uint32_t heading) {
    return heading <= eHeadingCalcType_UseCustomCalculation ? static_cast<eHeadingCalcType>(heading) : eHeadingCalcType_UsePreviousFrameHeading;
}

void zNPCBTConfigureStop(zNPCSteeringStopControl& control, float acceleration) {
    control.maxAcc = acceleration;
    control.accLimiter.limitV = {acceleration, acceleration, acceleration};
    control.accLimiter.isSphere = 0;
}

void zNPCBTStopAction::Setup(const Zozu::ActionBase* asset) {
    const auto* rec = static_cast<const Zozu::Action_NPC_Stop*>(asset);
    // Without a record the earlier values stay, at first an acceleration of 0 and the previous
    // frame's heading.
    if (!rec) return;
    acceleration = rec->Acceleration;
    headingCalcType = zNPCBTHeadingFromRecord(rec->Heading);
}

void zNPCBTStopAction::Begin() {
    zNPCBTConfigureStop(stopControl, acceleration);
    stopControl.headingCalcType = headingCalcType;
    if (zNPCSteering* steering = GetNPCSteering()) steering->SetControl(&stopControl);
}

eTaskState zNPCBTStopAction::Update(float dt) {
    if (zNPCSteering* steering = GetNPCSteering()) steering->ApplySteering(dt);
    return eTaskState_Running;
}

void zNPCBTStopAction::End() {
    // The steering was given the address of a member of this action, so the control must be
    // removed before the action goes away.
    if (zNPCSteering* steering = GetNPCSteering()) steering->RemoveControl(&stopControl);
}
