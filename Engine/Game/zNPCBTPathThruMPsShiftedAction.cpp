/*
 * Leads an NPC to its destination through a network of move points by rewriting the blackboard
 * destination that the base movement follows. `InitializeMPs` saves the real destination, because
 * the waypoints overwrite it; `Update` lets the base class move and, on arrival, writes the next
 * point or finally the saved destination.
 */
#include "Engine/Game/zNPCBTPathThruMPsShiftedAction.h"

#include "Engine/Core/x/xMovePoint.h"
#include "Engine/Game/zBlackboard.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCVars.h"

namespace {

/// Lanes handed out by this action, for the whole program (apart from the choosing actions' count).
uint32_t gPathThruLaneNumber = 0;

} // namespace

void zNPCBTPathThruMPsShiftedAction::Begin() {
    zNPCBTMoveToAction::Begin();
    initialized = InitializeMPs();
}

bool zNPCBTPathThruMPsShiftedAction::InitializeMPs() {
    current = target = nullptr;
    if (!asset || !npcBase) return false;
    zBlackboard* blackboard = Blackboard();
    if (!blackboard || !blackboard->Read(NPC_VAR_CURRENT_DESTINATION, pathThruDest)) return false;
    const auto* record = reinterpret_cast<const Zozu::Action_NPC_PathThruMPsShifted*>(actionAsset);
    const float shift = xMovePointLaneShiftPercent(record->LaneMax, gPathThruLaneNumber);
    // Kept on the blackboard so `Update` shifts later waypoints into the same lane; the counter
    // then gives the next user another number.
    blackboard->Write(NPC_VAR_PATH_SHIFT_PERCENT, shift);
    ++gPathThruLaneNumber;

    xMovePoint* own = npcBase->npcMovePoint;
    // Without a network `current` stays null and the NPC goes straight to the destination.
    if (!own) return true;
    const xVec3 at = NPCPosition();
    target = own->NetworkGetClosestXZ(&pathThruDest);
    current = own->NetworkGetClosestXZ(&at);
    if (!current) return true;
    xMovePoint* next = nullptr;
    xMovePoint* afterNext = nullptr;
    current->NetworkGetNextOnPath_Test(target, &next, &afterNext);
    const xVec3 waypoint = current->GetPosShifted(&at, nullptr, next ? &next->pos : &pathThruDest, nullptr, shift);
    return blackboard->Write(NPC_VAR_CURRENT_DESTINATION, waypoint);
}

eTaskState zNPCBTPathThruMPsShiftedAction::Update(float dt) {
    if (!initialized) return eTaskState_Fail;
    const eTaskState moved = zNPCBTMoveToAction::Update(dt);
    if (moved != eTaskState_Complete) return moved;
    if (!current) return eTaskState_Complete;

    xMovePoint* previous = current;
    xMovePoint* afterNext = nullptr;
    // With points A then B: reaching A writes B, reaching B leaves `current` null and writes the
    // real destination, and reaching that completes above.
    previous->NetworkGetNextOnPath_Test(target, &current, &afterNext);
    zBlackboard* blackboard = Blackboard();
    xVec3 waypoint = pathThruDest;
    if (current) {
        float shift = 0.0f;
        blackboard->Read(NPC_VAR_PATH_SHIFT_PERCENT, shift);
        const xVec3 at = NPCPosition();
        waypoint = current->GetPosShifted(&at, previous, &pathThruDest, afterNext, shift);
    }
    blackboard->Write(NPC_VAR_CURRENT_DESTINATION, waypoint);
    return eTaskState_Running;
}
