#pragma once
// The controller script of `--input=FILE`: what the person in front of the console does, frame by
// frame. The harness reads it (and the presses of `--press=`); the controller library plays it at
// every video retrace. The format is documented at the top of InputScript.cpp.

#include <cstddef>
#include <cstdint>

namespace Host {

/// What one line of the script does.
enum class InputCommand : uint8_t {
    Connect,        ///< the remote connects
    Disconnect,     ///< the remote disconnects
    Extension,      ///< word: what is plugged into the remote (0 none, 1 Nunchuk, 2 Classic, 3 unsupported)
    MotionPlus,     ///< word: 1 when a MotionPlus is fitted to the remote, 0 when taken off
    Buttons,        ///< word: the remote's held buttons (bit numbers of the remote's button word)
    ClassicButtons, ///< word: the Classic Controller's held buttons
    Stick,          ///< v[0..1]: the Nunchuk stick
    LeftStick,      ///< v[0..1]: the Classic Controller's left stick
    RightStick,     ///< v[0..1]: the Classic Controller's right stick
    Triggers,       ///< v[0..1]: the Classic Controller's analog triggers, 0 to 1
    Acc,            ///< v[0..2]: the remote's acceleration in units of gravity
    NunchukAcc,     ///< v[0..2]: the Nunchuk's acceleration
    Pointer,        ///< v[0..1] position, word the lights seen (0 to 2), v[2] distance from the bar
    Horizon,        ///< v[0..1]: the pointer's horizon vector
    Gyro,           ///< v[0..2] MotionPlus rates, v[3..5] MotionPlus angles
    Error,          ///< word (signed): the error code of the samples that follow (0 none)
    Busy,           ///< word: 1 while the remote answers probes with "busy"
    Push,           ///< records the current state as one sample of this frame
    Reset,          ///< a press of the console's reset button
    Power,          ///< a press of the console's power button
    HomeMenu,       ///< word: the choice in the HOME button menu (0 back to the game, 1 system menu, 2 reset)
};

/// One line of the script.
struct InputEvent {
    uint32_t frame;
    int8_t channel; ///< 0 to 3; -1 for the console's buttons
    InputCommand command;
    uint32_t word;
    float v[6];
};

/// Most lines a script may hold; most presses `--press=` may add.
constexpr int kMaxInputEvents = 32768;
constexpr int kMaxPresses = 16;

class InputScript {
public:
    /// Reads a script from text in memory; `name` names the source in messages. On a malformed line it
    /// prints "vyrn: NAME:LINE: ..." on standard error, leaves the script empty and returns false.
    bool Parse(const char* text, size_t length, const char* name);
    /// The same from a file.
    bool Load(const char* path);
    /// Adds the presses of a `--press=` value ("reset@N", "power@N", comma-separated); false when malformed.
    bool AddPresses(const char* list);
    /// Forgets the script, the presses and what has been played.
    void Clear();

    /// Calls `play` for every line and press whose frame is at most `frame` that has not been played
    /// yet: script lines in file order, then the presses due.
    void PlayUntil(uint32_t frame, void (*play)(const InputEvent& event));

    /// Whether every line and press has been played.
    bool Exhausted() const;

    int EventCount() const { return count_; }
    const InputEvent& Event(int i) const { return events_[i]; }

private:
    InputEvent events_[kMaxInputEvents] = {};
    int count_ = 0;
    int next_ = 0;
    InputEvent presses_[kMaxPresses] = {};
    int pressCount_ = 0;
    bool pressPlayed_[kMaxPresses] = {};
};

/// The one script of the process.
InputScript& GetInputScript();

} // namespace Host
