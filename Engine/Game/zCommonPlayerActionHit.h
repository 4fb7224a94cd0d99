#pragma once
// The light hit (0x0B): a living player out of water that took a light or electric hit plays
// "Hit01", whose animation is the state's "Normal" file, or its "Swimming" one for a player in water
// (which only a way in other than the hit test can lead there). When it ends the player idles, walks
// or runs, and the hit's invulnerable time starts only then.

#include "Engine/Game/zCommonPlayerAction.h"

class zPlayerHit : public zCommonPlayerAction {
public:
    /// Into "Hit01" by the hit test and the caller's.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return zCommonActionID::Hit; }
    void AddStates(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    /// The player's gravity is its own again.
    void Begin() override;
    void Move(xScene* scene, float dt, xEntFrame* frame) override;
    /// The hit is over and the invulnerable time starts.
    void End() override;

    /// The destination's hit is enabled and a living player out of water took a light or electric hit.
    static uint32_t anHitCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
};

/// Before-enter callback of "Hit01": of the state's alternative files, the one for the player's medium
/// ("Swimming" in water, else "Normal"), or the first when none is marked so.
void zHitBE(xAnimPlay* play, xAnimState* state, void* object);
