#pragma once
// Calling an animal partner into the scene and taking it out again. A human's summon events bring a
// hidden partner back (next to him, or at a direction marker with a balloon-respawn request) or send
// a visible one away; called on the partner itself, it hides the partner. The summon action (0x1C)
// holds the state a summoning human plays; no transition enters it.

#include "Engine/Game/zVYRNPlayerAction.h"

class zDirection;
class zVYRNPlayer;

class zPlayerSummon : public zVYRNPlayerAction {
public:
    /// Into "Summon01" under a test that never holds, and the caller's test.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return zVYRNActionID::Summon; }
    void AddStates(xAnimTable* table) override;
    /// Back to the idle when "Summon01" ends.
    void AddActionTransitions(xAnimTable* table) override;
    /// The game-level movement step.
    void Move(xScene* scene, float dt, xEntFrame* frame) override;
    /// No fall time is carried out of the summon.
    void End() override;

    /// False in every case: nothing enters the summon through the animation table.
    static uint32_t anSummonCheck(xAnimTransition* transition, xAnimSingle* single, void* object);

    /// For a human with a partner: shows a hidden partner again (true) or starts its walk-off (true).
    /// For a partner itself: hides it and hands a person steering it to someone else (false).
    /// Anyone else: nothing (false). `noBalloon` places a marker summon on the ground, without a
    /// balloon.
    static bool SummonPlayer(zVYRNPlayer* player, bool noBalloon, zDirection* newDirection);
};
