#pragma once
// The game-level hit reaction (0x0B): a light or electric hit on land plays "Hit01", a light hit in
// water "HitSwimming01" and an electric one the three shock states; when the reaction ends the
// player goes back to idle, walk or run (to swimming from the water ones), or faints. The engine-level
// hit it is meant to build on does not exist yet, so this class carries that hit's entry, state,
// steps and ending itself (without its choice of a swimming "Hit01" animation) until it arrives.

#include "Engine/Game/zVYRNPlayerAction.h"

class zVYRNPlayerHit : public zVYRNPlayerAction {
public:
    /// Into "Hit01" by the hit test and the caller's.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return zCommonActionID::Hit; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    /// The player's gravity is its own again.
    void Begin() override;
    void Move(xScene* scene, float dt, xEntFrame* frame) override;
    /// The hit is over and the invulnerable time starts; a player who faints keeps its hit type.
    void End() override;

    /// The destination's hit is enabled and a living player out of water took a light or electric hit.
    static uint32_t anHitCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// The same in water: a light hit, respectively an electric one.
    static uint32_t anSwimCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anSwimShockCheck(xAnimTransition* transition, xAnimSingle* single, void* object);

protected:
    /// The hit owning the transition's destination, or null.
    static zVYRNPlayerHit* HitOf(const xAnimTransition* transition);
};
