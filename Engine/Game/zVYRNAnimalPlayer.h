#pragma once
// The base of the two animal partners, the dog and the bird: their two attacks, and the walk-off of a
// partner sent away, which vanishes once off the screen or at its exit point.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zCombatAttack.h"
#include "Engine/Game/zVYRNPlayer.h"

class zDirection;

class zVYRNAnimalPlayer : public zVYRNPlayer {
public:
    /// A partner beyond this screen coordinate (either axis) is off the screen.
    static constexpr float kOffScreen = 1.5f;
    /// A partner this near its exit point on the ground plane has arrived.
    static constexpr float kArrivedDistance = 1.0f;

    /// The game-level reset; no walk-off.
    void Reset() override;
    /// Swallows the partner summon events, which are meant for the humans.
    void HandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params) override;
    /// The game-level update; a walking-off partner vanishes off the screen or at its exit point.
    void DefaultUpdate(float dt) override;
    /// Walks off toward the direction object (or stays where it is without one), locked from switching.
    virtual void Unsummon(zDirection* direction);

    zCombatAttack playerAttackStates[2]; ///< the partner's two attacks
    bool unsummoning = false;
    xVec3 unsummonPos{0.0f, 0.0f, 0.0f}; ///< where it walks off to

private:
    /// Hidden, out of collision, out of the picture; it tells itself it has gone.
    void Vanish();
};
