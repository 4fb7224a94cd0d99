// Waits for the game module: only the fields the console rules and the movie player read, at their
// start values.
#include "Engine/Game/zGlobals.h"

zGlobals globals;
