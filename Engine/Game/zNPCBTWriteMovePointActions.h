#pragma once
// The NPC actions that choose a move point (the next one on a patrol, in a lane, somewhere in the
// network, a child) or the point a blackboard uid names, and write it with its position.

#include "Engine/Game/zNPCBTAction.h"
#include "Engine/Schema/WmlTypeID.h"

/// Walks a move-point path one random child at a time, starting at the NPC's own point.
class zNPCBTWritePatrolMovePointAction : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Write_PatrolMovePoint");
    uint32_t GetTypeID() const override { return kTypeID; }
    eTaskState Update(float dt) override;
};

/// The patrol with each destination moved sideways into a lane, so that NPCs on one path keep abreast.
class zNPCBTWritePatrolMovePointShiftedAction : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Write_PatrolMovePointShifted");
    uint32_t GetTypeID() const override { return kTypeID; }
    eTaskState Update(float dt) override;

    /// Lanes handed out so far by this action, over the whole program.
    static uint32_t laneNumber;
};

/// The closest, farthest or a random point of the NPC's move-point network.
class zNPCBTWriteNetworkMovePointAction : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Write_NetworkMovePoint");
    uint32_t GetTypeID() const override { return kTypeID; }
    eTaskState Update(float dt) override;
};

/// A random switched-on child of the NPC's point away from the player.
class zNPCBTWriteChildMovePointAction : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Write_ChildMovePoint");
    uint32_t GetTypeID() const override { return kTypeID; }
    eTaskState Update(float dt) override;
};

/// The position of the move point a uid variable names.
class zNPCBTWriteBlackboardUidPosition : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Write_BlackboardUidPosition");
    uint32_t GetTypeID() const override { return kTypeID; }
    eTaskState Update(float dt) override;
};
