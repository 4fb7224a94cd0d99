// Waits for the effects: no lens flare exists, so there is nothing to update.
#include "Engine/Game/zLensFlare.h"

void zLensFlareSpawnPt::UpdateAll(float) {}
