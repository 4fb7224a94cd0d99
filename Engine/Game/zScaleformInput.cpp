// The movie's controller input: the buttons of its pads (the first stick doubling as a d-pad) and
// the pointers of its ports, with a remote's pointer put aside for a while after its d-pad is used.
#include "Engine/Game/zCheats.h"
#include "Engine/Game/zScaleform.h"
#include "Engine/Game/zUI.h"
#include "Engine/Game/zUIMgr.h"
#include "Engine/Game/zUIMgrPointer.h"
#include "Source/Engine/IO/Pad/Pad.h"
#include "Source/Engine/Scaleform/SFWrap.h"

namespace {

// Feeds controller state to the movie on each ReadInput call. It first settles which pointers may
// show, then walks the ports, merging buttons into one mask and placing one mouse per port, and
// finally hands over the merged buttons. pointerActiveLastFrame carries the shown pointers between
// calls, so the movie is told only about changes.
constexpr int kInputPorts = 4;
constexpr unsigned int kPortBits = 0xF;
constexpr int kDPadBits = (1 << IO::PAD_BUTTON_INDEX_LEFT) | (1 << IO::PAD_BUTTON_INDEX_RIGHT) | (1 << IO::PAD_BUTTON_INDEX_UP) |
                          (1 << IO::PAD_BUTTON_INDEX_DOWN);
constexpr float kStickAsDPad = 0.5f;

// The flag replaces the whole mask with the active pads; other bits set beside it are ignored.
unsigned int EffectiveMask(unsigned int mask) { return (mask & kScaleformUseActivePads) ? zUIMgrGetActivePadMask() : mask; }

// The d-pad bits the stick's position stands for (strictly past half-way).
int StickAsDPad(const IO::PadStick& stick) {
    // The axes are tested separately, so x 0.6 with y -0.7 gives right and down together, while
    // exactly 0.5 gives nothing.
    int bits = 0;
    if (stick.off.x < -kStickAsDPad) bits |= 1 << IO::PAD_BUTTON_INDEX_LEFT;
    if (stick.off.x > kStickAsDPad) bits |= 1 << IO::PAD_BUTTON_INDEX_RIGHT;
    if (stick.off.y < -kStickAsDPad) bits |= 1 << IO::PAD_BUTTON_INDEX_DOWN;
    if (stick.off.y > kStickAsDPad) bits |= 1 << IO::PAD_BUTTON_INDEX_UP;
    return bits;
}

} // namespace

void zScaleform::ReadInput(bool initState) {
    const unsigned int buttonMask = EffectiveMask(curPads);
    unsigned int pointerMask = EffectiveMask(curPointers);
    bool pointersOff = false;
    if (Record().movieType.Get() == MovieTypePointers) {
        const int blocked = static_cast<int>(zUIMgrGetPointerDisabled());
        if (blocked & pointerActiveLastFrame) {
            // With ports 0 and 1 shown and port 1 blocked, hide is 2 and the remembered mask drops
            // from 3 to 1. Enabling waits for a later call.
            const int hide = blocked & pointerActiveLastFrame;
            Scaleform::SFWrap_InvokeASFunc(this, "DisableMask", 1, &hide);
            pointerActiveLastFrame &= ~hide;
        } else {
            const int allowed = static_cast<int>(kPortBits) & ~(blocked | pointerActiveLastFrame);
            if (allowed) {
                Scaleform::SFWrap_InvokeASFunc(this, "EnableMask", 1, &allowed);
                pointerActiveLastFrame |= allowed;
            }
        }
    } else if (zUIMgrIsPointerDisabled(static_cast<int>(buttonMask))) {
        pointersOff = true;
        pointerMask = 0;
    }
    int movieButtons = 0;
    for (int port = 0; port < kInputPorts; ++port) {
        const IO::Pad* pad = IO::GetAttachedPadFromPort(static_cast<unsigned int>(port));
        if (!pad) {
            Scaleform::SFWrap_SetMouseState(this, static_cast<unsigned int>(port), kScaleformOffScreen, kScaleformOffScreen);
            continue;
        }
        const IO::PadInput input = pad->istate;
        const unsigned int bit = 1u << port;
        if (buttonMask & bit) movieButtons |= (input.flags & ~IO::kPadPresentFlag) | StickAsDPad(input.stick[0]);
        if (input.flags & kDPadBits) zUIMgrResetDisabledPointerTimer(port);
        // Ports the movie does not use are left alone, except when pointers are off: the mask is
        // then 0, yet their mice must still move off screen.
        if (!(pointerMask & bit) && !pointersOff) continue;
        if (input.irPointer.status == IO::PadIRData::VALID_2 && !pointersOff)
            Scaleform::SFWrap_SetMouseState(this, static_cast<unsigned int>(port), input.irPointer.x, input.irPointer.y);
        else
            Scaleform::SFWrap_SetMouseState(this, static_cast<unsigned int>(port), kScaleformOffScreen, kScaleformOffScreen);
    }
    // Sent once after the loop, because the movie sees the buttons of its pads as a single set.
    Scaleform::SFWrap_SetButtonState(this, movieButtons, initState);
    if (enableCheatEntry) zCheatReadButtons(static_cast<unsigned int>(movieButtons), this);
}
