#pragma once
// One prioritised set of a companion command: the conditions under which it applies and the actions
// it executes one after another, with the idle action past its last.

#include "Engine/Game/zPlayerAICommandAction.h"

#include <cstdint>

class CommandCondition;

struct CommandActionSet {
    /// Every condition holds (each inverted when negated); a set without conditions always holds.
    bool Holds() const;
    /// The current action, or the idle action when the set has none at that index.
    void ExecuteCurrent();

    int32_t priority = 0;
    int32_t currentAction = 0;
    int32_t actionCount = 0;
    int32_t conditionCount = 0;
    CommandCondition** conditions = nullptr;
    CommandAction** actions = nullptr;
    CommandActionIdle idleAction;
};
