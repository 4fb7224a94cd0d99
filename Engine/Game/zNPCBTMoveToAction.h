#pragma once
// The NPC action that walks or flies its NPC to a destination with the move-to steering control,
// optionally along a planned path, and the base of the other steering-driven movement actions:
// they reuse its configuration, update, arrival and stuck tests and replace `UpdateDestination`.

#include "Engine/Game/zNPCBTAction.h"
#include "Engine/Game/zNPCBTActionAnim.h"
#include "Engine/Game/zNPCSearchMapLinkCostCalculator.h"
#include "Engine/Game/zNPCSteeringControls.h"
#include "Engine/Game/zPathFinder.h"
#include "Engine/Schema/NPCActions.h"

class zBlackboard;

/// Stuck detection: a multiplier of the arrival radius that grows while the NPC stalls.
struct zNPCBTStuckRangeMultiplier {
    /// Grows by `multiplierRate`·dt (up to `maxMultiplier`) while `speed2` is below `stuckVel2`, else 1.
    void Update(float speed2, float dt);
    bool AtMax() const { return curMultiplier >= maxMultiplier; }

    float stuckVel2 = 0.1f; ///< squared speed below which the NPC counts as stalled
    float multiplierRate = 2.0f;
    float maxMultiplier = 20.0f;
    float curMultiplier = 1.0f;
};

/// The radius across the body in the ground plane: the larger of x and z for an upright bound
/// (y the largest extent), else the smaller.
float zNPCBTHorizontalRadius(const zNPCEntity* body);
/// Applies a move type's speed, acceleration limits and turn spring to `control` and `steering`:
/// the record's custom values for the custom type, else the template's entry (none: nothing).
void zNPCBTApplyMoveType(zNPCSteeringControl& control, zNPCSteering* steering, const zNPCBase* npc, Zozu::eNPCMoveType moveType,
                         const Zozu::CustomStruct& custom);

/// A move-to control as the movement actions start it: wall avoidance on, the other avoidances and
/// wander off, acceleration 16 (a sphere), squared arrive tolerance 0.01, on the wall net, PID (2.5, 2, 1).
void zNPCBTMoveToControlDefaults(zNPCSteeringMoveToControl& control);

class zNPCBTMoveToAction : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = 0xEE05B233; // "Action_NPC_MoveTo"

    zNPCBTMoveToAction();
    uint32_t GetTypeID() const override { return kTypeID; }
    void Setup(const Zozu::ActionBase* record) override;
    void Begin() override;
    eTaskState Update(float dt) override;
    void End() override;
    void Cleanup() override;
    void Initialize() override { endWhenArrived = true; }
    /// Sets the control's destination for this frame from `NPC_VAR_CURRENT_DESTINATION`.
    virtual void UpdateDestination();

    /// Whether the NPC has reached the steering target (with path finding: only the final one).
    bool IsArrived();

    const Zozu::Action_NPC_MoveTo* asset = nullptr;
    zNPCSteeringMoveToControl moveToControl;
    zNPCBTActionAnim actionAnim;
    zNPCBTStuckRangeMultiplier stuckRangeMultiplier;
    bool endWhenArrived = false;
    zPathFinder pathFinder;
    xVec3 currentDest{0.0f, 0.0f, 0.0f};
    xVec3 finalDest{0.0f, 0.0f, 0.0f};
    float updateDestTimer = 0.0f;
    float updatePathTimer = 0.0f;
    eNavLinkActionCode actionCode = eNavLinkActionCode_None;
    ePathEvalResult pathResult = ePathEvalResult_Ok;
    bool pathFinderSetupDone = false;

protected:
    ~zNPCBTMoveToAction() = default;

    /// The configuration of `Begin` up to the path finder's preparation (skipped without
    /// `withPathFinder`), with `defaultAnimation` as the fall-back state; false for a leaf without
    /// its record or NPC.
    bool PrepareMove(const char* defaultAnimation, bool withPathFinder = true);
    /// The NPC's blackboard; null while the action has no client.
    zBlackboard* Blackboard() const;
    /// The NPC entity's position; the origin without a body.
    xVec3 NPCPosition() const;
    /// Steers straight at `point` (held in the control's own destination).
    void SteerAt(const xVec3& point);
    /// Starts a path search from the NPC towards `goal` and restarts both timers.
    void SearchTo(const xVec3& goal);
    /// The control's wall-net destination when valid, else the point it steers at.
    xVec3 SteeringTarget() const;
    /// Steers at `destination`, or with path finding searches towards it at most every 0.5 s and
    /// not during a navigation-link action.
    void MoveToward(const xVec3& destination);
    /// The path finder's timers, search and evaluation for this frame; nothing without path finding.
    void StepPathFinding(float dt);
    /// Grows or resets the stuck multiplier by the body's speed.
    void StepStuckMeasure(float dt);
    /// Still short of the target yet within the grown stuck range, or stalled for too long.
    bool IsStuck();

    /// Link costs of the path searches; lives as long as the action.
    zNPCSearchMapLinkCostCalculator linkCostCalculator;
};
