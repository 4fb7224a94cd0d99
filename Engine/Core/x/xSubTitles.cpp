// Waits for the subtitles of the text subsystem: there are no subtitles to advance, show or clear.
#include "Engine/Core/x/xSubTitles.h"

void xSubTitlesUpdate(float) {}
void xSubTitlesRender(Zozu::xSubtitlesAsset*, bool) {}
