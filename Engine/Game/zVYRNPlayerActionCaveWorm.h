#pragma once
// Caught by a cave worm (0x1B), for every character: the worm holds the character still; mashing
// the navigation or activity button, or shaking the remote, hurts the worm, which may bite before it
// lets go.

#include "Engine/Game/zButtonMashIcon.h"
#include "Engine/Game/zVYRNPlayerAction.h"

class zPlayerCaveWorm : public zVYRNPlayerAction {
public:
    /// Into "CaveWormGrabIn01" while a worm holds the player (wormLink -1), and the caller's test.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return zVYRNActionID::CaveWorm; }
    /// "CaveWormGrabStruggle01" is declared though no transition leads into it.
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    /// Still while the worm holds; counts the struggle and hurts the worm.
    void Move(xScene* scene, float dt, xEntFrame* frame) override;
    void Begin() override;
    /// The player forgets the worm and the interaction stops.
    void End() override;

    static uint32_t anWormCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// The worm bites (wormLink -2).
    static uint32_t anBiteCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// The worm has let go (wormLink 0 or more).
    static uint32_t anReleaseCheck(xAnimTransition* transition, xAnimSingle* single, void* object);

    float buttonsMashed = 0.0f; ///< the decaying press count
    zButtonMashIcon masher;

private:
    static zPlayerCaveWorm* WormOf(const xAnimSingle* single);
};

/// Before-enter callback of the cave-worm states: the state plays the worm's animation for the
/// entering character, when it has one. `player` is the entering player.
void zCaveWormBeforeEnter(xAnimPlay* play, xAnimState* state, void* player);
