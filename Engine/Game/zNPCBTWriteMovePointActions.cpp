/*
 * Chooses a move point, or looks one up by uid, and writes its position as the NPC's current
 * destination on the blackboard. The actions keep their progress there rather than in themselves:
 * the target point written by one update is where the next patrol step starts. The shifted patrol
 * also stores the following point and a lane shift, because it needs the way in and the way out to
 * place a point sideways. Each Update finishes at once with complete or fail.
 */
#include "Engine/Game/zNPCBTWriteMovePointActions.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xMovePoint.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zBlackboard.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNPCBTChooseSupport.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCPerception.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Schema/NPCChooseRecords.h"

// The ids are computed from the type name strings, so an edit to a string or to the hash stops the
// build here.
static_assert(zNPCBTWritePatrolMovePointAction::kTypeID == 0xBD13F938 && zNPCBTWritePatrolMovePointShiftedAction::kTypeID == 0xD3DBCD1D &&
              zNPCBTWriteNetworkMovePointAction::kTypeID == 0x2F5C488C && zNPCBTWriteChildMovePointAction::kTypeID == 0x4AA40A6E &&
              zNPCBTWriteBlackboardUidPosition::kTypeID == 0x5272A24B);

uint32_t zNPCBTWritePatrolMovePointShiftedAction::laneNumber = 0;

namespace {

xMovePoint* ReadMovePoint(const zBlackboard& bb, uint32_t variable) {
    xMovePoint* point = nullptr;
    // The result of Read is not checked; callers test only the pointer, which starts as null.
    bb.Read<xMovePoint*>(variable, point);
    return point;
}

xMovePoint* RandomChild(xMovePoint* of) {
    xMovePoint* child = nullptr;
    of->GetRandomChildren(&child, nullptr, nullptr);
    return child;
}

} // namespace

eTaskState zNPCBTWritePatrolMovePointAction::Update(float) {
    zBlackboard* bb = zNPCBTBlackboard(*this);
    if (!bb) return eTaskState_Fail;
    if (xMovePoint* cur = ReadMovePoint(*bb, NPC_VAR_TARGET_MP)) {
        // At a point that yields no child both variables keep their values, and the action still
        // completes, so the NPC's destination stays where the path ends.
        if (xMovePoint* child = RandomChild(cur)) {
            bb->Write<xMovePoint*>(NPC_VAR_TARGET_MP, child);
            bb->Write<xVec3>(NPC_VAR_CURRENT_DESTINATION, child->pos);
        }
        return eTaskState_Complete;
    }
    // Without a target yet, the patrol starts at the NPC's own point itself, not at one of its
    // children.
    xMovePoint* own = npcBase->npcMovePoint;
    if (!own) return eTaskState_Fail;
    bb->Write<xMovePoint*>(NPC_VAR_TARGET_MP, own);
    bb->Write<xVec3>(NPC_VAR_CURRENT_DESTINATION, own->pos);
    return eTaskState_Complete;
}

eTaskState zNPCBTWritePatrolMovePointShiftedAction::Update(float) {
    zBlackboard* bb = zNPCBTBlackboard(*this);
    if (!bb || !actionAsset) return eTaskState_Fail;
    const xVec3 npcAt = zNPCBTNPCPosition(*this);
    xMovePoint* cur = ReadMovePoint(*bb, NPC_VAR_TARGET_MP);
    if (!cur) {
        xMovePoint* own = npcBase->npcMovePoint;
        if (!own) return eTaskState_Fail;
        bb->Write<xMovePoint*>(NPC_VAR_TARGET_MP, own);
        // The following point is drawn one step ahead, because the sideways shift at a point
        // depends on where the path goes next. The next update must then go to this same point, so
        // it is stored, even when null.
        xMovePoint* next = RandomChild(own);
        bb->Write<xMovePoint*>(NPC_VAR_NEXT_TARGET_MP, next);
        const auto* rec = static_cast<const Zozu::Action_NPC_Write_PatrolMovePointShifted*>(actionAsset);
        // The counter is shared by all NPCs and goes up once per patrol start, so successive
        // starters pass 0, 1, 2 and so on. The resulting shift is stored once and reused at later
        // points, which keeps the NPC in its lane.
        const float shift = xMovePointLaneShiftPercent(rec->LaneMax, laneNumber++);
        bb->Write<float>(NPC_VAR_PATH_SHIFT_PERCENT, shift);
        bb->Write<xVec3>(NPC_VAR_CURRENT_DESTINATION, own->GetPosShifted(&npcAt, nullptr, nullptr, next, shift));
        return eTaskState_Complete;
    }
    xMovePoint* prev = cur;
    cur = ReadMovePoint(*bb, NPC_VAR_NEXT_TARGET_MP);
    // A null next point marks the end of the path: target and destination stay as they are.
    if (!cur) return eTaskState_Complete;
    bb->Write<xMovePoint*>(NPC_VAR_TARGET_MP, cur);
    xMovePoint* next = RandomChild(cur);
    // The point is stored even when it leads straight back. On a path A, B, A the NPC at B has A
    // as both previous and next point; it still returns to A, and only the shift below leaves the
    // next point out.
    bb->Write<xMovePoint*>(NPC_VAR_NEXT_TARGET_MP, next);
    // Turning straight back gives no direction across the path; the way in decides alone.
    const xMovePoint* shiftNext = next == prev ? nullptr : next;
    float shift = 0.0f;
    bb->Read<float>(NPC_VAR_PATH_SHIFT_PERCENT, shift);
    bb->Write<xVec3>(NPC_VAR_CURRENT_DESTINATION, cur->GetPosShifted(&npcAt, prev, nullptr, shiftNext, shift));
    return eTaskState_Complete;
}

eTaskState zNPCBTWriteNetworkMovePointAction::Update(float) {
    zBlackboard* bb = zNPCBTBlackboard(*this);
    xMovePoint* own = npcBase->npcMovePoint;
    if (!bb || !actionAsset || !own) return eTaskState_Fail;
    const auto* rec = static_cast<const Zozu::Action_NPC_Write_NetworkMovePoint*>(actionAsset);
    // The closest and farthest choices are measured from the first perception target and fail
    // without one; the random choice works without a target.
    xEnt* target = npcBase->npcPerception ? npcBase->npcPerception->targets[0].targetEnt : nullptr;
    const xMat4x3* targetMat = target ? target->GetMat() : nullptr;
    xMovePoint* found = nullptr;
    switch (static_cast<uint32_t>(rec->Selection)) {
    case 0:
        if (targetMat) found = own->NetworkGetClosestXZ(&targetMat->pos);
        break;
    case 1:
        if (targetMat) found = own->NetworkGetFarthestXZ(&targetMat->pos);
        break;
    case 2: found = own->NetworkGetRandom(false); break;
    default: break;
    }
    if (!found || !bb->Write<xMovePoint*>(NPC_VAR_TARGET_MP, found)) return eTaskState_Fail;
    return bb->Write<xVec3>(NPC_VAR_CURRENT_DESTINATION, found->pos) ? eTaskState_Complete : eTaskState_Fail;
}

eTaskState zNPCBTWriteChildMovePointAction::Update(float) {
    zBlackboard* bb = zNPCBTBlackboard(*this);
    if (!bb || !actionAsset) return eTaskState_Fail;
    const auto* rec = static_cast<const Zozu::Action_NPC_Write_ChildMovePoint*>(actionAsset);
    const float exclude = rec->ExcludeRadius;
    // The exclusion radius is measured from one player only, so with any other number of players
    // the action fails.
    if (exclude > 0.0f && globals.players.numPlayers != 1) return eTaskState_Fail;
    // A target that is already set is kept, and its destination is not written again.
    if (rec->StopOnFirst && ReadMovePoint(*bb, NPC_VAR_TARGET_MP)) return eTaskState_Complete;
    xMovePoint* own = npcBase->npcMovePoint;
    if (!own || own->numChildren == 0) return eTaskState_Fail;
    const zPlayer* first = globals.players.numPlayers > 0 ? globals.players.playerArray[0] : nullptr;
    const xVec3 playerAt = first ? zNPCBTPlayerPosition(*first) : xVec3{0, 0, 0};
    // Signed, so that the draw really counts down to the chosen child.
    int64_t r = static_cast<int64_t>(xrand_GenRandInt32() % own->numChildren);
    xMovePoint* chosen = nullptr;
    xMovePoint* lastEligible = nullptr;
    // The countdown includes ineligible children. With four children and a draw of 2, r becomes 1,
    // 0 and then -1 at index 2. If that child is ineligible, r stays negative and the first
    // eligible one after it, here index 3, is taken.
    for (uint32_t i = 0; i < own->numChildren; ++i) {
        --r;
        xMovePoint* child = own->children[i];
        const bool eligible = child && child->on && child != own &&
                              xVec3Difference(child->pos, playerAt).length2() > exclude * exclude;
        if (!eligible) continue;
        lastEligible = child;
        if (r < 0) {
            chosen = child;
            break;
        }
    }
    // Nothing eligible stood at or after the drawn index, so the last eligible child before it is
    // used.
    if (!chosen) chosen = lastEligible;
    if (!chosen) return eTaskState_Fail;
    bb->Write<xMovePoint*>(NPC_VAR_TARGET_MP, chosen);
    bb->Write<xVec3>(NPC_VAR_CURRENT_DESTINATION, chosen->pos);
    return eTaskState_Complete;
}

eTaskState zNPCBTWriteBlackboardUidPosition::Update(float) {
    zBlackboard* bb = zNPCBTBlackboard(*this);
    if (!bb || !actionAsset) return eTaskState_Fail;
    const auto* rec = static_cast<const Zozu::Action_NPC_Write_BlackboardUidPosition*>(actionAsset);
    uint64_t uid = 0;
    if (!bb->Read<uint64_t>(rec->UidVariable, uid)) return eTaskState_Fail;
    const xMovePoint* point = zNPCBTFindMovePoint(uid);
    if (!point) return eTaskState_Fail;
    // Only the destination changes; the target move point variable is left alone.
    bb->Write<xVec3>(NPC_VAR_CURRENT_DESTINATION, point->pos);
    return eTaskState_Complete;
}
