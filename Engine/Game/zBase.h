#pragma once
// Objects as containers of further objects, as triggers walk them: groups, NPCs and floating-object
// generators.

#include "Engine/Core/x/xBase.h"

/// The number of children of an object; 0 for an object that holds none.
int zBase_GetChildrenBaseCount(const xBase* base);
/// Child `index` of an object, or null.
xBase* zBase_GetChildBase(const xBase* base, int index);
