// Waits for the UI movie layer: there are no movie scripts to reach, textures to load or allocator
// to switch yet, so a broadcast is only recorded.
#include "Source/Engine/Scaleform/SFWrap.h"

namespace Scaleform {

namespace {
eSFEventType gLastBroadcast = eSFEvent_None;
float gLastBroadcastValue = 0.0f;
unsigned int gBroadcastCount = 0;
} // namespace

void SFWrap_SetASVariable(Movie*, const char*, int) {}
void SFWrap_InvokeASFunc(Movie*, const char*, unsigned int, const ASValue*) {}
void SFWrap_LoadTextures() {}
void SFWrap_DisableExtendedMemAllocator() {}
void SFWrap_BroadcastEvent(eSFEventType event) { SFWrap_BroadcastEvent(event, 0.0f); }
void SFWrap_BroadcastEvent(eSFEventType event, float value) {
    gLastBroadcast = event;
    gLastBroadcastValue = value;
    ++gBroadcastCount;
}
eSFEventType SFWrap_LastBroadcastEvent() { return gLastBroadcast; }
float SFWrap_LastBroadcastValue() { return gLastBroadcastValue; }
unsigned int SFWrap_BroadcastCount() { return gBroadcastCount; }

} // namespace Scaleform
