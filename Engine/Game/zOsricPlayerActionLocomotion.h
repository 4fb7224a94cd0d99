#pragma once
// The old man's walk (0x02) and run (0x03): the humans' ones, from whose states he may also start his
// own special actions.

#include "Engine/Game/zVYRNHumanPlayerActionLocomotion.h"

class zOsricPlayerWalk : public zVYRNHumanPlayer_Walk {
public:
    /// The human walk's transitions, then the entries into his special actions.
    void AddActionTransitions(xAnimTable* table) override;
};

class zOsricPlayerRun : public zVYRNHumanPlayer_Run {
public:
    /// The human run's transitions, then the entries into his special actions.
    void AddActionTransitions(xAnimTable* table) override;
};
