#pragma once
// The NPC action that wanders along a move-point graph: from its start point it keeps taking random
// children and follows the line or spline between consecutive points, until the tree stops it or
// the NPC stalls.

#include "Engine/Game/zNPCBTAction.h"
#include "Engine/Game/zNPCBTActionAnim.h"
#include "Engine/Game/zNPCBTMoveToAction.h"
#include "Engine/Game/zNPCSteeringControls.h"
#include "Engine/Game/zSteeringPathMovePoints.h"

/// The follow-path event a blackboard variable may carry to pick the start point and move type.
constexpr uint32_t kNPCEventFollowPath = 0x9A75D58B;

class zNPCBTPathFollowMPAction final : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = 0x3DE3F5BC; // "Action_NPC_PathFollowMP"

    zNPCBTPathFollowMPAction();
    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override;
    eTaskState Update(float dt) override;
    void End() override;

    zNPCSteeringFollowPathControl followControl;
    zNPCBTActionAnim actionAnim;
    zNPCBTStuckRangeMultiplier stuckRangeMultiplier;
    zSteeringPathMovePoints path;
    float arriveTol2 = 0.0f;

private:
    /// The start point: the follow-path request's move point, else `NPC_VAR_TARGET_MP`, else the
    /// NPC's own; false when the request names something that is not a move point.
    bool FindStart(xMovePoint*& start, Zozu::eNPCMoveType& moveType) const;
};
