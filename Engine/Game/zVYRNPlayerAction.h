#pragma once
// The game's layer of player actions, shared by every character: its three bases (a plain action,
// an action entered through a device, an action that pairs with the other character's), the ids
// 0x14 to 0x27 of the actions it adds, and the transition tests every game-level action uses:
// moving or standing on sticky and slippery ground, landing and falling. Game-level actions that
// replace an engine-level one keep its id.

#include "Engine/Game/ePlayerName.h"
#include "Engine/Game/zCommonPlayerAction.h"

#include <cstdint>

class zAnimPackage;
class zInteractionVYRN;
class zVYRNPlayer;
class zVYRNPlayerInterAction;
class zVYRNPlayerComboAction;

/// Ids of the actions the game adds to the engine-level ones. Ids from Count on belong to each
/// character and are reused between characters.
namespace zVYRNActionID {
enum zVYRNPlayerActionID : uint32_t {
    Melee = 0x14,
    Trapped = 0x15,
    Untie = 0x16,
    QuibSpringboard = 0x17,
    HouseBalloonBounce = 0x18,
    HouseFloat = 0x19,
    Plant = 0x1A,
    CaveWorm = 0x1B,
    Summon = 0x1C,
    Hidden = 0x1D,
    Swim = 0x1E,
    SinkingSurface = 0x1F,
    Slide = 0x20,
    Fainted = 0x21,
    PushPull = 0x22,
    Crank = 0x23,
    LeverLaunch = 0x24,
    StepUp = 0x25,
    AIJump = 0x26,
    RagdollFall = 0x27,
    Count = 0x28,
};
} // namespace zVYRNActionID

/// A fall is taken once the player has been off walkable ground this long; the surface tests look
/// back as far.
constexpr float kVYRNFallDelay = 0.15f;

class zVYRNPlayerAction : public zCommonPlayerAction {
public:
    zVYRNPlayerAction* AsVYRNAction() override { return this; }
    virtual zVYRNPlayerInterAction* AsInterAction() { return nullptr; }
    virtual zVYRNPlayerComboAction* AsComboAction() { return nullptr; }
    /// While this action is current, whether a landing may end it: the launches (jump, springboard,
    /// balloon bounce) refuse until they are past their apex.
    virtual bool LandingWindowOpen() { return true; }

    /// The owner: every game-level action belongs to a game-level player.
    zVYRNPlayer* Player() const;
    /// The current action of this action's manager when it is a game-level one, or null.
    zVYRNPlayerAction* CurrentVYRNAction() const;

    /// The landing test without its enabled test: the current launch is past its apex, and the
    /// player has walkable ground support that the contact listener does not veto.
    bool LandingReady() const;

    // Transition tests of the destination state's action, each needing that action enabled.
    /// Moving on sticky ground.
    static uint32_t anMoveStickyCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// Moving on slippery ground.
    static uint32_t anMoveSlipperyCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// Moving on ground neither sticky nor slippery.
    static uint32_t anMoveRegularCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// On sticky ground, moving or not.
    static uint32_t anStickyCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// On slippery ground, moving or not.
    static uint32_t anSlipperyCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// The landing test (LandingReady).
    static uint32_t anVYRNLandCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// No walkable ground, and airborne for more than kVYRNFallDelay.
    static uint32_t anVYRNFallCheck(xAnimTransition* transition, xAnimSingle* single, void* object);

    /// The game-level action owning the transition's destination state, or null.
    static zVYRNPlayerAction* DestinationVYRNAction(const xAnimTransition* transition);
    /// The game-level action owning the state, or null.
    static zVYRNPlayerAction* StateVYRNAction(const xAnimState* state);
    /// The game-level action owning the state the single plays (a transition's source), or null.
    static zVYRNPlayerAction* SourceVYRNAction(const xAnimSingle* single);

protected:
    bool OnSticky() const;
    bool OnSlippery() const;
};

/// An action a device starts: entered while the player uses a device of the action's type, ended
/// by stopping the device.
class zVYRNPlayerInterAction : public zVYRNPlayerAction {
public:
    zVYRNPlayerInterAction* AsInterAction() override { return this; }
    /// No fall time gathers while a device holds the player.
    void UpdateFall(float dt) override;
    /// Takes the current device and clears the player's look-at target.
    void Begin() override;
    /// Lets go of the device and stops it.
    void End() override;
    /// The interaction type of the devices that start the action.
    virtual int GetType() = 0;

    /// The player's current device is of the action's type and already in use (not walked to).
    bool StartInteractionCheck(xAnimTransition* transition, xAnimSingle* single);
    static uint32_t anStartInteractionCheck(xAnimTransition* transition, xAnimSingle* single, void* object);

    zInteractionVYRN* theInteraction = nullptr; ///< the device that started the action; null when none
};

/// An action that pairs with an action of the other character, whose device gives this player's
/// animations.
class zVYRNPlayerComboAction : public zVYRNPlayerAction {
public:
    zVYRNPlayerComboAction* AsComboAction() override { return this; }
    /// No fall time gathers during a combo.
    void UpdateFall(float dt) override;
    /// Takes the animation package the partner's device gives this player.
    void Begin() override;
    void End() override { currentPackage = nullptr; }
    /// The partner character.
    virtual ePlayerName GetComboPlayerName() = 0;
    /// The action the partner must be running.
    virtual uint32_t GetComboActionID() = 0;

    /// The partner is in the scene, runs the combo's partner action, and that action accepts this one.
    bool StartComboCheck(xAnimTransition* transition, xAnimSingle* single);
    static uint32_t anStartComboCheck(xAnimTransition* transition, xAnimSingle* single, void* object);

    zAnimPackage* currentPackage = nullptr; ///< the partner's device's package for this player; null when none
};

/// Before-enter callback of combo states: the state plays the animation the package gives this
/// character (from the other player's current device, else from the combo's own package); without
/// a package it keeps its own. `player` is the entering player.
void zComboActionBeforeEnter(xAnimPlay* play, xAnimState* state, void* player);
