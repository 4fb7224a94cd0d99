// Waits for the text subsystem: no subtitle shows, so there is nothing to start, advance, show or clear.
#include "Engine/Core/x/xSubTitles.h"

void xSubTitlesInit() {}
void xSubTitlesUpdate(float) {}
void xSubTitlesRender(Zozu::xSubtitlesAsset*, bool) {}
