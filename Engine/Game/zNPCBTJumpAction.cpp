/*
 * Runs a jump as a small state machine: an optional take-off clip, the time in the air, then the
 * landing. Initialize has to supply the animation names before Begin hashes them. Begin finds out
 * which clips the NPC can play, fills the jump control from the record and hands its address to
 * the steering. Update moves jumpState on by at most one step per call and applies the steering,
 * and End takes the control out again.
 */
#include "Engine/Game/zNPCBTJumpAction.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xMovePoint.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zBlackboard.h"
#include "Engine/Game/zNPCBTChooseSupport.h"
#include "Engine/Game/zNPCBTMotionSupport.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCSteering.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Schema/NPCChooseRecords.h"

static_assert(zNPCBTJumpAction::kTypeID == 0x959D267D);

// Baseline for an arc set by its apex height; Begin overrides these values from the record and
// clears useHeight when the record gives a horizontal launch speed instead.
void zNPCBTJumpControlDefaults(zNPCSteeringJumpControl& control) {
    control.maxAcc = 16.0f;
    control.accLimiter.limitV = {16.0f, 16.0f, 16.0f};
    control.accLimiter.isSphere = 1;
    control.apexHeight = 2.0f;
    control.launchVelXZ = 5.0f;
    control.maxLaunchVelY = 10.0f;
    control.useHeight = true;
}

zNPCBTJumpAction::zNPCBTJumpAction() {
    zNPCBTJumpControlDefaults(jumpControl);
    actionAnim.blendTime = 0.2f;
    actionAnim.enabled = true;
}

void zNPCBTJumpAction::Initialize() {
    jumpControl.headingCalcType = eHeadingCalcType_UseVel;
    jumpAnimName = "JUMP";
    jumpStartAnimName = "JUMP_START";
    jumpEndAnimName = "JUMP_END";
}

void zNPCBTJumpAction::PlayAnim(const char* name) {
    zNPCBTSetActionAnim(actionAnim, name, xStrHash(name));
    actionAnim.Start(GetNPCEntity());
}

void zNPCBTJumpAction::Begin() {
    zNPCEntity* entity = GetNPCEntity();
    useJumpStartAnim = zNPCBTHasUsableAnimState(entity, xStrHash(jumpStartAnimName));
    useJumpEndAnim = zNPCBTHasUsableAnimState(entity, xStrHash(jumpEndAnimName));
    PlayAnim(useJumpStartAnim ? jumpStartAnimName : jumpAnimName);

    // Cleared on each Begin, so a goal or a failure from an earlier run cannot leak into a jump
    // whose record does not check for a destination.
    destinationMissing = false;
    jumpControl.destination.pDest = nullptr;
    if (const auto* rec = static_cast<const Zozu::Action_NPC_Jump*>(actionAsset)) {
        if (rec->UseLaunchVelXZ) {
            jumpControl.launchVelXZ = rec->VelocityXZ;
            jumpControl.useHeight = false;
        } else {
            jumpControl.apexHeight = rec->Height;
            jumpControl.useHeight = true;
        }
        jumpControl.maxLaunchVelY = rec->MaxVelocityY;
        if (rec->CheckDestination) {
            const zBlackboard* bb = zNPCBTBlackboard(*this);
            const uint32_t variable = rec->DestinationVariable;
            zVariableEventData event;
            // Only a jump event that carries parameters counts here; with another event, or none,
            // the goal comes from the NPC's current destination variable.
            const bool fromEvent = bb && variable != 0 && bb->Read<zVariableEventData>(variable, event) &&
                                   event.eventID == kEventJump && event.dataPointer;
            if (fromEvent) {
                // The event must name a move point; anything else leaves the jump without a goal.
                const xMovePoint* point = zNPCBTEventMovePoint(*bb, variable, kEventJump);
                if (point) jumpControl.destination.dest = point->pos;
                destinationMissing = !point;
            } else if (bb) {
                bb->Read<xVec3>(NPC_VAR_CURRENT_DESTINATION, jumpControl.destination.dest);
            }
            if (!destinationMissing) jumpControl.destination.pDest = &jumpControl.destination.dest;
        }
    }
    if (zNPCSteering* steering = GetNPCSteering()) steering->SetControl(&jumpControl);
    jumpState = 0;
}

eTaskState zNPCBTJumpAction::Update(float dt) {
    if (destinationMissing) return eTaskState_Fail;
    zNPCEntity* entity = GetNPCEntity();
    switch (jumpState) {
    case 0:
        // A break leaves only the switch, so steering is still applied below while the take-off
        // clip plays. Without that clip Begin has already started the jump animation, and this
        // state lasts one update.
        if (useJumpStartAnim && !actionAnim.IsAnimationStopped(entity)) break;
        if (useJumpStartAnim) PlayAnim(jumpAnimName);
        jumpState = 1;
        break;
    case 1:
        if (entity && entity->floorCollision) {
            if (useJumpEndAnim) PlayAnim(jumpEndAnimName);
            jumpState = 2;
        }
        break;
    default:
        // The velocities are zeroed on each update after touchdown. Without a landing clip the
        // action completes here on its first landed update, before steering is applied again.
        if (entity && entity->frame) entity->frame->oldvel = entity->frame->dvel = entity->frame->vel = xVec3{0, 0, 0};
        if (!useJumpEndAnim || actionAnim.IsAnimationStopped(entity)) return eTaskState_Complete;
        break;
    }
    if (zNPCSteering* steering = GetNPCSteering()) steering->ApplySteering(dt);
    return eTaskState_Running;
}

void zNPCBTJumpAction::End() {
    if (zNPCSteering* steering = GetNPCSteering()) steering->RemoveControl(&jumpControl);
}
