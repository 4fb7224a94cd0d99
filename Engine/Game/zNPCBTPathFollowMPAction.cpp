/*
 * Wanders an NPC along a graph of move points, one random child after another. `Begin` asks
 * `FindStart` for the first point, lays the first leg from `prevMP` to `currMP` and hands the path
 * to the steering control; `Update` moves both points on when a reached point has a child, steers
 * and tests for a stall. `End` stores `prevMP` in the same blackboard variable `FindStart` reads,
 * so a later run can resume there. The control and the path hold pointers to members of the
 * action, so it must stay in place while the control is installed.
 */
#include "Engine/Game/zNPCBTPathFollowMPAction.h"

#include "Engine/Core/x/xMovePoint.h"
#include "Engine/Game/zBTClient.h"
#include "Engine/Game/zNPCBTChooseSupport.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCSteering.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zVariable.h"

namespace {

constexpr float kPathFollowHalfWidth = 0.5f;
constexpr float kPathFollowArriveTol2 = 0.001f;
constexpr float kPathFollowWanderFOV = 1.0f;

void PathFollowSetHalfWidth(zSteeringPath& path, float halfWidth) {
    path.halfWidth = halfWidth;
    path.halfWidthSqr = halfWidth * halfWidth;
}

} // namespace

zNPCBTPathFollowMPAction::zNPCBTPathFollowMPAction() {
    actionAnim.blendTime = 0.2f;
    actionAnim.enabled = true;
    PathFollowSetHalfWidth(path, kPathFollowHalfWidth);
    PathFollowSetHalfWidth(path.linePath, kPathFollowHalfWidth);
    PathFollowSetHalfWidth(path.splinePath, kPathFollowHalfWidth);
    path.arriveTol2 = kPathFollowArriveTol2;
}

bool zNPCBTPathFollowMPAction::FindStart(xMovePoint*& start, Zozu::eNPCMoveType& moveType) const {
    const auto* record = reinterpret_cast<const Zozu::Action_NPC_PathFollowMP*>(actionAsset);
    start = nullptr;
    zBlackboard* blackboard = btClient ? &btClient->blackboard : nullptr;
    zVariableEventData request;
    const uint32_t variable = record->MovementVariable;
    // A request counts only with the follow-path id and a data pointer. Once it counts there is no
    // fall-back: an unknown uid returns false, although `moveType` has already been replaced.
    if (blackboard && variable && blackboard->Read(variable, request) && request.eventID == kNPCEventFollowPath && request.dataPointer) {
        const auto* params = reinterpret_cast<const Zozu::EventActionFollowPath*>(request.dataPointer);
        moveType = static_cast<Zozu::eNPCMoveType>(static_cast<uint32_t>(params->moveType));
        // The request names its start by uid: only a move point can start a path.
        start = zNPCBTFindMovePoint(params->paramWidgetAssetID);
        return start != nullptr;
    }
    if (blackboard) blackboard->Read(NPC_VAR_TARGET_MP, start);
    // This may still be null, which is why `Begin` tests both the result and the pointer.
    if (!start) start = npcBase->npcMovePoint;
    return true;
}

void zNPCBTPathFollowMPAction::Begin() {
    const auto* record = reinterpret_cast<const Zozu::Action_NPC_PathFollowMP*>(actionAsset);
    path.prevMP = path.currMP = nullptr;
    if (!record || !npcBase) return; // without its record the path stays ended: Update fails it
    const Zozu::NPC_Action_MovementData& movement = record->MovementData;
    const float tolerance = movement.ArriveTolerance;
    // Squared to compare with squared distances without a root: a tolerance of 0.5 becomes 0.25.
    arriveTol2 = tolerance * tolerance;
    auto moveType = static_cast<Zozu::eNPCMoveType>(static_cast<uint32_t>(movement.MoveType));

    xMovePoint* start = nullptr;
    path.prevMP = nullptr;
    path.currMP = nullptr;
    if (FindStart(start, moveType) && start) {
        path.currMP = start;
        xMovePoint* child = nullptr;
        start->GetRandomChildren(&child, nullptr, nullptr);
        if (child) {
            path.prevMP = start;
            path.currMP = child;
            path.StartLeg();
        } else {
            // No leg: the steering holds on to the start point itself.
            path.linePath.line.origin = start->pos;
            // A zero direction and an empty parameter range shrink the line to its origin.
            path.linePath.line.dir = {0.0f, 0.0f, 0.0f};
            path.linePath.line.min_t = 0.0f;
            path.linePath.line.max_t = 0.0f;
            path.currPath = &path.linePath;
        }
    }
    // The record gives the full width: 3 becomes 1.5 to each side.
    PathFollowSetHalfWidth(path, 0.5f * record->PathWidth);
    followControl.path = &path;
    path.arriveTol2 = arriveTol2;

    followControl.wanderData.enabled = true;
    followControl.wanderData.wanderFOV = kPathFollowWanderFOV;
    if (npcBase->flying) {
        followControl.ignoreYComponent = false;
        followControl.wanderData.ignoreY = false;
    }
    zNPCSteering* steering = GetNPCSteering();
    // The custom speed values are the record's even when a request changed the move type.
    zNPCBTApplyMoveType(followControl, steering, npcBase, moveType, movement.Custom);
    followControl.headingCalcType = static_cast<eHeadingCalcType>(static_cast<int32_t>(movement.Heading));

    // The custom animation name is used only if the record itself is custom; a request that
    // switches a record of another type to custom passes no name.
    const bool custom = moveType == Zozu::eNPCMoveType_Custom &&
                        static_cast<uint32_t>(movement.MoveType) == Zozu::eNPCMoveType_Custom;
    actionAnim.SetAnimation(moveType, custom ? movement.Custom.AnimationName.Get() : nullptr, "MOVE");
    actionAnim.Start(GetNPCEntity());
    if (steering) steering->SetControl(&followControl);
    stuckRangeMultiplier.curMultiplier = 1.0f;
}

eTaskState zNPCBTPathFollowMPAction::Update(float dt) {
    // An end found here, before anything is done, is a failure; one found after the advance below
    // is a completion.
    if (path.IsPathEnd()) return eTaskState_Fail;
    zNPCEntity* body = GetNPCEntity();
    if (!body) return eTaskState_Fail;
    const xVec3 at = *body->GetPosition();
    float dx = path.currMP->pos.x - at.x, dz = path.currMP->pos.z - at.z;
    if (dx * dx + dz * dz < arriveTol2) {
        xMovePoint* child = nullptr;
        path.currMP->GetRandomChildren(&child, nullptr, nullptr);
        if (child) {
            path.prevMP = path.currMP;
            path.currMP = child;
            path.StartLeg();
        }
    }
    if (path.IsPathEnd()) return eTaskState_Complete;
    if (zNPCSteering* steering = GetNPCSteering()) steering->ApplySteering(dt);

    const xVec3* velocity = body->GetVelocity();
    stuckRangeMultiplier.Update(velocity ? xVec3Dot(*velocity, *velocity) : 0.0f, dt);
    // Measured again because `currMP` may have moved on; the old offsets would belong to the point
    // just reached.
    dx = path.currMP->pos.x - at.x;
    dz = path.currMP->pos.z - at.z;
    const float r = zNPCBTHorizontalRadius(body);
    const float m = stuckRangeMultiplier.curMultiplier;
    // With the default rates the multiplier climbs from 1 to 20 in 9.5 s of stalling, and at that
    // limit the action fails whatever the distance. After 1 s it is 3, so a body of radius 0.5
    // fails within 1.5 units of the point.
    if (dx * dx + dz * dz < r * r * m * m || stuckRangeMultiplier.AtMax()) return eTaskState_Fail;
    return eTaskState_Running;
}

void zNPCBTPathFollowMPAction::End() {
    if (!npcBase) return;
    if (zNPCSteering* steering = GetNPCSteering()) steering->RemoveControl(&followControl);
    if (btClient) btClient->blackboard.Write(NPC_VAR_TARGET_MP, path.prevMP);
}
