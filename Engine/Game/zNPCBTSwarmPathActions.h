#pragma once
// The swarm actions that give every member a steering path of its own: along the level's move-point
// graph from point to random child, or round a circle near member 0. Neither ends by itself.

#include "Engine/Game/zNPCBTAction.h"
#include "Engine/Game/zNPCBTActionAnim.h"
#include "Engine/Game/zNPCSteeringControls.h"
#include "Engine/Game/zSteeringPathCircle.h"
#include "Engine/Game/zSteeringPathMovePoints.h"
#include "Engine/Schema/WmlTypeID.h"

/// What the two path actions share: a follow-path control, an animation record and a path per
/// member slot, handed to the swarm steering at `Begin` and taken back at `Cleanup`.
template <typename Path>
class zNPCBTSwarmPathFollowBase : public zNPCBTAction {
public:
    /// The most member slots an action steers: as many as the swarm steering holds.
    static constexpr int kMaxMembers = 64;

    eTaskState Update(float dt) override;
    void Cleanup() override;

    zNPCSteeringControl** followControls = nullptr; ///< the follow-path controls, held as their base
    zNPCBTActionAnim** actionAnims = nullptr;
    Path** paths = nullptr;
    bool setupDone = false;

protected:
    ~zNPCBTSwarmPathFollowBase() = default;

    /// The objects and arrays for the swarm's member slots, each control set up to follow its path at
    /// `maxSpeed` and each member started on "MOVE"; false (nothing kept) when the factory is full.
    bool SetUpMembers(float maxSpeed);
    /// Hands the controls to the swarm steering; the action is set up.
    void HandOver();
    /// Member slot i's body with its frame; null when it has none.
    zNPCEntity* Member(int i) const;

    /// Member slots `Begin` set up; `Cleanup` releases exactly these.
    int memberCount = 0;

private:
    void Release();
};

/// Each member runs along the move-point graph, to a random child each time it reaches a point; the
/// point member 0 heads for is kept in `NPC_VAR_TARGET_MP` for the next run.
class zNPCBTSwarmPathFollowMPAction final : public zNPCBTSwarmPathFollowBase<zSteeringPathMovePoints> {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_SwarmPathFollowMP");
    /// Squared horizontal distance below which a member has reached its move point.
    static constexpr float kReached2 = 0.01f;

    uint32_t GetTypeID() const override { return kTypeID; }
    void Setup(const Zozu::ActionBase* record) override;
    void Begin() override;
    eTaskState Update(float dt) override;
    void End() override;

    float pathHalfWidth = 0.0f;
    float maxSpeed = 0.0f;

private:
    /// Builds member slot i's leg towards its newly set `currMP`: along the spline that point
    /// carries, else straight from `prevMP` (the member's own position without one).
    void Aim(int i);
};

/// Each member circles one fixed centre near member 0, clockwise or not at random.
class zNPCBTSwarmPathFollowCircleAction final : public zNPCBTSwarmPathFollowBase<zSteeringPathCircle> {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_SwarmPathFollowCircle");

    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override;
};
