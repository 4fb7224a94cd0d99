#pragma once
// The enemy planes' movement actions: fly to a destination with the move-to flight control (the base),
// evade a threat, chase a target, start and fly a patrol along move points with the squadron arriving
// together, and fly to the start of the house attack run.

#include "Engine/Game/zNPCBiplaneBTAction.h"
#include "Engine/Game/zNPCBiplaneMoveToControl.h"

class xEnt;
class xMovePoint;

/// Base of the movement actions: arrives within 35 units of `curDest`, or on a bounce.
class zNPCBiplaneBTMoveToAction : public zNPCBiplaneBTAction {
public:
    static constexpr float kArrivalDist = 35.0f;

    void Setup(const Zozu::ActionBase* record) override;
    /// Hands the destination to the control and makes it current.
    void Begin() override;
    /// The move step.
    eTaskState Update(float dt) override;
    void End() override;
    void Cleanup() override;

    xVec3 curDest{0.0f, 0.0f, 0.0f};
    zNPCBiplaneMoveToControl moveControl;
    bool destValid = false;

protected:
    ~zNPCBiplaneBTMoveToAction() = default;

    /// With a valid destination, gives it to the control; then makes the control current.
    void HandDestination();
    /// Fails on a missing or hidden destination; steers; complete on arrival or bounce.
    eTaskState MoveStep(float dt);
};

/// Breaks away from the selected threat until it is 150 units off.
class zNPCBiplaneBTAvoidAction final : public zNPCBiplaneBTMoveToAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Biplane_Avoid");
    /// Evade searches give up after this many random candidates and fly straight on.
    static constexpr int kEvadeTries = 16;

    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override;
    eTaskState Update(float dt) override;

    xEnt* curTargetEnt = nullptr;

private:
    /// Picks a visible point 150 units off in the freest direction as `curDest`.
    void ComputeEvadeDestination();
};

/// Chases the selected target while it is visible.
class zNPCBiplaneBTAttackMoveAction final : public zNPCBiplaneBTMoveToAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Biplane_AttackMove");

    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override;
    eTaskState Update(float dt) override;

    xEnt* curTargetEnt = nullptr;
};

/// Flies to the plane's own move point at a speed matched to the squadron's.
class zNPCBiplaneBTStartPatrolAction final : public zNPCBiplaneBTMoveToAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Biplane_StartPatrol");

    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override;
    eTaskState Update(float dt) override;
    /// Back to cruise speed; the plane no longer points at this action's destination.
    void End() override;
    void Cleanup() override;

    xMovePoint* curMovePoint = nullptr;

private:
    /// Speeds of this plane and of the others starting their patrols, so that they arrive together.
    void MatchSquadronSpeeds();
    /// Forgets this action in the plane: its destination and its action type.
    void Release();
};

/// Flies the chain of first children once, from after the plane's move point back to it.
class zNPCBiplaneBTPatrolAction final : public zNPCBiplaneBTMoveToAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Biplane_Patrol");

    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override;
    eTaskState Update(float dt) override;

    xMovePoint* curMovePoint = nullptr;
};

/// Flies to the move point the plane's record names as the house attack start.
class zNPCBiplaneBTMoveToHouseAttackAction final : public zNPCBiplaneBTMoveToAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Biplane_MoveToHouseAttack");

    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override;
};
