// Waits for the UI movie layer: there are no movie scripts to reach, textures to load, allocator
// to switch or movie views to fit to their viewports yet, so a broadcast is only recorded.
#include "Source/Engine/Scaleform/SFWrap.h"

namespace Scaleform {

namespace {
eSFEventType gLastBroadcast = eSFEvent_None;
}

void SFWrap_SetASVariable(Movie*, const char*, int) {}
void SFWrap_InvokeASFunc(Movie*, const char*, unsigned int, const ASValue*) {}
void SFWrap_LoadTextures() {}
void SFWrap_DisableExtendedMemAllocator() {}
void SFWrap_RefreshViewports() {}
void SFWrap_BroadcastEvent(eSFEventType event) { gLastBroadcast = event; }
eSFEventType SFWrap_LastBroadcastEvent() { return gLastBroadcast; }

} // namespace Scaleform
