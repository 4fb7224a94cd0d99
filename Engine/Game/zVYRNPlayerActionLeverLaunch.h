#pragma once
// The lever launch (0x24), for every character: a device writes a launch request into the player's
// actionLaunch and the character flies along a ballistic arc whose top lies 2 units above the higher
// of its start and its target, turning toward the request's direction when it has one, and lands.
// With a ragdoll request the device has put the character into its ragdoll with this action as the
// listener: the bodies leave with the launch speed and collide with the players from the top on.

#include "Engine/Core/x/RagdollCallbackListener.h"
#include "Engine/Core/x/xParabola.h"
#include "Engine/Game/zVYRNPlayerAction.h"

namespace zVYRNPlayerActionsNS {
/// The user flag of the flight states.
constexpr uint32_t PLAYERANIM_LAUNCH_FLYING = 0x4000;
} // namespace zVYRNPlayerActionsNS

class zPlayerLeverLaunchVYRN : public zVYRNPlayerAction, public RagdollCallbackListener {
public:
    static constexpr float kGravity = 9.8f;
    /// How far above the higher end the arc tops out.
    static constexpr float kApexClearance = 2.0f;
    /// The turn toward the request's direction, radians per second.
    static constexpr float kTurnRate = 4.0f * 3.1415927f;

    /// Into "ActionLaunchLift01" while a launch is asked for, and the caller's test, on the caller's
    /// terms.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return zVYRNActionID::LeverLaunch; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    /// No launch is pending after a scene starts.
    void Reset() override;
    void Setup() override;
    /// Along the arc while a flight state plays, the turn toward the request's direction, then the
    /// game-level movement step (which leaves collisions to the proxy).
    void Move(xScene* scene, float dt, xEntFrame* frame) override;
    void Update(float dt) override;
    /// No fall time gathers in flight.
    void UpdateFall(float dt) override;
    /// The arc from where the character stands to the request's target; the respawn ring takes the
    /// target; the character is placed one frame along the arc.
    void Begin() override;
    /// The request is used up; a ragdoll flight ends and the proxy collides as a player again.
    void End() override;
    /// The ragdoll leaves with the launch speed, colliding with nothing yet.
    void RagdollTransitioningOn(xEnt* ent) override;

    /// The arc's vertical speed at the time flown.
    float VerticalSpeed() const { return path.initVel.y - path.gravity * timePassed; }

    static uint32_t anStartCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// At the top: the vertical speed has turned. A ragdoll flight starts to collide with the world.
    static uint32_t anApexCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// Coming down onto an object.
    static uint32_t anLandCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anQuitCheck(xAnimTransition* transition, xAnimSingle* single, void* object);

    xParabola path{};
    float timePassed = 0.0f; ///< seconds of flight
};
