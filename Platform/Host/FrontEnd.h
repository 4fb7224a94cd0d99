#pragma once
// The interactive front end's place in the harness. A build with the window (CMake option
// VYRN_WINDOW, Platform/Frontend/) installs its front end when the program starts; `--window` opens
// it. The video output hands it the picture at every retrace and the controller library plays what
// the host's keyboard and game controllers did, both on the thread that waits for the retrace.

#include "Platform/Host/InputScript.h"

#include <cstdint>

namespace Host {

struct FrontEnd {
    /// Opens the window; false, with the reason in `why`, when the host cannot show one.
    bool (*open)(char* why, size_t whySize);
    /// Shows the picture on the screen: the YUV external frame buffer of width x height pixels, or
    /// black when null.
    void (*show)(const void* xfb, uint32_t width, uint32_t height);
    /// Plays what the keyboard, the game controllers and the window did since the last call, as
    /// controller script lines that take effect at once.
    void (*poll)(void (*play)(const InputEvent& event));
    /// Plays `frames` frames of interleaved 16-bit stereo at kFrontEndSoundRate after what it has
    /// queued (the audio kit's mix of each update); null when the front end plays no sound.
    void (*queueSound)(const int16_t* samples, uint32_t frames) = nullptr;
    /// Starts or stops the rumble of the host controller that stands in for remote `channel`; null
    /// when the front end has no rumble.
    void (*rumble)(int32_t channel, bool on) = nullptr;
};

/// Frames per second of the sound the front end plays.
constexpr uint32_t kFrontEndSoundRate = 32000;

/// Installs the front end of this build (null: the build has none).
void SetBuiltFrontEnd(const FrontEnd* frontEnd);
/// The front end of this build, or null.
const FrontEnd* BuiltFrontEnd();
/// The front end once `--window` has opened it, else null.
const FrontEnd* OpenFrontEnd();

} // namespace Host
