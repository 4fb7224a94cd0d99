#include "Engine/Game/zGlobals.h"

zGlobals globals;
