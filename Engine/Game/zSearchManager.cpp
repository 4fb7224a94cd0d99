// Waits for the AI framework: the path-search manager does not exist yet, so there is no module to register.
#include "Engine/Game/zSearchManager.h"

void zSearchManager_Startup() {}
