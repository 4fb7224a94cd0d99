// Waits for the text variables: none exists yet, so there is nothing to prepare.
#include "Engine/Game/zVar.h"

void var_init() {}
