// Waits for the UI and HUD: the achievements manager does not exist yet, so there is no module to register.
#include "Engine/Game/zAchievementsMgr.h"

void zAchievementsMgr_Startup() {}
