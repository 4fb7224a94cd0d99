#pragma once
// The behaviour modes every player type has without knowing the game: the ids 0x00 to 0x13 of the
// engine-level actions, their common base and the transition tests the actions share and other
// actions reuse. Each concrete action declares its states, the transitions into its entry states
// (its own test first, the caller's second) and the transitions out of its states by target id.

#include "Engine/Game/zPlayerAction.h"

#include <cstdint>
#include <initializer_list>

class zCommonPlayer;
class zVYRNPlayerAction;
class zInteractionVYRN;

/// Ids of the engine-level actions, which are their indices in every character's table.
namespace zCommonActionID {
constexpr uint32_t Idle = 0x00;
constexpr uint32_t SkidStop = 0x01;
constexpr uint32_t Walk = 0x02;
constexpr uint32_t Run = 0x03;
constexpr uint32_t Slip = 0x04;
constexpr uint32_t Jump = 0x05;
constexpr uint32_t Fall = 0x06;
constexpr uint32_t Land = 0x07;
constexpr uint32_t Triggered = 0x08;
constexpr uint32_t Ledge = 0x09;
constexpr uint32_t CustomAnim = 0x0A;
constexpr uint32_t Hit = 0x0B;
constexpr uint32_t HitLaunch = 0x0C;
constexpr uint32_t Defeated = 0x0D;
constexpr uint32_t FallToDeath = 0x0E;
constexpr uint32_t Dash = 0x0F;
constexpr uint32_t WalkStart = 0x10;
constexpr uint32_t MGWin = 0x11;
constexpr uint32_t MGLose = 0x12;
constexpr uint32_t Cheat = 0x13;
/// Engine-level ids; the game's shared actions start here.
constexpr uint32_t Count = 0x14;
} // namespace zCommonActionID

/// The defeated action's state entered from a moving state.
constexpr const char* kDefeatedMoveState = "DefeatedBeginMove01";

class zCommonPlayerAction : public zPlayerAction {
public:
    zCommonPlayerAction* AsCommonAction() override { return this; }
    /// The game-level action this is, or null for a bare engine-level one.
    virtual zVYRNPlayerAction* AsVYRNAction() { return nullptr; }
    /// Sets the frame's displacement mode and moves the player by the velocity this frame.
    void ApplyBasicPhysics(const xVec3& velocity) override;

    /// The owner: every engine-level action belongs to a common player.
    zCommonPlayer* Player() const;

    // What other actions ask of the slip and fall actions, answered by those two.
    /// The slip action slips.
    virtual bool IsSlipping() const { return false; }
    /// The height a fall is measured from.
    virtual void SetFallStartHeight(float) {}
    /// The double jump's launch clears the fall's begin mark.
    virtual void ClearBeginFall() {}

    // Tests of this action's player.
    /// Controllable, walking, not slipping.
    bool WalkCheck(xAnimTransition* transition, xAnimSingle* single);
    /// Controllable, running, not slipping.
    bool RunCheck(xAnimTransition* transition, xAnimSingle* single);
    /// Controllable, walking or running, not slipping.
    bool MoveCheck(xAnimTransition* transition, xAnimSingle* single);
    /// Not controllable, or standing.
    bool StopCheck(xAnimTransition* transition, xAnimSingle* single);

    // Transition tests of the destination state's action: each also needs that action enabled.
    static uint32_t anWalkCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anRunCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anMoveCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anStopCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// No ground support for more than 0.15 s.
    static uint32_t anFallCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// Ground support, no landing veto (0x2000), not rising faster than 0.01.
    static uint32_t anLandCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// Dead, neither drowned nor lost in an endless drop.
    static uint32_t anDeathCheck(xAnimTransition* transition, xAnimSingle* single, void* object);

    /// The engine-level action owning the transition's destination state, or null.
    static zCommonPlayerAction* DestinationAction(const xAnimTransition* transition);
    /// The engine-level action owning the state, or null.
    static zCommonPlayerAction* StateAction(const xAnimState* state);
    /// The engine-level action of the id in the table of this action's manager, or null.
    zCommonPlayerAction* CommonAction(uint32_t id) const;

protected:
    /// The player can be steered: its controls are on or the AI drives it.
    bool Controllable() const;
    bool NotSlipping() const;
    /// The height of the player's frame (0 without one).
    float FrameHeight() const;
    /// The first layer of the player's model, or null without a model that plays.
    xAnimSingle* PlayingSingle() const;
    /// How far the first layer has played through its file: time over duration (0 without either).
    float PlayedShare() const;
};

/// An engine-level action a device starts: it holds the device while it runs and stops it at its
/// end. No engine-level action derives from it; the game's device actions have their own base.
class zCommonPlayerInterAction : public zCommonPlayerAction {
public:
    /// Takes the player's current device.
    void Begin() override;
    /// Lets go of the device and stops it.
    void End() override;

    zInteractionVYRN* theInteraction = nullptr; ///< the device that started the action; null when none
};

/// Each action's standard transitions from the source, in the order given.
void zCommonPlayerActionsStandardTransitions(zPlayerActionManager* manager, xAnimTable* table, const char* source,
                                             std::initializer_list<uint32_t> ids);

/// The usual way back to the ground: default transitions from the source into idle, walk and run.
void zCommonPlayerActionsNormalTransitions(zPlayerActionManager* manager, xAnimTable* table, const char* source, xAnimTransitionCB check,
                                          xAnimTransitionCB callback, uint16_t priority, float blendTime, uint32_t flags,
                                          uint32_t userFlags);
