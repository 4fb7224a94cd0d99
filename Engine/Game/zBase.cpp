// Of the containers, only the NPC base exists yet, and it holds no children; groups and floating-
// object generators answer here once their objects do.
#include "Engine/Game/zBase.h"

int zBase_GetChildrenBaseCount(const xBase*) { return 0; }

xBase* zBase_GetChildBase(const xBase*, int) { return nullptr; }
