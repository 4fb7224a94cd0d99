// Waits for the physics world: no world exists yet, so there is nothing to step.
#include "Engine/Core/x/xHavok.h"

void xHavok_UpdateSimWorld(float) {}
