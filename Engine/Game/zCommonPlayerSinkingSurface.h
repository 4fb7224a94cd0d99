#pragma once
// Wading through a sinking surface (0x1F), for every character: idle and walk in the surface, a jump
// out of it where the surface allows one, the fall back and the drowning. The motion itself is the
// sinking control of the game-level player, which runs while the player is linked to a surface; the
// action supplies its states and their changes and lets the idle, walk or run take over once the
// character has left the surface's triggers.

#include "Engine/Game/zVYRNPlayerAction.h"

class zCommonPlayerSinkingSurface : public zVYRNPlayerAction {
public:
    /// The user flag of the two jump states: the control lifts the character and counts the jump.
    static constexpr uint32_t kJumpingFlag = 0x4000;
    static constexpr uint16_t kInternalPriority = 1100;

    /// Into "Sinking_Idle01" while the player is linked to a surface, and the caller's test, on the
    /// caller's terms.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return zVYRNActionID::SinkingSurface; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    /// The player's own update step.
    void Update(float dt) override;
    /// A surface without a level of its own takes the level where the character enters; a character
    /// above the level is falling.
    void Begin() override;
    /// Unlinks the surface; the slope gravity comes back.
    void End() override;

    /// The sinking action current on the player, or null.
    static zCommonPlayerSinkingSurface* CurrentOf(zPlayer* player);

    static uint32_t anSinkEnterCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anIdleCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anWalkCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// The navigation button, pressed on a surface that allows a jump.
    static uint32_t anJumpCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// Falling already, or the jump has risen its time and the character is above the level (which
    /// makes it fall).
    static uint32_t anFallCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// Back at or below the level after the jump time or a fall; the jump and the fall are over.
    static uint32_t anLandCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anFaintCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// Unlinked, the surface off, disabled or without triggers, or the character out of them all.
    static uint32_t anSinkExitCheck(xAnimTransition* transition, xAnimSingle* single, void* object);

    bool isMoving = false;  ///< the stick is off centre (written by the sinking control)
    bool isFalling = false; ///< coming down above the surface level
    float jumpTimer = 0.0f; ///< seconds of rising in the current jump (grown by the sinking control)
};

/// Before-enter callback of the sinking states: the surface's animation of the state for the
/// entering character, when the surface has one. `player` is the entering player.
void zSinkingSurfaceBE(xAnimPlay* play, xAnimState* state, void* player);
