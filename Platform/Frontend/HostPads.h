#pragma once
// The remotes the host's keyboard and game controllers stand in for, in the window's front end. It
// knows keys and controller buttons by the names the front end's library gives them, so it needs no
// library itself. Channel 0 is the keyboard together with the first game controller; channels 1 to 3
// are the second to fourth controllers. Every remote has a Nunchuk. Closing the window is a press of
// the console's power button.
//
// Keyboard (keys by their place on a US keyboard):
//   arrow keys  +Control Pad      X  A      Z  B      1  1      2  2
//   Return      Plus              Backspace  Minus    H  HOME
//   C           Nunchuk C         V  Nunchuk Z        W A S D  Nunchuk stick
// Game controllers: D-pad +Control Pad, A A, B B, X 1, Y 2, Start Plus, Back Minus, Guide HOME,
// left shoulder Nunchuk C, right shoulder Nunchuk Z, left stick Nunchuk stick.

#include "Platform/Host/InputScript.h"

#include <cstdint>

namespace Frontend {

constexpr int kHostPads = 4;

/// The remote button (PAD_BUTTON_*) of a keyboard key by its name ("Up", "X", "Return"), else 0.
uint32_t KeyButton(const char* keyName);
/// The remote button of a game controller button by its name ("a", "start", "dpup"), else 0.
uint32_t ControllerButton(const char* buttonName);

class HostPads {
public:
    /// A key pressed (down) or let go.
    void Key(const char* keyName, bool down);
    /// Game controller `pad` (0 to 3) attached or removed; a removed controller lets go of everything.
    void Attach(int pad, bool attached);
    void Button(int pad, const char* buttonName, bool down);
    /// The controller's left stick, each axis -1 to 1, y growing upwards.
    void Stick(int pad, float x, float y);
    /// The window was closed.
    void Close() { powerPending_ = true; }

    /// Plays the remotes' changes since the last call: connections (with the Nunchuk), buttons and
    /// sticks, then a power press when the window was closed.
    void Play(void (*play)(const Host::InputEvent& event));

private:
    struct Controller {
        bool attached = false;
        uint32_t buttons = 0;
        float x = 0, y = 0;
    };
    struct Remote {
        bool connected = false;
        uint32_t buttons = 0;
        float x = 0, y = 0;
    };

    uint32_t keyButtons_ = 0;
    uint32_t stickKeys_ = 0; ///< W A S D held, one bit each
    Controller controllers_[kHostPads];
    Remote played_[kHostPads];
    bool powerPending_ = false;
};

} // namespace Frontend
