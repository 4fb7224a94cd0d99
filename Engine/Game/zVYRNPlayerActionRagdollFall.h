#pragma once
// The ragdoll fall (0x27), for every character: a ragdoll request on the player makes it go limp for
// the request's time, its bodies leaving with the request's velocities, and stand again when the
// time has run out.

#include "Engine/Core/x/RagdollCallbackListener.h"
#include "Engine/Game/zVYRNPlayerAction.h"

class zPlayerRagdollFallVYRN : public zVYRNPlayerAction, public RagdollCallbackListener {
public:
    /// Seconds the ragdoll blends in and out.
    static constexpr float kRagdollBlend = 0.15f;

    /// Into "RagdollDummy01" while a ragdoll fall is asked for, and the caller's test, on the caller's
    /// terms.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return zVYRNActionID::RagdollFall; }
    void AddStates(xAnimTable* table) override;
    /// Into the idle once the ragdoll's time has run out.
    void AddActionTransitions(xAnimTable* table) override;
    /// The player's own update step, and the ragdoll's time running down.
    void Update(float dt) override;
    /// Takes the request's time (using the request up) and puts the player into its ragdoll.
    void Begin() override;
    /// Out of the ragdoll.
    void End() override;
    /// The bodies take the request's velocities; the request is cleared.
    void RagdollTransitioningOn(xEnt* ent) override;

    static uint32_t anStartCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anQuitCheck(xAnimTransition* transition, xAnimSingle* single, void* object);

    float ragdollTimeRemaining = 0.0f;
};
