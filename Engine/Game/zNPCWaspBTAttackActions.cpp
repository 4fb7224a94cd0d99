/*
 * Takes the wasp through an attack as separate behaviour-tree tasks, each with its own Begin and
 * Update. The opening and the strike stand on the dog's standing tasks, while the dive and the
 * retreat are move-to tasks that set up moveToControl and hand it to the steering. The first task
 * has no Begin of its own: it computes a point and leaves it in NPC_VAR_CURRENT_DESTINATION on the
 * blackboard. Apart from that variable the tasks here pass nothing to each other directly.
 */
#include "Engine/Game/zNPCWaspBTAttackActions.h"

#include "Engine/Core/x/xString.h"
#include "Engine/Game/zBTClient.h"
#include "Engine/Game/zNPCBTConditionSupport.h"
#include "Engine/Game/zNPCBTMotionSupport.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCSteering.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zNPCWaspBTSupport.h"
#include "Engine/Schema/NPCActions.h"

#include <cmath>

// Pins the ids computed from the type names in the header, so a changed name stops the build
// rather than silently yielding another id.
static_assert(zNPCWaspBTWriteAttackDestinationAction::kTypeID == 0xE90012E9 && zNPCWaspBTAttackBeginAction::kTypeID == 0x8FF42410 &&
              zNPCWaspBTAttackRunAction::kTypeID == 0x8C9B9AB6 && zNPCWaspBTAttackAction::kTypeID == 0x900F7605 &&
              zNPCWaspBTAttackEndAction::kTypeID == 0x8C982FA2);

eTaskState zNPCWaspBTWriteAttackDestinationAction::Update(float) {
    const auto* rec = reinterpret_cast<const Zozu::Action_NPC_Write_AttackDestination*>(actionAsset);
    if (!rec || !npcBase || !btClient) return eTaskState_Fail;
    const zPlayer* target = zNPCWaspRecordPlayer(*this, rec->PlayerVariable);
    if (!target) return eTaskState_Fail;
    const xVec3 wasp = zNPCDogPosition(npcBase), at = zNPCBTPlayerPosition(target);
    const float dx = at.x - wasp.x, dz = at.z - wasp.z;
    // Measured from the wasp in the ground plane: a player 3 across and 4 along is 5 away, so a
    // DistancePastPlayer of 2 gives a reach of 7.
    const float reach = std::sqrt(dx * dx + dz * dz) + rec->DistancePastPlayer;
    const xVec3 d = zNPCDogFlatDirection(wasp, at, {0.0f, 0.0f, 1.0f});
    xVec3 point{wasp.x + d.x * reach, 0.0f, wasp.z + d.z * reach};
    // Asked last because it needs the final x and z: the height is that of the net under the far
    // point, not under the player.
    point.y = zNPCWaspHoverHeight(*this, point);
    btClient->blackboard.Write<xVec3>(NPC_VAR_CURRENT_DESTINATION, point);
    return eTaskState_Complete;
}

void zNPCWaspBTAttackBeginAction::Begin() {
    const auto* rec = reinterpret_cast<const Zozu::Action_NPC_Wasp_AttackBegin*>(actionAsset);
    // A missing record passes variable 0, which makes the lookup fall back to the current player.
    player = zNPCWaspRecordPlayer(*this, rec ? static_cast<uint32_t>(rec->PlayerVariable) : 0u);
    BeginStanding("ATTACK_BEGIN");
}

void zNPCWaspBTAttackRunAction::Begin() {
    if (!PrepareMove("ATTACK_RUN")) return;
    UpdateDestination();
    // Height counts in the dive; for a flying NPC the wander data has its own switch, which has to
    // be cleared as well.
    moveToControl.ignoreYComponent = false;
    if (npcBase->flying) moveToControl.wanderData.ignoreY = false;
    zNPCEntity* body = GetNPCEntity();
    actionAnim.Start(body);
    if (zNPCSteering* steering = GetNPCSteering()) steering->SetControl(&moveToControl);
    // Undone in End, so any change to how the dive finishes must still pass through End.
    if (body) body->SetPhantomLayer(eNPCNoPlayerLayer);
}

eTaskState zNPCWaspBTAttackRunAction::Update(float dt) {
    // Tested before the move-to's update, so the dive completes with its animation even when the
    // destination has not been reached.
    if (asset && npcBase && actionAnim.IsAnimationStopped(GetNPCEntity())) return eTaskState_Complete;
    return zNPCBTMoveToAction::Update(dt);
}

void zNPCWaspBTAttackRunAction::End() {
    zNPCBTMoveToAction::End();
    if (zNPCEntity* body = npcBase ? GetNPCEntity() : nullptr) body->SetPhantomLayer(eNPCLayer);
}

void zNPCWaspBTAttackAction::Begin() {
    stopControl.headingCalcType = eHeadingCalcType_UsePreviousFrameHeading;
    // The limit is given once per axis and isSphere is 0, so the vertical axis has its own 50 as
    // well.
    stopControl.maxAcc = kStrikeMaxAcc;
    stopControl.accLimiter.limitV = {kStrikeMaxAcc, kStrikeMaxAcc, kStrikeMaxAcc};
    stopControl.accLimiter.isSphere = 0;
    BeginStanding("ATTACK");
}

eTaskState zNPCWaspBTAttackAction::Update(float dt) {
    // Steering comes before the animation test, so the braking also acts on the frame that
    // completes the strike.
    Steer(dt);
    // Whatever state plays: a strike cut short by another animation ends with it.
    const zNPCBTActionAnim anyState{};
    return anyState.IsAnimationStopped(npcBase ? GetNPCEntity() : nullptr) ? eTaskState_Complete : eTaskState_Running;
}

void zNPCWaspBTAttackEndAction::Begin() {
    const auto* rec = reinterpret_cast<const Zozu::Action_NPC_Wasp_AttackEnd*>(actionAsset);
    if (!PrepareMove("ATTACK_END")) return;
    zNPCBTSetActionAnim(actionAnim, "ATTACK_END", xStrHash("ATTACK_END"));
    actionAnim.blendTime = 0.2f;
    actionAnim.animStartTime = 0.0f;
    moveToControl.ignoreYComponent = false;
    endWhenArrived = true;
    const xVec3 wasp = NPCPosition();
    // Without a player the wasp keeps its x and z, and just its height is taken anew.
    xVec3 point = wasp;
    if (const zPlayer* target = zNPCWaspRecordPlayer(*this, rec->PlayerVariable)) {
        const xVec3 at = zNPCBTPlayerPosition(target);
        // Runs from the player to the wasp, so the point lies on the wasp's side. With the player
        // at x = 0, the wasp at x = 3 and a distance of 8, the point is x = 8; a wasp at x = 12
        // would come back in to 8.
        const xVec3 d = zNPCDogFlatDirection(at, wasp, {1.0f, 0.0f, 0.0f});
        const float distance = rec->DistanceFromPlayer;
        point = {at.x + d.x * distance, at.y + d.y * distance, at.z + d.z * distance};
    }
    point.y = zNPCWaspHoverHeight(*this, point);
    MoveToward(point);
    actionAnim.Start(GetNPCEntity());
    if (zNPCSteering* steering = GetNPCSteering()) steering->SetControl(&moveToControl);
}
