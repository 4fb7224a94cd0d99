// Controller script format (`--input=FILE`)
// ==========================================
// One instruction per line; blank lines and lines starting with '#' are skipped, and a '#' after the
// last word starts a comment. Words are separated by blanks or tabs. Lines are in order of their
// frames (a frame smaller than the line before is refused).
//
//   FRAME CHANNEL COMMAND [ARGUMENTS]   a controller change on remote channel 0 to 3
//   FRAME reset                         a press of the console's reset button
//   FRAME power                         a press of the console's power button
//   FRAME homemenu return|menu|reset    the choice in the HOME button menu: back to the game, to the
//                                       console's system menu, or restart; taken by the menu that is
//                                       open at that frame, or else by the next one to open
//
// FRAME counts the game's frames from 1: a line takes effect when that frame begins, before its
// controllers are read; frame 0 means the same as frame 1 (the state at power-on). A remote's state
// persists from line to line. At the start of every frame each connected remote delivers one sample
// of its state, or, when `push` was used in that frame, exactly the pushed samples (oldest first, at
// most 16: a 17th push for one remote in one frame is refused). A reset or power press at frame F is carried out at the top of frame F.
//
// Commands (numbers are decimal, floats may use exponents; every float lies within +-1000000):
//   connect | disconnect          the remote connects or disconnects
//   ext none|nunchuk|classic|other    what is plugged into the remote ("other": an unsupported device)
//   motionplus on|off             a MotionPlus is fitted to the remote or taken off
//   buttons LIST                  the remote's held buttons: '-' for none, or names joined by '+' from
//                                 left right down up plus 1 2 a b minus home, and the Nunchuk's c z
//   classic LIST                  the Classic Controller's held buttons: '-' or names joined by '+' from
//                                 up down left right a b x y l r zl zr plus minus home
//   stick X Y                     the Nunchuk stick (each axis -1 to 1 at the rim)
//   lstick X Y | rstick X Y       the Classic Controller's sticks
//   triggers L R                  the Classic Controller's analog triggers, 0 to 1
//   acc X Y Z                     the remote's acceleration in units of gravity (at rest, face up: 0 -1 0)
//   nacc X Y Z                    the Nunchuk's acceleration
//   pointer X Y LIGHTS DIST       the pointer position (-1 to 1, y growing downwards), the sensor bar
//                                 lights seen (0, 1 or 2) and the distance from the bar in metres
//   horizon X Y                   the pointer's horizon (1 0 when the remote is held level)
//   gyro RX RY RZ AX AY AZ        MotionPlus rates and angles (pitch, yaw, roll)
//   error CODE                    the samples that follow carry this error code (-128 to 127; 0 none)
//   busy on|off                   the remote answers probes with "busy"
//   push                          records the current state as one sample of this frame
//
// The HOME button menu runs frames of its own while the game waits; its frames count like the
// game's. A menu that is open when the script has nothing left to play goes back to the game.
//
// Example: a remote with a Nunchuk connects at power-on, swings, and the reset button is pressed.
//   0 0 connect
//   0 0 ext nunchuk
//   90 0 buttons a+z
//   91 0 acc 2.5 -1 0
//   91 0 push
//   91 0 acc -2.5 -1 0
//   91 0 push
//   120 reset

#include "Platform/Host/InputScript.h"

#include "Platform/Host/HostFile.h"
#include "Platform/Host/TextReader.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace Host {
namespace {

constexpr uint32_t kMaxFrame = 100000000;
constexpr double kMaxMagnitude = 1000000.0;
constexpr int kMaxWords = 10;
constexpr size_t kMaxLine = 512;
constexpr int kChannels = 4;
// Samples a remote delivers in one frame at most (the samples of the pushes of that frame).
constexpr int kMaxPushes = 16;

struct Name {
    const char* name;
    uint32_t value;
};

// Bit numbers of the remote's button word (the Nunchuk's C and Z travel in it too).
constexpr Name kRemoteButtons[] = {{"left", 0}, {"right", 1}, {"down", 2}, {"up", 3},     {"plus", 4},
                                   {"2", 8},    {"1", 9},     {"b", 10},   {"a", 11},     {"minus", 12},
                                   {"z", 13},   {"c", 14},    {"home", 15}};
// Bit numbers of the Classic Controller's button word.
constexpr Name kClassicButtons[] = {{"up", 0}, {"left", 1}, {"zr", 2},    {"x", 3},     {"a", 4},
                                    {"y", 5},  {"b", 6},    {"zl", 7},    {"r", 9},     {"plus", 10},
                                    {"home", 11}, {"minus", 12}, {"l", 13}, {"down", 14}, {"right", 15}};
constexpr Name kExtensions[] = {{"none", 0}, {"nunchuk", 1}, {"classic", 2}, {"other", 3}};
constexpr Name kOnOff[] = {{"off", 0}, {"on", 1}};
// The menu's buttons, as the HOME button menu library numbers them.
constexpr Name kHomeMenuChoices[] = {{"return", 0}, {"menu", 1}, {"reset", 2}};

template <size_t N>
bool Lookup(const Name (&table)[N], const char* word, size_t length, uint32_t& value) {
    for (const Name& n : table) {
        if (std::strlen(n.name) == length && std::strncmp(n.name, word, length) == 0) {
            value = n.value;
            return true;
        }
    }
    return false;
}

template <size_t N>
bool LookupWord(const Name (&table)[N], const char* word, uint32_t& value) {
    return Lookup(table, word, std::strlen(word), value);
}

// A '+'-joined list of button names, or "-" for none.
template <size_t N>
bool ParseButtons(const Name (&table)[N], const char* word, uint32_t& bits) {
    bits = 0;
    if (std::strcmp(word, "-") == 0) return true;
    const char* p = word;
    while (true) {
        const char* plus = std::strchr(p, '+');
        const size_t length = plus ? static_cast<size_t>(plus - p) : std::strlen(p);
        uint32_t bit = 0;
        if (length == 0 || !Lookup(table, p, length, bit)) return false;
        bits |= 1u << bit;
        if (!plus) return true;
        p = plus + 1;
    }
}

bool ParseFloat(const char* word, float& out) {
    double v = 0;
    if (!WordToReal(word, kMaxMagnitude, v)) return false;
    out = static_cast<float>(v);
    return true;
}

bool ParseInteger(const char* word, long lo, long hi, long& out) {
    int64_t v = 0;
    if (!WordToInteger(word, lo, hi, v)) return false;
    out = static_cast<long>(v);
    return true;
}

struct CommandShape {
    const char* name;
    InputCommand command;
    int floats; ///< floats that follow the command word (Pointer: its two position floats)
};
constexpr CommandShape kShapes[] = {
    {"connect", InputCommand::Connect, 0},       {"disconnect", InputCommand::Disconnect, 0},
    {"stick", InputCommand::Stick, 2},           {"lstick", InputCommand::LeftStick, 2},
    {"rstick", InputCommand::RightStick, 2},     {"triggers", InputCommand::Triggers, 2},
    {"acc", InputCommand::Acc, 3},               {"nacc", InputCommand::NunchukAcc, 3},
    {"horizon", InputCommand::Horizon, 2},       {"gyro", InputCommand::Gyro, 6},
    {"push", InputCommand::Push, 0},
};

// Fills `event` from the words of one line; on failure `why` says what is wrong.
bool ParseLine(const char* const* words, int count, InputEvent& event, const char*& why) {
    event = InputEvent{};
    long frame = 0;
    if (!ParseInteger(words[0], 0, kMaxFrame, frame)) {
        why = "expected a frame number from 0 to 100000000 first";
        return false;
    }
    event.frame = static_cast<uint32_t>(frame);
    if (count < 2) {
        why = "expected a console button, 'homemenu' or a channel after the frame";
        return false;
    }
    if (count == 2 && (std::strcmp(words[1], "reset") == 0 || std::strcmp(words[1], "power") == 0)) {
        event.channel = -1;
        event.command = words[1][0] == 'r' ? InputCommand::Reset : InputCommand::Power;
        return true;
    }
    if (std::strcmp(words[1], "homemenu") == 0) {
        event.channel = -1;
        event.command = InputCommand::HomeMenu;
        if (count != 3 || !LookupWord(kHomeMenuChoices, words[2], event.word)) {
            why = "homemenu takes one of return, menu, reset";
            return false;
        }
        return true;
    }
    long channel = 0;
    if (count < 3 || !ParseInteger(words[1], 0, kChannels - 1, channel)) {
        why = "expected 'FRAME reset', 'FRAME power', 'FRAME homemenu CHOICE' or 'FRAME CHANNEL COMMAND ...' with a channel from 0 to 3";
        return false;
    }
    event.channel = static_cast<int8_t>(channel);
    const char* command = words[2];
    const char* const* args = words + 3;
    const int argCount = count - 3;

    for (const CommandShape& s : kShapes) {
        if (std::strcmp(command, s.name) != 0) continue;
        event.command = s.command;
        if (argCount != s.floats) {
            why = "wrong number of values for this command";
            return false;
        }
        for (int i = 0; i < s.floats; ++i) {
            if (!ParseFloat(args[i], event.v[i])) {
                why = "expected a finite number within +-1000000";
                return false;
            }
        }
        return true;
    }

    auto one = [&](const char* what) {
        if (argCount == 1) return true;
        why = what;
        return false;
    };
    if (std::strcmp(command, "ext") == 0) {
        event.command = InputCommand::Extension;
        if (!one("ext takes one of none, nunchuk, classic, other")) return false;
        if (!LookupWord(kExtensions, args[0], event.word)) {
            why = "ext takes one of none, nunchuk, classic, other";
            return false;
        }
        return true;
    }
    if (std::strcmp(command, "motionplus") == 0 || std::strcmp(command, "busy") == 0) {
        event.command = command[0] == 'm' ? InputCommand::MotionPlus : InputCommand::Busy;
        if (!one("expected on or off") || !LookupWord(kOnOff, args[0], event.word)) {
            why = "expected on or off";
            return false;
        }
        return true;
    }
    if (std::strcmp(command, "buttons") == 0) {
        event.command = InputCommand::Buttons;
        if (!one("buttons takes one list") || !ParseButtons(kRemoteButtons, args[0], event.word)) {
            why = "unknown remote button in the list (left right down up plus 1 2 a b minus home c z, joined by '+', or '-')";
            return false;
        }
        return true;
    }
    if (std::strcmp(command, "classic") == 0) {
        event.command = InputCommand::ClassicButtons;
        if (!one("classic takes one list") || !ParseButtons(kClassicButtons, args[0], event.word)) {
            why = "unknown Classic Controller button in the list (up down left right a b x y l r zl zr plus minus home, joined by '+', or '-')";
            return false;
        }
        return true;
    }
    if (std::strcmp(command, "error") == 0) {
        event.command = InputCommand::Error;
        long code = 0;
        if (!one("error takes one code") || !ParseInteger(args[0], -128, 127, code)) {
            why = "error takes one code from -128 to 127";
            return false;
        }
        event.word = static_cast<uint32_t>(code);
        return true;
    }
    if (std::strcmp(command, "pointer") == 0) {
        event.command = InputCommand::Pointer;
        long lights = 0;
        if (argCount != 4 || !ParseFloat(args[0], event.v[0]) || !ParseFloat(args[1], event.v[1]) ||
            !ParseInteger(args[2], 0, 2, lights) || !ParseFloat(args[3], event.v[2])) {
            why = "pointer takes X Y LIGHTS DIST (LIGHTS 0, 1 or 2)";
            return false;
        }
        event.word = static_cast<uint32_t>(lights);
        return true;
    }
    why = "unknown command";
    return false;
}

} // namespace

InputScript& GetInputScript() {
    // Static storage: the script must not depend on the heaps it serves.
    alignas(InputScript) static unsigned char storage[sizeof(InputScript)];
    static InputScript* script = new (storage) InputScript();
    return *script;
}

bool InputScript::Parse(const char* text, size_t length, const char* name) {
    count_ = 0;
    next_ = 0;
    uint32_t lastFrame = 0;
    // Pushes of the frame being read, per channel: a frame delivers at most kMaxPushes samples.
    uint32_t pushFrame[kChannels] = {};
    int pushes[kChannels] = {};
    TextReader::Format format;
    format.maxLineLength = kMaxLine - 1;
    TextReader reader(text, length, name, format);
    while (reader.NextLine()) {
        const char* words[kMaxWords];
        const int count = reader.WordCount();
        if (count > kMaxWords) {
            reader.Fail("too many words");
            break;
        }
        for (int i = 0; i < count; ++i) words[i] = reader.Word(i);
        InputEvent event;
        const char* why = "malformed line";
        if (!ParseLine(words, count, event, why)) {
            reader.Fail("%s", why);
            break;
        }
        if (event.frame < lastFrame) {
            reader.Fail("frame smaller than the frame of the line before");
            break;
        }
        if (event.command == InputCommand::Push) {
            // Frame 0 is frame 1: their pushes are one frame's samples.
            const uint32_t frame = event.frame > 0 ? event.frame : 1;
            const int channel = event.channel;
            pushes[channel] = pushFrame[channel] == frame ? pushes[channel] + 1 : 1;
            pushFrame[channel] = frame;
            if (pushes[channel] > kMaxPushes) {
                reader.Fail("more than %d pushes in one frame", kMaxPushes);
                break;
            }
        }
        if (count_ == kMaxInputEvents) {
            reader.Fail("more than 32768 instructions");
            break;
        }
        lastFrame = event.frame;
        events_[count_++] = event;
    }
    if (reader.Failed()) {
        // A script that fails anywhere plays nothing: the lines before the bad one are dropped too.
        count_ = 0;
        std::fprintf(stderr, "vyrn: %s\n", reader.Error());
        return false;
    }
    return true;
}

bool InputScript::Load(const char* path) {
    // Large enough for a full script of long lines.
    constexpr size_t kMaxBytes = 4u << 20;
    HostFile file;
    if (!file.Read(path, kMaxBytes)) {
        std::fprintf(stderr, "vyrn: controller script: %s\n", file.Why());
        return false;
    }
    return Parse(file.Data(), file.Size(), path);
}

bool InputScript::AddPresses(const char* list) {
    // Nothing is added unless the whole list is good.
    int count = pressCount_;
    InputEvent added[kMaxPresses];
    const char* p = list;
    while (true) {
        const char* comma = std::strchr(p, ',');
        const size_t length = comma ? static_cast<size_t>(comma - p) : std::strlen(p);
        char item[32];
        if (length == 0 || length >= sizeof item) return false;
        std::memcpy(item, p, length);
        item[length] = '\0';
        char* at = std::strchr(item, '@');
        if (!at) return false;
        *at = '\0';
        InputEvent press{};
        press.channel = -1;
        if (std::strcmp(item, "reset") == 0) press.command = InputCommand::Reset;
        else if (std::strcmp(item, "power") == 0) press.command = InputCommand::Power;
        else return false;
        long frame = 0;
        if (!ParseInteger(at + 1, 0, kMaxFrame, frame) || count == kMaxPresses) return false;
        press.frame = static_cast<uint32_t>(frame);
        added[count++ - pressCount_] = press;
        if (!comma) break;
        p = comma + 1;
    }
    for (int i = pressCount_; i < count; ++i) {
        presses_[i] = added[i - pressCount_];
        pressPlayed_[i] = false;
    }
    pressCount_ = count;
    return true;
}

void InputScript::Clear() {
    count_ = next_ = pressCount_ = 0;
}

bool InputScript::Exhausted() const {
    if (next_ < count_) return false;
    for (int i = 0; i < pressCount_; ++i) {
        if (!pressPlayed_[i]) return false;
    }
    return true;
}

void InputScript::PlayUntil(uint32_t frame, void (*play)(const InputEvent& event)) {
    while (next_ < count_ && events_[next_].frame <= frame) play(events_[next_++]);
    for (int i = 0; i < pressCount_; ++i) {
        if (pressPlayed_[i] || presses_[i].frame > frame) continue;
        pressPlayed_[i] = true;
        play(presses_[i]);
    }
}

} // namespace Host
