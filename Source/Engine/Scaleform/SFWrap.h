#pragma once
// Calls from game code into UI movie scripts.

namespace Scaleform {

class Movie;

/// One argument of a script function.
struct ASValue {
    enum Type : int { None, Int, Float, String } type;
    int i;
    float f;
    const char* s;
};

/// Events sent to every UI movie.
enum eSFEventType : int {
    eSFEvent_None = 0,
    eSFEvent_CheckSaveSuccessful = 1, ///< the slot file a space check looked for is there
    eSFEvent_CheckSaveFailed = 2,     ///< it is not, or the NAND could not tell
    eSFEvent_MovieFinished = 3,       ///< a queued full-screen movie played to its end
    eSFEvent_MovieCancelled = 4,      ///< it was stopped or not found
    eSFEvent_Nunchuk_Disconnected = 0x20, ///< value: the controller's port + 1
    eSFEvent_Nunchuk_Connected = 0x21,    ///< value: the controller's port + 1
};

/// Sets a variable of a UI movie.
void SFWrap_SetASVariable(Movie* movie, const char* name, int value);
/// Calls a function of a UI movie with `count` arguments.
void SFWrap_InvokeASFunc(Movie* movie, const char* name, unsigned int count, const ASValue* args);
/// Loads the textures of the UI movies.
void SFWrap_LoadTextures();
/// Switches the movie kit's extended memory allocator off.
void SFWrap_DisableExtendedMemAllocator();
/// Sends an event to every UI movie.
void SFWrap_BroadcastEvent(eSFEventType event);
/// The same with a value.
void SFWrap_BroadcastEvent(eSFEventType event, float value);
/// The last event broadcast; eSFEvent_None before any.
eSFEventType SFWrap_LastBroadcastEvent();
/// The value of the last broadcast; 0 for one without a value.
float SFWrap_LastBroadcastValue();
/// How many events have been broadcast.
unsigned int SFWrap_BroadcastCount();

} // namespace Scaleform
