#pragma once
// Calls from game code into the UI movies. A call that concerns one movie names the movie's owner
// and reaches the owner's view; script calls are queued there and applied on the layer's next pass.
// A call for an owner without a view does nothing.

#include "Source/Engine/Scaleform/SFEventNode.h"

#include <cstddef>

class GFxValue;

namespace World {
class ScaleformOGAsset;
}

namespace Scaleform {

/// The owner's view stops advancing and drops further script calls.
void SFWrap_Pause(World::ScaleformOGAsset* oga);
void SFWrap_Unpause(World::ScaleformOGAsset* oga);
/// The owner's view is neither advanced nor drawn.
void SFWrap_Clear(World::ScaleformOGAsset* oga);
void SFWrap_Unclear(World::ScaleformOGAsset* oga);

/// Queues a call of the movie function `funcName` (at most 51 characters) with `numArgs` arguments.
void SFWrap_InvokeASFunc(World::ScaleformOGAsset* oga, const char* funcName, unsigned int numArgs, const float* args);
void SFWrap_InvokeASFunc(World::ScaleformOGAsset* oga, const char* funcName, unsigned int numArgs, const int* args);
void SFWrap_InvokeASFunc(World::ScaleformOGAsset* oga, const char* funcName, unsigned int numArgs, const bool* args);
void SFWrap_InvokeASFunc(World::ScaleformOGAsset* oga, const char* funcName, unsigned int numArgs, const GFxValue* args);
/// String arguments are kept as pointers (a null entry is a null): they must live until the next pass.
void SFWrap_InvokeASFunc(World::ScaleformOGAsset* oga, const char* funcName, unsigned int numArgs, const char** args);
/// A call without arguments.
inline void SFWrap_InvokeASFunc(World::ScaleformOGAsset* oga, const char* funcName, unsigned int numArgs, std::nullptr_t) {
    SFWrap_InvokeASFunc(oga, funcName, numArgs, static_cast<const float*>(nullptr));
}
/// Queues setting a movie variable; the value passes through single precision, as the movie's
/// numbers did (above 2^24 the low bits are lost).
void SFWrap_SetASVariable(World::ScaleformOGAsset* oga, const char* varName, int varValue);
/// Queues setting elements 0 to numArgs - 1 of a movie array, each integer kept exactly.
void SFWrap_SetASArray(World::ScaleformOGAsset* oga, const char* varName, unsigned int numArgs, const int* args);

/// Hands the owner's view the pad's button bits (see ViewNode::SetButtonState).
void SFWrap_SetButtonState(World::ScaleformOGAsset* oga, int buttonState, bool initState);
/// Moves pointer `portNum` (0 to 3) of the owner's view to (x, y), each -1 to 1 with y upward.
void SFWrap_SetMouseState(World::ScaleformOGAsset* oga, unsigned int portNum, float x, float y);

/// Binds the movies' textures and has the kit load the movies.
void SFWrap_LoadTextures();
/// Every view takes its viewport's rectangle again one frame later (after a split-screen change).
void SFWrap_RefreshViewports();
void SFWrap_StopAllMovies();
/// Queues the event on every view, paused ones too.
void SFWrap_BroadcastEvent(eSFEventType event);
/// The same with one Number argument.
void SFWrap_BroadcastEvent(eSFEventType event, float value);
/// Switches the movie kit's extended memory pool on (when asset memory has room) and off.
void SFWrap_EnableExtendedMemAllocator();
void SFWrap_DisableExtendedMemAllocator();
/// Whether the screen is wide (decided once, on the first question).
bool SFWrap_IsWidescreen();

/// The last event broadcast (eSFEvent_None before any), its value (0 without one) and the number of
/// broadcasts: what callers' checks read.
eSFEventType SFWrap_LastBroadcastEvent();
float SFWrap_LastBroadcastValue();
unsigned int SFWrap_BroadcastCount();

} // namespace Scaleform
