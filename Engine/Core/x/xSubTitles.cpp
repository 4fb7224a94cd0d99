// Waits for the text subsystem: no subtitle shows, so there is nothing to start or step.
#include "Engine/Core/x/xSubTitles.h"

void xSubTitlesInit() {}
void xSubTitlesUpdate(float) {}
