#pragma once
// The old man's walk (0x02) and run (0x03): the game-level ones, from whose states he may also start
// his special actions.

#include "Engine/Game/zVYRNPlayerActionLocomotion.h"

class zOsricPlayerWalk : public zPlayerWalkVYRN {
public:
    /// The game-level walk's transitions, then the entries into his special actions.
    void AddActionTransitions(xAnimTable* table) override;
};

class zOsricPlayerRun : public zPlayerRunVYRN {
public:
    /// The game-level run's transitions, then the entries into his special actions.
    void AddActionTransitions(xAnimTable* table) override;
};
