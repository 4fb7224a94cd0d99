#pragma once
// The old man's idle (id 0x00): the human idle with his choice of idle variants by scene (a
// boss fight keeps him to his scared idles, the airship to his action idles) and his habit of looking
// at the boy, or at the bird where he is fond of it, whenever he comes to a stop. From his idle states
// he may start his special actions.

#include "Engine/Game/zVYRNHumanPlayerActionLocomotion.h"

class zOsricPlayerIdle : public zVYRNHumanPlayer_Idle {
public:
    /// The human idle's transitions, then the entries into his special actions.
    void AddActionTransitions(xAnimTable* table) override;
    /// The variants of the scene's mood, then the game-level reset.
    void Reset() override;
    /// The game-level begin; then he looks at a party member unless a non-player holds his eye.
    void Begin() override;

    /// Chooses the mood and the variants it allows, and draws the next variants among them:
    /// Idle_Scared (boss fights) keeps "Idle01" and "IdleExtra01", Idle_Action (the airship) every
    /// variant but "IdleExtra01", any other mood all but "IdleExtra01" and "IdleExtra10" to
    /// "IdleExtra13". A variant without an animation of its own stays out whatever the mood.
    void SelectIdleVariants(IdleType type);

private:
    void LookAtPartyMember();
};
