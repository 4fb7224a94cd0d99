// Waits for the physics: the physics-object-group manager does not exist yet, so there is no module to register.
#include "Engine/Game/zPOWManager.h"

void zPOWManager_Startup() {}
