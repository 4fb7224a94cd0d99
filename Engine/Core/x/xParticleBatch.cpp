// Waits for the effects: no particle system exists, so there is nothing to prepare.
#include "Engine/Core/x/xParticleBatch.h"

void xParticleBatchPreRender() {}
