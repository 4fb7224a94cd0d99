#pragma once
// The swarm action that sends every member to the point in `NPC_VAR_CURRENT_DESTINATION`, each by a
// move-to control of its own handed to the swarm steering at once; the base of the other swarm
// movement actions, which reuse its per-member set-up and its arrival and stuck tests.

#include "Engine/Game/zNPCBTAction.h"
#include "Engine/Game/zNPCBTActionAnim.h"
#include "Engine/Game/zNPCBTMoveToAction.h"
#include "Engine/Game/zNPCSteeringControls.h"
#include "Engine/Schema/WmlTypeID.h"

class zNPCBTSwarmMoveToAction : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_SwarmMoveTo");
    /// The most member slots an action steers: as many as the swarm steering holds.
    static constexpr int kMaxMembers = 64;

    uint32_t GetTypeID() const override { return kTypeID; }
    void Setup(const Zozu::ActionBase* record) override;
    /// A control, an animation record and a stuck measure per member slot, every member sent to the
    /// destination, the controls handed to the swarm steering.
    void Begin() override;
    /// Complete once a member (every member, with `exitWhenAllArrive`) has arrived or is stuck.
    eTaskState Update(float dt) override;
    /// The controls taken back and everything `Begin` made returned to the factory.
    void Cleanup() override;

    /// Within the member's radius (plus `arriveTolerance`) of `target`, horizontally.
    virtual bool IsArrived(const zNPCEntity* member, const xVec3* target) const;
    /// Within the member's radius grown by the stuck multiplier, or stalled for the multiplier's cap.
    virtual bool IsStuck(const zNPCEntity* member, const zNPCBTStuckRangeMultiplier* stuck, const xVec3* target) const;

    /// Member slot i's move-to control (held as its base, the form the swarm steering takes).
    zNPCSteeringMoveToControl* Control(int i) const { return static_cast<zNPCSteeringMoveToControl*>(moveToControls[i]); }

    zNPCSteeringControl** moveToControls = nullptr;
    zNPCBTActionAnim** actionAnims = nullptr;
    zNPCBTStuckRangeMultiplier** stuckRangeMultipliers = nullptr;
    float arriveTolerance = 0.0f;
    bool exitWhenAllArrive = false;
    bool setupDone = false;

protected:
    ~zNPCBTSwarmMoveToAction() = default;

    /// Member slot i's body with its frame; null when it has none.
    zNPCEntity* Member(int i) const;
    /// Where member slot i's control steers: its wall-net destination when valid, else its point
    /// (the member's own position without one).
    xVec3 Target(int i) const;
    /// Member slot i's control steers at the fixed point `p`.
    void SetDestination(int i, const xVec3& p);
    /// Starts the named state on member slot i (0.2-second blend from the start).
    void StartAnimation(int i, const char* name);
    /// Grows or resets member slot i's stuck multiplier by its speed.
    void StepStuckMeasure(int i, float dt);
    /// A new point ahead of the member (within 90° of its facing, 1 to 5 away), or anywhere on the
    /// swarm steering's wall net (a random triangle, then a uniform point in it); `onNet` tells which.
    xVec3 RandomDestination(const zNPCEntity* member, bool& onNet) const;
    /// The height the swarm was placed at.
    float PlacedHeight() const;

    /// Member slots `Begin` set up; `Cleanup` releases exactly these.
    int memberCount = 0;

private:
    /// The per-member objects and arrays for n slots; false (nothing kept) when the factory is full.
    bool Allocate(int n);
    void Release();
};
