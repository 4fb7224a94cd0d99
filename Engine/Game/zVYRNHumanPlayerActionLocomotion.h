#pragma once
// The humans' idle, walk, run, jump, aimed jump, fall and landing: the game-level ones, from whose
// states a human may also start the human actions (the rope tie, block, taunt, finisher, spider
// struggle and fake fight on the ground; the vine swing in the air) and fall as a ragdoll. An idle
// human near an enemy stands in a panic.

#include "Engine/Game/zVYRNPlayerActionFall.h"
#include "Engine/Game/zVYRNPlayerActionIdle.h"
#include "Engine/Game/zVYRNPlayerActionJump.h"
#include "Engine/Game/zVYRNPlayerActionLocomotion.h"

/// The kinds of state the human entries are offered from.
enum class zVYRNHumanEntrySource {
    Ground,     ///< idle, walk, run
    Landing,    ///< land
    Airborne,   ///< jump, fall
    AIAirborne, ///< the companion's aimed jump: no ragdoll fall
};

/// The entries into the human actions from the source states (a name or pattern), then the ragdoll
/// fall's, above the standard priority.
void zVYRNHumanPlayerActionsEntries(zPlayerActionManager* manager, xAnimTable* table, const char* source, zVYRNHumanEntrySource kind);

class zVYRNHumanPlayer_Idle : public zPlayerIdleVYRN {
public:
    /// An enemy within this many units sets a standing human in a panic.
    static constexpr float kPanicRange = 10.0f;

    /// The game-level idle's states, then "IdlePanic01".
    void AddStates(xAnimTable* table) override;
    /// The game-level idle's, then into and out of the panic.
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    /// Every variant the loader gave its own animation loses its chosen and excluded marks.
    void ClearExtraIdleData();

    /// A live enemy, or a live enemy that is not a dog, is within 10 units; and its opposite.
    static uint32_t anPanicCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anStopPanicCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// Plays the panic state's "Normal" file.
    static void anPanicBeforeEnter(xAnimPlay* play, xAnimState* state, void* object);
};

class zVYRNHumanPlayer_Walk : public zPlayerWalkVYRN {
public:
    void AddActionTransitions(xAnimTable* table) override;
};

class zVYRNHumanPlayer_Run : public zPlayerRunVYRN {
public:
    void AddActionTransitions(xAnimTable* table) override;
};

class zVYRNHumanPlayer_Jump : public zPlayerJumpVYRN {
public:
    void AddActionTransitions(xAnimTable* table) override;
};

class zVYRNHumanPlayer_AIJump : public zPlayerAIJump {
public:
    void AddActionTransitions(xAnimTable* table) override;
};

class zVYRNHumanPlayer_Fall : public zPlayerFallVYRN {
public:
    void AddActionTransitions(xAnimTable* table) override;
};

class zVYRNHumanPlayer_Land : public zPlayerLandVYRN {
public:
    void AddActionTransitions(xAnimTable* table) override;
};
