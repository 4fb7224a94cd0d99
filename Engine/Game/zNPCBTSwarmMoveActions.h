#pragma once
// The swarm's roaming moves built on its move-to: wandering to fresh random points, flocking along
// the move-point graph on jittered lines, and fluttering in a height band with short glides down.

#include "Engine/Game/zNPCBTSwarmMoveToAction.h"

class xMovePoint;

/// Every member walks at 2 to a new random point each time it arrives; never completes.
class zNPCBTSwarmWanderAction final : public zNPCBTSwarmMoveToAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_SwarmWander");
    static constexpr float kWanderSpeed = 2.0f;

    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override;
    eTaskState Update(float dt) override;
    xVec3 GetWanderDestination(const zNPCEntity* member) const;
};

/// Every member travels from the swarm's move point from child to random child, each leg on a line
/// turned up to `RANDOM_ANGLE_RANGE` off the straight one; completes once every member has run out
/// of move points.
class zNPCBTSwarmFlockAction final : public zNPCBTSwarmMoveToAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_SwarmFlock");
    static constexpr float kFlockSpeed = 2.0f;

    uint32_t GetTypeID() const override { return kTypeID; }
    void Initialize() override;
    void Begin() override;
    eTaskState Update(float dt) override;
    /// A random point between the member's progress along the jittered line from `prev` to `cur`
    /// and that line's end; `prev`'s position (the member's own without it) when a point is missing.
    xVec3 GetFlockDestination(const zNPCEntity* member, xMovePoint* prev, xMovePoint* cur) const;
    /// Whether `dest` is the end of a leg from `prev` to `cur`: on the line through `cur`
    /// perpendicular to the leg (or at `cur`).
    bool IsDestAtMP(const xVec3* dest, xMovePoint* prev, xMovePoint* cur) const;

    xMovePoint* prevMPs[kMaxMembers] = {};
    xMovePoint* curMPs[kMaxMembers] = {}; ///< null: the member has finished
    float RANDOM_ANGLE_RANGE = 0.0f;
    float ARRIVED_COS_TOLERANCE = 0.0f;
};

/// Every member flies to random points in a height band, after reaching one sometimes gliding a
/// short way down instead (never twice in a row); never completes.
class zNPCBTSwarmFlutterAction final : public zNPCBTSwarmMoveToAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_SwarmFlutter");

    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override;
    eTaskState Update(float dt) override;
    void Cleanup() override;
    /// A wander point with its height replaced: the band above the wall net's point, or above the
    /// swarm's placed height without a net.
    xVec3 GetFlutterDestination(const zNPCEntity* member) const;

    bool* gliding = nullptr; ///< per member slot: the current leg is a glide

private:
    /// Member slot i's next leg once it reached its point: a glide or a flutter.
    void NextLeg(int i);
};
