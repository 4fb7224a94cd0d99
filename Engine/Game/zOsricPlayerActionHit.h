#pragma once
// The old man's hit reaction (0x0B): the human hit with one more state, "HitRope" for a hit while he
// climbs the boy's rope, after which he falls or lands.

#include "Engine/Game/zVYRNHumanPlayerActionHit.h"

class zOsricPlayerHit : public zVYRNHumanPlayerHit {
public:
    /// The human hit's states, then "HitRope".
    void AddStates(xAnimTable* table) override;
    /// The game-level hit's transitions; "HitRope" ends into the fall or the landing.
    void AddActionTransitions(xAnimTable* table) override;

    /// Into "HitRope": the destination's hit is enabled, the player is out of water, and a light hit
    /// was taken by a living player. An electric hit is dropped there and then: it does not shake him
    /// off the rope.
    static uint32_t anHitNoElectricCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
};
