#pragma once
// The boy's bug net: so far the test his walk, run and landing make before he takes it out (the net
// actions themselves hold placeholders in his table).

#include "Engine/Core/x/xAnim.h"

#include <cstdint>

class zJoryPlayerNetIn {
public:
    /// The destination's action is enabled, bugs are near the boy and no enemy is engaged with him.
    static uint32_t anNetCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
};
