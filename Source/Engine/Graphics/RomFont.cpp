// Until the renderer exists the message goes to a text sink that tests read; the renderer will
// draw it with the console's ROM font in a 600 x 300 box at (25, 100).
#include "Source/Engine/Graphics/RomFont.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Graphics/RenderThread.h"

#include <cstring>

namespace RomFont {
namespace {

// Guards the sink between the drawing thread and readers.
struct Sink {
    Sink() { OSInitMutex(&lock); }
    OSMutex lock;
    ErrorScreenState state{};
};

Sink& TheSink() {
    static Sink sink;
    return sink;
}

} // namespace

void BeginErrorMessage() {
    Graphics::RenderLoopEnterCS();
    Sink& s = TheSink();
    OSLockMutex(&s.lock);
    s.state.showing = true;
    ++s.state.episodes;
    s.state.text[0] = '\0';
    OSUnlockMutex(&s.lock);
}

void UpdateErrorMessage(const char* text) {
    Sink& s = TheSink();
    OSLockMutex(&s.lock);
    std::strncpy(s.state.text, text ? text : "", sizeof s.state.text - 1);
    s.state.text[sizeof s.state.text - 1] = '\0';
    ++s.state.draws;
    OSUnlockMutex(&s.lock);
    // Showing a picture gives the other threads their turn.
    OSYieldThread();
}

void EndErrorMessage() {
    Sink& s = TheSink();
    OSLockMutex(&s.lock);
    s.state.showing = false;
    OSUnlockMutex(&s.lock);
    Graphics::RenderLoopExitCS();
}

void GetErrorScreenState(ErrorScreenState& out) {
    Sink& s = TheSink();
    OSLockMutex(&s.lock);
    out = s.state;
    OSUnlockMutex(&s.lock);
}

} // namespace RomFont
