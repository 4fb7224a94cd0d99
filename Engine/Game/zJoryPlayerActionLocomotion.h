#pragma once
// The boy's walk, run, jump, aimed jump, fall and landing: the humans' ones, from whose states he may
// also start his own actions (his rope cut, rope, ledge shimmy, bugle and bug net on the ground; the
// dangle, the cane-up and the swing on the bird in the air). His run panics when the AI drives him
// in a fright.

#include "Engine/Game/zVYRNHumanPlayerActionLocomotion.h"
#include "Engine/Game/zVYRNPlayerActionLeverLaunch.h"

#include <cstdint>

/// From the source states into the nineteen device and partner actions he may start at once, each on
/// the caller's terms.
void zJoryPlayerInteractionTransitions(zPlayerActionManager* manager, xAnimTable* table, const char* from, xAnimTransitionCB check,
                                       xAnimTransitionCB callback, uint16_t priority, float blend, uint32_t flags, uint32_t userFlags);

class zJoryPlayerWalk : public zVYRNHumanPlayer_Walk {
public:
    void AddActionTransitions(xAnimTable* table) override;
};

class zJoryPlayerRun : public zVYRNHumanPlayer_Run {
public:
    /// The game-level run's states, "Run01" choosing its panic or normal file as it is entered.
    void AddStates(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
};

/// "Run01"'s files: "Panic" for an AI-driven boy in a panic, "Normal" otherwise, the first file when
/// the state has no file of that name.
void zJoryPlayerRunBeforeEnter(xAnimPlay* play, xAnimState* state, void* object);

class zJoryPlayerJump : public zVYRNHumanPlayer_Jump {
public:
    void AddActionTransitions(xAnimTable* table) override;
};

class zJoryPlayerAIJump : public zVYRNHumanPlayer_AIJump {
public:
    void AddActionTransitions(xAnimTable* table) override;
};

class zJoryPlayerFall : public zVYRNHumanPlayer_Fall {
public:
    void AddActionTransitions(xAnimTable* table) override;
};

class zJoryPlayerLand : public zVYRNHumanPlayer_Land {
public:
    void AddActionTransitions(xAnimTable* table) override;
};

/// The humans' lever launch (which adds nothing to the game-level one), from whose flight the boy
/// may catch a dangle point.
class zJoryPlayerLeverLaunch : public zPlayerLeverLaunchVYRN {
public:
    void AddActionTransitions(xAnimTable* table) override;
    /// The destination's action is enabled and the boy holds an active dangle point.
    static uint32_t anGrabbedCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
};
