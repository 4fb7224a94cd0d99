// Waits for the hazards and projectiles: the projectile manager does not exist yet, so there is no module to register.
#include "Engine/Game/zProjectileManager.h"

void zProjectileManager_Startup() {}
