/*
 * Moves an NPC from one random point to the next until its animation stops. UpdateDestination
 * picks a point on the steering's wall net, or one in front of the NPC when the net yields none,
 * and hands it to the inherited MoveToward. Update steers, advances the path search and the stuck
 * measure, and asks for a new point on arrival or when stuck.
 */
#include "Engine/Game/zNPCBTFlutterAction.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zIWallNet.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCSteering.h"
#include "Engine/Game/zNPCTemplate.h"
#include "Engine/Schema/NPCAsset.h"
#include "Engine/Schema/NPCChooseRecords.h"
#include "Source/Shared/ByteOrder.h"

#include <cmath>

static_assert(zNPCBTFlutterAction::kTypeID == 0xD9EFDBC9);

namespace {

constexpr float kFlutterHalfPi = 1.57079632679f;
/// Offset of the flags word in the template record, and its flier bit.
constexpr uint32_t kFlutterTemplateFlags = 64;
constexpr uint32_t kFlutterTemplateFlying = 0x1;

// Linear blend between the bounds: with lo 1 and hi 5, a random value of 0.25 gives 2.
float FlutterUniform(float lo, float hi) { return lo + (hi - lo) * xrand_GenRandFloat(); }

} // namespace

bool zNPCBTFlutterAction::TemplateFlies() const {
    const Zozu::NPCTemplate* record = npcBase && npcBase->npcTemplate ? npcBase->npcTemplate->templateRecord : nullptr;
    return record && (Shared::LoadBE<uint32_t>(record->values + kFlutterTemplateFlags) & kFlutterTemplateFlying);
}

void zNPCBTFlutterAction::Begin() {
    // A flier of its own kind steers in three dimensions; the flying flag changes nothing here.
    const bool ignoreY = TemplateFlies() ? false : moveToControl.ignoreYComponent;
    // Both ignore-height flags are saved here and written back after the base Begin, so nothing it
    // does to them lasts.
    const bool wanderIgnoreY = moveToControl.wanderData.ignoreY;
    moveToControl.ignoreYComponent = ignoreY;
    zNPCBTMoveToAction::Begin();
    moveToControl.ignoreYComponent = ignoreY;
    moveToControl.wanderData.ignoreY = wanderIgnoreY;
}

xVec3 zNPCBTFlutterAction::PointWithoutWallNet() const {
    // Up to 90 degrees to either side of the facing and 1 to 5 units away, so the point is never
    // behind the NPC.
    const float angle = FlutterUniform(-kFlutterHalfPi, kFlutterHalfPi);
    const float distance = FlutterUniform(1.0f, 5.0f);
    const zNPCEntity* body = GetNPCEntity();
    // The preset forward axis is +Z, which serves as the direction when the entity has no frame to
    // turn.
    xMat3x3 turned{{0, 0, 0}, 0, {0, 0, 0}, 0, {0, 0, 1}, 0};
    if (body && body->frame) xMat3x3RMulRotY(&turned, &body->frame->mat, angle);
    return xVec3Sum(NPCPosition(), xVec3Scaled(turned.at, distance));
}

void zNPCBTFlutterAction::UpdateDestination() {
    const auto* rec = static_cast<const Zozu::Action_NPC_Flutter*>(actionAsset);
    if (!rec || !npcBase) return;
    const zWallNet* net = npcBase->npcSteering ? npcBase->npcSteering->wallNet : nullptr;
    xVec3 point{};
    // A wall net without triangles offers nowhere to go: the NPC flutters as without one.
    if (net && zIWallNet::FindRandomPositionOnWallNetXZ(net, point)) {
        point.y += FlutterUniform(rec->MinYOffset, rec->MaxYOffset);
    } else {
        point = PointWithoutWallNet();
        // Height is measured from where the NPC was placed, not from where it is now, so repeated
        // picks cannot make it climb or sink step by step.
        const float placedY = npcBase->npcAsset ? static_cast<float>(npcBase->npcAsset->EntAsset.Pos[1]) : 0.0f;
        point.y = placedY + FlutterUniform(rec->MinYOffset, rec->MaxYOffset);
    }
    MoveToward(point);
}

eTaskState zNPCBTFlutterAction::Update(float dt) {
    if (!asset || !npcBase) return eTaskState_Fail;
    if (zNPCSteering* steering = GetNPCSteering()) steering->ApplySteering(dt);
    StepPathFinding(dt);
    StepStuckMeasure(dt);
    if (actionAnim.IsAnimationStopped(GetNPCEntity())) return eTaskState_Complete;
    if (IsArrived() || IsStuck()) UpdateDestination();
    return eTaskState_Running;
}
