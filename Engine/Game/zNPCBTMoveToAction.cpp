/*
 * Steers an NPC to the blackboard's current destination, either directly or along a wall-net path.
 * Begin loads the record into moveToControl through PrepareMove and gives the control to the
 * steering. Each Update then refreshes the goal, steps the path finder, applies steering and
 * measures how long the NPC has been slow before it judges arrival. With path finding, finalDest
 * is the goal and moveToControl.destination the point steered at now; arrival needs the two to be
 * equal. End cancels the search and removes the control, and Cleanup cleans up the path finder and
 * restores the collision listener.
 */
#include "Engine/Game/zNPCBTMoveToAction.h"

#include "Engine/Game/zBTClient.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCSteering.h"
#include "Engine/Game/zNPCSteeringCollisionHandler.h"
#include "Engine/Game/zNPCTemplate.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zWallNet.h"

#include <algorithm>

namespace {

// Path searches: towards a changed destination at most this often, and a full re-plan this often.
constexpr float kNPCMoveToDestSearchPeriod = 0.5f;
constexpr float kNPCMoveToReplanPeriod = 2.0f;

// Exact comparison works here because the steering point is copied from finalDest, not recomputed.
bool NPCMoveToSamePoint(const xVec3& a, const xVec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

} // namespace

void zNPCBTStuckRangeMultiplier::Update(float speed2, float dt) {
    // Compares squared speeds. The multiplier climbs by multiplierRate per second while the NPC is
    // slow, up to its maximum, and a single update at speed drops it back to 1.
    curMultiplier = speed2 < stuckVel2 ? std::min(curMultiplier + multiplierRate * dt, maxMultiplier) : 1.0f;
}

float zNPCBTHorizontalRadius(const zNPCEntity* body) {
    const xVec3& e = body->npcBound.extent;
    // A body taller than it is wide uses the larger horizontal extent, any other the smaller:
    // extents (0.5, 1, 0.3) give 0.5, and (1, 0.5, 2) give 1.
    return e.y > e.x && e.y > e.z ? std::max(e.x, e.z) : std::min(e.x, e.z);
}

void zNPCBTApplyMoveType(zNPCSteeringControl& control, zNPCSteering* steering, const zNPCBase* npc, Zozu::eNPCMoveType moveType,
                         const Zozu::CustomStruct& custom) {
    // Minus one stands for "not given". The first three values are used only when positive, so a
    // zero also leaves the control's own setting in place.
    float maxSpeed = -1.0f, maxAcceleration = -1.0f, turningRadius = -1.0f, turnSpring = -1.0f;
    if (moveType == Zozu::eNPCMoveType_Custom) {
        maxSpeed = custom.MaxSpeed;
        maxAcceleration = custom.MaxAcceleration;
        turningRadius = custom.TurningRadius;
        turnSpring = custom.TurnSpring;
    } else if (npc && npc->npcTemplate && moveType < kNPCMoveKinds) {
        const MoveData& data = npc->npcTemplate->moveData[moveType];
        maxSpeed = data.maxSpeed;
        maxAcceleration = data.maxAcceleration;
        turningRadius = data.turningRadius;
        turnSpring = data.turnSpring;
    }
    // The speed limit has to be set first, since the turning acceleration below is computed from
    // it.
    if (maxSpeed > 0.0f) control.speedLimitXZ = maxSpeed;
    if (maxAcceleration > 0.0f && turningRadius > 0.0f) {
        // Holding speed v on a circle of radius r takes an acceleration of v * v / r. At speed 6
        // and radius 3 that is 12; with a maximum acceleration of 8, maxAcc becomes 12 and the
        // limiter {12, 8, 8}.
        const float turn = control.speedLimitXZ * control.speedLimitXZ / turningRadius;
        control.maxAcc = std::max(turn, maxAcceleration);
        control.accLimiter = {{turn, maxAcceleration, maxAcceleration}, 0};
    } else if (maxAcceleration > 0.0f) {
        control.maxAcc = maxAcceleration;
        control.accLimiter = {{maxAcceleration, maxAcceleration, maxAcceleration}, 0};
    } else if (turningRadius > 0.0f) {
        const float turn = control.speedLimitXZ * control.speedLimitXZ / turningRadius;
        // Read before maxAcc is raised, so the limiter's other two axes keep the earlier
        // acceleration.
        const float current = control.maxAcc;
        control.maxAcc = std::max(turn, current);
        control.accLimiter = {{turn, current, current}, 0};
    }
    // Here only exactly -1 means "not given", so a spring of 0 is applied. It is set on the
    // steering itself, not on the control.
    if (turnSpring != -1.0f && steering) steering->turnSpringK = turnSpring;
}

void zNPCBTMoveToControlDefaults(zNPCSteeringMoveToControl& c) {
    c.wanderData = {{0.0f, 0.0f, 1.0f}, 5.0f, 0.5f, 10.0f, true, false};
    c.wallAvoidanceData = {24.0f, 1.0f, 0.0f, true};
    c.playerAvoidanceData = {20.0f, 30.0f, 3.0f, true, false};
    c.objectAvoidanceData = {20.0f, 1.0f, 0.0f, false};
    c.arriveToDest = 0;
    c.maxAcc = 16.0f;
    c.accLimiter = {{16.0f, 16.0f, 16.0f}, 1};
    // A squared distance: this is a tolerance of 0.1. PrepareMove replaces it, along with the
    // arrival and avoidance switches the record covers.
    c.arriveTolerance2 = 0.01f;
    c.useWallNet = true;
    c.pidController.Reset(2.5f, 2.0f, 1.0f);
}

zNPCBTMoveToAction::zNPCBTMoveToAction() {
    zNPCBTMoveToControlDefaults(moveToControl);
    actionAnim.blendTime = 0.2f;
    actionAnim.enabled = true;
}

void zNPCBTMoveToAction::Setup(const Zozu::ActionBase* record) {
    asset = reinterpret_cast<const Zozu::Action_NPC_MoveTo*>(record);
    pathFinderSetupDone = false;
}

zBlackboard* zNPCBTMoveToAction::Blackboard() const { return btClient ? &btClient->blackboard : nullptr; }

xVec3 zNPCBTMoveToAction::NPCPosition() const {
    const zNPCEntity* body = npcBase ? npcBase->npcEntity : nullptr;
    const xVec3* at = body ? body->GetPosition() : nullptr;
    return at ? *at : xVec3{0.0f, 0.0f, 0.0f};
}

void zNPCBTMoveToAction::SteerAt(const xVec3& point) {
    moveToControl.destination.dest = point;
    // pDest points into this same control, so a copy of the action would still steer by the
    // original's destination.
    moveToControl.destination.pDest = &moveToControl.destination.dest;
}

void zNPCBTMoveToAction::SearchTo(const xVec3& goal) {
    finalDest = goal;
    pathFinder.FindPath(NPCPosition(), finalDest, eWallNetUserType_NPC);
    // Both timers restart with each search, whichever of them caused it.
    updateDestTimer = kNPCMoveToDestSearchPeriod;
    updatePathTimer = kNPCMoveToReplanPeriod;
}

bool zNPCBTMoveToAction::PrepareMove(const char* defaultAnimation, bool withPathFinder) {
    asset = reinterpret_cast<const Zozu::Action_NPC_MoveTo*>(actionAsset);
    if (!asset || !npcBase) return false; // a leaf without its record cannot move; Update fails it
    const Zozu::NPC_Action_MovementData& movement = asset->MovementData;
    const auto moveType = static_cast<Zozu::eNPCMoveType>(static_cast<uint32_t>(movement.MoveType));
    // The custom name is a pointer only for the custom type; the animation choice reads it only then.
    actionAnim.SetAnimation(moveType, moveType == Zozu::eNPCMoveType_Custom ? movement.Custom.AnimationName.Get() : nullptr, defaultAnimation);
    zNPCSteering* steering = GetNPCSteering();
    zNPCBTApplyMoveType(moveToControl, steering, npcBase, moveType, movement.Custom);

    moveToControl.headingCalcType = static_cast<eHeadingCalcType>(static_cast<int32_t>(movement.Heading));
    const float tolerance = movement.ArriveTolerance;
    moveToControl.arriveTolerance2 = tolerance * tolerance;
    moveToControl.arriveToDest = movement.Arrive ? 1 : 0;
    stuckRangeMultiplier.curMultiplier = 1.0f;

    // One record flag drives wall avoidance, wall-net steering and the collision listener's edge
    // check. The listener belongs to the steering and not to this action, which is why Cleanup has
    // to set it back.
    const bool wallNetEdges = asset->CheckForWallNetEdges != 0;
    moveToControl.wallAvoidanceData.enabled = wallNetEdges;
    moveToControl.useWallNet = wallNetEdges;
    if (steering && steering->steeringCollisionListener) steering->steeringCollisionListener->checkForWallnetEdges = wallNetEdges;
    moveToControl.objectAvoidanceData.enabled = asset->EnableObjectAvoidance != 0;

    if (asset->UsePathFinding && withPathFinder) {
        pathFinder.Setup(npcBase);
        linkCostCalculator.npcBase = npcBase;
        pathFinder.SetCostCalculator(&linkCostCalculator);
        actionCode = eNavLinkActionCode_None;
        // Zero timers let the UpdateDestination call in Begin search at once. Until a path result
        // arrives the NPC steers at its own position, so it does not head for a stale point.
        updateDestTimer = updatePathTimer = 0.0f;
        SteerAt(NPCPosition());
        pathFinderSetupDone = true;
    }
    return true;
}

void zNPCBTMoveToAction::Begin() {
    if (!PrepareMove("MOVE")) return;
    UpdateDestination();
    // Flying NPCs steer and wander in height too; for the rest the control's settings stay as they
    // are.
    if (npcBase->flying) {
        moveToControl.ignoreYComponent = false;
        moveToControl.wanderData.ignoreY = false;
    }
    actionAnim.Start(GetNPCEntity());
    if (zNPCSteering* steering = GetNPCSteering()) steering->SetControl(&moveToControl);
}

void zNPCBTMoveToAction::UpdateDestination() {
    xVec3 destination{0.0f, 0.0f, 0.0f};
    if (zBlackboard* blackboard = Blackboard()) blackboard->Read(NPC_VAR_CURRENT_DESTINATION, destination);
    MoveToward(destination);
}

void zNPCBTMoveToAction::MoveToward(const xVec3& destination) {
    if (!asset->UsePathFinding) {
        SteerAt(destination);
        return;
    }
    // No new search starts while the current segment carries a link action, so the path is not
    // replaced halfway through that link.
    if (updateDestTimer <= 0.0f && actionCode == eNavLinkActionCode_None) SearchTo(destination);
}

xVec3 zNPCBTMoveToAction::SteeringTarget() const {
    const zWallNetDestinationXZ& onNet = moveToControl.wallNetDestination;
    // On the wall net the net's own point counts, and its modified version if there is one.
    // Without any destination the NPC's own position is returned, which makes the distance zero.
    if (onNet.isValid) return onNet.isWantedModified ? onNet.modifiedDestination.curPos : onNet.wantedDestination.curPos;
    return moveToControl.destination.pDest ? *moveToControl.destination.pDest : NPCPosition();
}

bool zNPCBTMoveToAction::IsArrived() {
    const zNPCEntity* body = GetNPCEntity();
    if (!body || !asset) return false;
    // Reaching a waypoint on the way is not arrival.
    if (asset->UsePathFinding && !(moveToControl.destination.pDest && NPCMoveToSamePoint(*moveToControl.destination.pDest, finalDest))) return false;
    const xVec3 target = SteeringTarget();
    const xVec3 at = NPCPosition();
    const float tolerance = asset->MovementData.ArriveTolerance;
    const float dx = target.x - at.x, dy = target.y - at.y, dz = target.z - at.z;
    float r = zNPCBTHorizontalRadius(body);
    // The squares are added, not the lengths: radius 3 and tolerance 4 give 25, so the NPC must be
    // closer than 5, not 7. Height is ignored for walkers.
    if (!npcBase->flying) return dx * dx + dz * dz < r * r + tolerance * tolerance;
    r = std::min(r, body->npcBound.extent.y);
    return dx * dx + dy * dy + dz * dz < r * r + tolerance * tolerance;
}

void zNPCBTMoveToAction::StepPathFinding(float dt) {
    if (!asset->UsePathFinding) return;
    // MoveToward usually searches again sooner and restarts this timer, so it mainly runs out
    // while a link action holds MoveToward back.
    if (updatePathTimer >= 0.0f) {
        updatePathTimer -= dt;
        if (updatePathTimer < 0.0f) SearchTo(finalDest);
    }
    if (updateDestTimer > 0.0f) updateDestTimer -= dt;
    xVec3 waypoint{0.0f, 0.0f, 0.0f};
    eNavLinkActionCode segmentAction = eNavLinkActionCode_None;
    pathResult = pathFinder.EvaluatePath(NPCPosition(), &waypoint, &segmentAction);
    switch (pathResult) {
    case ePathEvalResult_NoPath_OutsideOfWallNet:
    case ePathEvalResult_NoPath_NoConnection:
    case ePathEvalResult_NoPath_InvalidSetup:
    case ePathEvalResult_PathEnd:
        // With no path to follow, or at its end, the NPC heads straight for the goal. While a
        // search is running the previous steering point is kept.
        currentDest = finalDest;
        actionCode = eNavLinkActionCode_None;
        break;
    case ePathEvalResult_Searching: break;
    default:
        currentDest = waypoint;
        actionCode = segmentAction;
        break;
    }
    if (pathResult != ePathEvalResult_Searching) {
        SteerAt(currentDest);
        // Arrival behaviour is limited to the end of the path, so the NPC does not settle at each
        // waypoint. This replaces the value PrepareMove set.
        moveToControl.arriveToDest = pathResult == ePathEvalResult_PathEnd && asset->MovementData.Arrive ? 1 : 0;
    }
}

void zNPCBTMoveToAction::StepStuckMeasure(float dt) {
    const zNPCEntity* body = GetNPCEntity();
    const xVec3* velocity = body ? body->GetVelocity() : nullptr;
    const float speed2 = velocity ? xVec3Dot(*velocity, *velocity) : 0.0f;
    stuckRangeMultiplier.Update(speed2, dt);
}

bool zNPCBTMoveToAction::IsStuck() {
    const zNPCEntity* body = GetNPCEntity();
    if (!body) return false;
    xVec3 target = SteeringTarget();
    // Distance is measured to the goal itself, so a nearby waypoint does not count as being close.
    if (asset->UsePathFinding && !(moveToControl.destination.pDest && NPCMoveToSamePoint(*moveToControl.destination.pDest, finalDest))) target = finalDest;
    const xVec3 at = NPCPosition();
    const float dx = target.x - at.x, dy = npcBase->flying ? target.y - at.y : 0.0f, dz = target.z - at.z;
    float r = zNPCBTHorizontalRadius(body);
    if (npcBase->flying) r = std::min(r, body->npcBound.extent.y);
    const float m = stuckRangeMultiplier.curMultiplier;
    // The longer the NPC stays slow, the wider the range that counts: radius 0.5 with a multiplier
    // of 3 reaches 1.5. At the maximum multiplier the distance no longer matters.
    return dx * dx + dy * dy + dz * dz < r * r * m * m || stuckRangeMultiplier.AtMax();
}

eTaskState zNPCBTMoveToAction::Update(float dt) {
    if (!asset || !npcBase) return eTaskState_Fail;
    // The order matters: a search may start here, the next step turns its result into a steering
    // point, and only then does steering use that point.
    UpdateDestination();
    StepPathFinding(dt);
    if (zNPCSteering* steering = GetNPCSteering()) steering->ApplySteering(dt);
    StepStuckMeasure(dt);

    zNPCEntity* body = GetNPCEntity();
    if (asset->ExitWhenAnimationIsDone && actionAnim.IsAnimationStopped(body)) return eTaskState_Complete;
    // Without endWhenArrived neither arrival nor being stuck ends the move.
    if (!endWhenArrived || !body) return eTaskState_Running;
    if (IsArrived()) {
        // Stops the NPC dead, so it does not drift on after the action completes.
        if (asset->MovementData.Arrive) body->frame->vel = {0.0f, 0.0f, 0.0f};
        return eTaskState_Complete;
    }
    return IsStuck() ? eTaskState_Fail : eTaskState_Running;
}

void zNPCBTMoveToAction::End() {
    if (!asset || !npcBase) return;
    if (asset->UsePathFinding) pathFinder.CancelSearch();
    if (zNPCSteering* steering = GetNPCSteering()) steering->RemoveControl(&moveToControl);
}

void zNPCBTMoveToAction::Cleanup() {
    if (!asset) return;
    if (asset->UsePathFinding) pathFinder.Cleanup();
    zNPCSteering* steering = npcBase ? npcBase->npcSteering : nullptr;
    // The edge check is turned back on only if this record had turned it off, so that later
    // actions find it enabled.
    if (!asset->CheckForWallNetEdges && steering && steering->steeringCollisionListener) steering->steeringCollisionListener->checkForWallnetEdges = true;
}
