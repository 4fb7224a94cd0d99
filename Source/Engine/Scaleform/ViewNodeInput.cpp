// Pad buttons and pointers turned into the movie's key and mouse events.
#include "Platform/Host/Harness.h"
#include "Platform/UIMovie/GFxMovieView.h"
#include "Source/Engine/Scaleform/ViewNode.h"
#include "Source/Engine/System/Globals.h"
#include "Source/Engine/World/ScaleformOGAsset.h"

namespace Scaleform {

namespace {

// The direction keys (bits 2 to 5) repeat while held: first after this long, then at this interval.
constexpr float kViewKeyRepeatDelay = 0.5f;
constexpr float kViewKeyRepeatInterval = 0.1f;
constexpr int kViewConfirmBit = 12;
constexpr int kViewCancelBit = 13;
constexpr int kViewEnterKey = 13;
constexpr int kViewEscapeKey = 27;
constexpr int kViewSpaceKey = 32;
constexpr int kViewPointers = 4;

void SendViewKey(ViewNode& view, GFxEvent::EventType type, int key) {
    Host::TracePrint(Host::Trace::Movie, "movie key 0x%08X %s %d", World::OwnerIdOf(view.curOGAsset),
                     type == GFxEvent::KeyDown ? "down" : "up", key);
    // The movie's handler may stop the movie and take the view's movie away.
    if (view.pMovieUpd) view.pMovieUpd->HandleEvent(GFxKeyEvent(type, static_cast<uint32_t>(key)));
}

// The button number is fixed at 0; the pointer number tells the movie which of the pointers it
// was.
void SendViewMouse(ViewNode& view, GFxEvent::EventType type, int x, int y, unsigned int pointer) {
    const char* what = type == GFxEvent::MouseMove ? "move" : type == GFxEvent::MouseDown ? "down" : "up";
    Host::TracePrint(Host::Trace::Movie, "movie mouse 0x%08X %s %d %d", World::OwnerIdOf(view.curOGAsset), what, x, y);
    if (view.pMovieUpd) view.pMovieUpd->HandleEvent(GFxMouseEvent(type, 0, static_cast<float>(x), static_cast<float>(y), 0.0f, pointer));
}

// A position of -1 to 1 (y upward) on the movie's 640 x 480 stage, truncated toward zero.
int ViewStageX(float x) { return static_cast<int>(320.0f * (1.0f + x)); }
// The flip puts the top at 0: y = 1 gives 0, y = 0 gives 240 and y = -1 gives 480. The starting
// position of -10 falls far outside the stage, at (-2880, 2640).
int ViewStageY(float y) { return static_cast<int>(240.0f * (1.0f - y)); }

} // namespace

// Bits 2 to 5 hold the arrow keys 37, 39, 38 and 40, the ones that repeat; bits 16 and 17 send no
// key.
const int ViewNode::sfKeyCodeMap[18] = {36, 35, 37, 39, 38, 40, 76, 77, 82, 83, 78, 84, 65, 66, 88, 89, 0, 0};

void ViewNode::SetButtonState(int newButtonState, bool initState) {
    if (initState) {
        // Buttons already held are recorded as known, so the movie gets no press for them, only
        // the later release.
        buttonState = newButtonState;
        return;
    }
    // The old state is kept, so the first call once the view is drawn again compares against what
    // the movie last heard.
    if (!renderMovie || !pMovieUpd) return;
    const int changed = newButtonState ^ buttonState;
    for (int i = 0; i < 18; ++i) {
        const int bit = 1 << i;
        const int key = sfKeyCodeMap[i];
        const bool down = (newButtonState & bit) != 0;
        if ((changed & bit) && key) SendViewKey(*this, down ? GFxEvent::KeyDown : GFxEvent::KeyUp, key);
        // Only a held direction key goes on to the repeat timer; bits 2 to 5 use timers 0 to 3.
        if (i < 2 || i > 5 || !down) continue;
        float& repeater = buttonRepeater[i - 2];
        if (changed & bit) {
            repeater = kViewKeyRepeatDelay;
            continue;
        }
        repeater -= Globals::dt;
        if (repeater <= 0.0f) {
            // The timer restarts instead of carrying over the excess, so a long frame yields one
            // repeat, not several.
            repeater = kViewKeyRepeatInterval;
            // An up before the down makes each repeat look like a new press to the movie.
            SendViewKey(*this, GFxEvent::KeyUp, key);
            SendViewKey(*this, GFxEvent::KeyDown, key);
        }
    }
    const int confirm = 1 << kViewConfirmBit;
    const int cancel = 1 << kViewCancelBit;
    // Comes on top of key 65 from the loop: confirm also sends Enter and a click at the last
    // position of pointer 0.
    if (changed & confirm) {
        const bool down = (newButtonState & confirm) != 0;
        SendViewKey(*this, down ? GFxEvent::KeyDown : GFxEvent::KeyUp, kViewEnterKey);
        SendViewMouse(*this, down ? GFxEvent::MouseDown : GFxEvent::MouseUp, ViewStageX(mouseX[0]), ViewStageY(mouseY[0]), 0);
    }
    if (changed & cancel)
        SendViewKey(*this, (newButtonState & cancel) ? GFxEvent::KeyDown : GFxEvent::KeyUp, kViewEscapeKey);
    // Space goes down when the second of the two buttons joins the first, and up when one is let
    // go while the other stays held.
    if (((changed & confirm) && (newButtonState & cancel)) || ((changed & cancel) && (newButtonState & confirm))) {
        const bool both = (newButtonState & (confirm | cancel)) == (confirm | cancel);
        SendViewKey(*this, both ? GFxEvent::KeyDown : GFxEvent::KeyUp, kViewSpaceKey);
    }
    // Stored last, since the comparisons above need the old state.
    buttonState = newButtonState;
}

void ViewNode::SetMouseState(unsigned int portNum, float x, float y) {
    if (portNum >= kViewPointers) return;
    if (x == mouseX[portNum] && y == mouseY[portNum]) return;
    // Stored even without a movie, so a later confirm clicks at the current place.
    mouseX[portNum] = x;
    mouseY[portNum] = y;
    if (pMovieUpd) SendViewMouse(*this, GFxEvent::MouseMove, ViewStageX(x), ViewStageY(y), portNum);
}

} // namespace Scaleform
