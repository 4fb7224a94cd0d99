#pragma once
// The game-level hit reaction (0x0B): the engine-level hit on land, and in water a light hit plays
// "HitSwimming01" and an electric one the three shock states, both entered from the swim and ending
// back in it. A player who faints at the end of the hit keeps its hit type for the fainting.

#include "Engine/Game/zCommonPlayerActionHit.h"

class zVYRNPlayer;

class zVYRNPlayerHit : public zPlayerHit {
public:
    /// The engine-level hit's state, then the four water states.
    void AddStates(xAnimTable* table) override;
    /// The shock states follow each other.
    void AddInternalTransitions(xAnimTable* table) override;
    /// Back to the ground, back to swimming from the water states, or into fainting.
    void AddActionTransitions(xAnimTable* table) override;
    /// Into fainting only the invulnerable time starts; otherwise the engine-level ending.
    void End() override;

    /// The owner: every game-level action belongs to a game-level player.
    zVYRNPlayer* Player() const;

    /// The destination's hit is enabled and a living player in water took a light hit, respectively
    /// an electric one.
    static uint32_t anSwimCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anSwimShockCheck(xAnimTransition* transition, xAnimSingle* single, void* object);

protected:
    /// The hit owning the transition's destination, or null.
    static zVYRNPlayerHit* HitOf(const xAnimTransition* transition);
};
