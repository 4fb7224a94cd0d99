/*
 * Brakes the NPC and plays one animation while its heading comes from an event stored on the
 * blackboard. Setup copies the record's fields, Begin turns the event into a heading mode and
 * starts the animation, and Update applies steering until that animation stops. The steering is
 * given the address of the stopControl member in Begin, and End takes the same address back.
 * Problems found in Begin are kept in the valid flag, because Update is what can report a failure.
 */
#include "Engine/Game/zNPCBTFaceFromEventAction.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Game/zBlackboard.h"
#include "Engine/Game/zNPCBTChooseSupport.h"
#include "Engine/Game/zNPCBTMotionSupport.h"
#include "Engine/Game/zNPCBTStopAction.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCSteering.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/NPCChooseRecords.h"

static_assert(zNPCBTFaceFromEventAction::kTypeID == 0xA5B7D8C8);

zNPCBTFaceFromEventAction::zNPCBTFaceFromEventAction() {
    actionAnim.blendTime = 0.2f;
    actionAnim.enabled = true;
    stopControl.maxAcc = 10.0f;
}

void zNPCBTFaceFromEventAction::Setup(const Zozu::ActionBase* asset) {
    const auto* rec = static_cast<const Zozu::Action_NPC_FaceFromEvent*>(asset);
    if (!rec) return;
    animID = rec->Animation;
    acceleration = rec->Acceleration;
    eventVarID = rec->FaceEventVar;
}

void zNPCBTFaceFromEventAction::Begin() {
    valid = true;
    zNPCBTConfigureStop(stopControl, acceleration);
    if (zNPCSteering* steering = GetNPCSteering()) steering->SetControl(&stopControl);

    zVariableEventData event;
    const zBlackboard* bb = zNPCBTBlackboard(*this);
    if (eventVarID != 0 && bb && bb->Read<zVariableEventData>(eventVarID, event)) {
        if (event.eventID == kEventFaceNothing) {
            stopControl.headingCalcType = eHeadingCalcType_UsePreviousFrameHeading;
        } else if (event.eventID == kEventFaceTarget) {
            stopControl.headingCalcType = eHeadingCalcType_UseCustomPos;
            // The event's data starts with a big-endian 64-bit object id; an event without data
            // counts as an object that was not found.
            xBase* object = event.dataPointer ? zSceneFindObject(reinterpret_cast<const BE<uint64_t>*>(event.eventDataBuffer)->Get()) : nullptr;
            xEnt* entity = object && (object->baseFlags & kBaseIsEntity) ? static_cast<xEnt*>(object) : nullptr;
            if (entity && entity->frame) {
                // Points at the position inside the entity's own matrix instead of a copy, so the
                // heading follows an entity that moves.
                target.pDest = &entity->frame->mat.pos;
                stopControl.customHeading.pDest = target.pDest;
            } else {
                valid = false;
            }
        }
    }
    if (!zNPCBTHasUsableAnimState(GetNPCEntity(), animID)) valid = false;
    zNPCBTSetActionAnim(actionAnim, "UNKNOWN", animID);
    actionAnim.Start(GetNPCEntity());
}

eTaskState zNPCBTFaceFromEventAction::Update(float dt) {
    // Steering runs before the validity test, so the frame that reports failure still brakes.
    if (zNPCSteering* steering = GetNPCSteering()) steering->ApplySteering(dt);
    if (!valid) return eTaskState_Fail;
    return actionAnim.IsAnimationStopped(GetNPCEntity()) ? eTaskState_Complete : eTaskState_Running;
}

void zNPCBTFaceFromEventAction::End() {
    if (zNPCSteering* steering = GetNPCSteering()) steering->RemoveControl(&stopControl);
}
