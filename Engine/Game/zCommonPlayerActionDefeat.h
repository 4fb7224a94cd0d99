#pragma once
// The ends of a life: defeat (0x0D), in which a dead player plays its defeat (standing, moving, or
// sinking when it drowned) until the animation stops and the level restarts from its last checkpoint;
// and the fall into a bottomless drop (0x0E), in which the whole party dies as the player falls and
// the level restarts five seconds later. Neither ends by a transition: the restart replaces them.

#include "Engine/Game/zCommonPlayerAction.h"

class zPlayerDefeated : public zCommonPlayerAction {
public:
    /// Into "DefeatedBeginStand01" by the death test, into "DefeatedBeginLiquid01" by the drowning test.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return zCommonActionID::Defeated; }
    void AddStates(xAnimTable* table) override;
    /// Nothing leads out of defeat.
    void AddActionTransitions(xAnimTable*) override {}
    /// Dialogue stops, the defeat is counted and marked on the player.
    void Begin() override;
    /// The base update; once the defeat animation has played out, the scene restarts.
    void Update(float dt) override;
    void End() override;

    /// The destination's defeat is enabled and the player drowned.
    static uint32_t anDrownCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
};

class zPlayerFallToDeath : public zCommonPlayerAction {
public:
    /// The fall lasts this long before the scene restarts.
    static constexpr float kRestartDelay = 5.0f;
    /// A player this far below the last floor it stood on is lost.
    static constexpr float kLostDrop = 200.0f;

    /// Into "DeathFallFalling01" by the lost test and the caller's.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return zCommonActionID::FallToDeath; }
    void AddStates(xAnimTable* table) override;
    /// The fall ends in an impact when the player lands.
    void AddInternalTransitions(xAnimTable* table) override;
    /// Nothing leads out of the fall.
    void AddActionTransitions(xAnimTable*) override {}
    /// The whole party dies.
    void Begin() override;
    /// Counts the fall's time; from kRestartDelay on the scene restarts; then the base update.
    void Update(float dt) override;

    /// The destination's fall is enabled and the player fell into an endless drop or is kLostDrop
    /// or more below the last floor it stood on.
    static uint32_t anStartCheck(xAnimTransition* transition, xAnimSingle* single, void* object);

    float timer = 0.0f; ///< seconds since the fall began
};
