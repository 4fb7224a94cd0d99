/*
 * Merges the keyboard and the host's controllers into remotes and plays the differences as input
 * events. Key, Attach, Button and Stick only record what is held; Play compares that with what
 * each remote was last given and sends the changes. Something pressed and released between two
 * calls of Play therefore leaves no event. The keyboard feeds the first remote, together with the
 * first controller.
 */
#include "Platform/Frontend/HostPads.h"

#include "Platform/Console/Pad/Pad.h"

#include <cstring>

namespace Frontend {
namespace {

struct NamedButton {
    const char* name;
    uint32_t button;
};

constexpr NamedButton kKeys[] = {
    {"Left", PAD_BUTTON_LEFT},   {"Right", PAD_BUTTON_RIGHT},          {"Down", PAD_BUTTON_DOWN}, {"Up", PAD_BUTTON_UP},
    {"X", PAD_BUTTON_A},         {"Z", PAD_BUTTON_B},                  {"1", PAD_BUTTON_1},       {"2", PAD_BUTTON_2},
    {"Return", PAD_BUTTON_PLUS}, {"Backspace", PAD_BUTTON_MINUS},      {"H", PAD_BUTTON_HOME},    {"C", PAD_BUTTON_C},
    {"V", PAD_BUTTON_Z},
};

constexpr NamedButton kControllerButtons[] = {
    {"dpleft", PAD_BUTTON_LEFT}, {"dpright", PAD_BUTTON_RIGHT}, {"dpdown", PAD_BUTTON_DOWN},      {"dpup", PAD_BUTTON_UP},
    {"a", PAD_BUTTON_A},         {"b", PAD_BUTTON_B},           {"x", PAD_BUTTON_1},              {"y", PAD_BUTTON_2},
    {"start", PAD_BUTTON_PLUS},  {"back", PAD_BUTTON_MINUS},    {"guide", PAD_BUTTON_HOME},       {"leftshoulder", PAD_BUTTON_C},
    {"rightshoulder", PAD_BUTTON_Z},
};

// The stick keys, each a bit of HostPads::stickKeys_, and where each pushes the stick.
struct StickKey {
    const char* name;
    float x, y;
};
constexpr StickKey kStickKeys[] = {{"W", 0, 1}, {"A", -1, 0}, {"S", 0, -1}, {"D", 1, 0}};

// Names must match exactly, case included. An unknown or null name gives 0, an empty mask with
// which SetBits changes nothing, so callers need no check of their own.
template <size_t N>
uint32_t FindNamedButton(const NamedButton (&table)[N], const char* name) {
    if (!name) return 0;
    for (const NamedButton& b : table)
        if (std::strcmp(b.name, name) == 0) return b.button;
    return 0;
}

uint32_t SetBits(uint32_t bits, uint32_t mask, bool on) { return on ? bits | mask : bits & ~mask; }

Host::InputEvent PadLine(int channel, Host::InputCommand command, uint32_t word = 0, float x = 0, float y = 0) {
    Host::InputEvent e = {};
    e.channel = static_cast<int8_t>(channel);
    e.command = command;
    e.word = word;
    e.v[0] = x;
    e.v[1] = y;
    return e;
}

} // namespace

uint32_t KeyButton(const char* keyName) { return FindNamedButton(kKeys, keyName); }
uint32_t ControllerButton(const char* buttonName) { return FindNamedButton(kControllerButtons, buttonName); }

void HostPads::Key(const char* keyName, bool down) {
    keyButtons_ = SetBits(keyButtons_, KeyButton(keyName), down);
    // Bit i stands for entry i of kStickKeys, the same numbering Play uses to read the bits back.
    for (uint32_t i = 0; i < sizeof kStickKeys / sizeof kStickKeys[0]; ++i)
        if (keyName && std::strcmp(kStickKeys[i].name, keyName) == 0) stickKeys_ = SetBits(stickKeys_, 1u << i, down);
}

void HostPads::Attach(int pad, bool attached) {
    if (pad < 0 || pad >= kHostPads) return;
    // Starts from an empty state either way, so nothing held at a disconnection is still down when
    // the controller returns. Button and Stick ignore a controller that is not attached.
    controllers_[pad] = Controller{};
    controllers_[pad].attached = attached;
}

void HostPads::Button(int pad, const char* buttonName, bool down) {
    if (pad < 0 || pad >= kHostPads || !controllers_[pad].attached) return;
    controllers_[pad].buttons = SetBits(controllers_[pad].buttons, ControllerButton(buttonName), down);
}

void HostPads::Stick(int pad, float x, float y) {
    if (pad < 0 || pad >= kHostPads || !controllers_[pad].attached) return;
    controllers_[pad].x = x;
    controllers_[pad].y = y;
}

void HostPads::Play(void (*play)(const Host::InputEvent& event)) {
    using Host::InputCommand;
    for (int c = 0; c < kHostPads; ++c) {
        const Controller& pad = controllers_[c];
        // The first remote is connected even without a controller, because the keyboard plays it.
        Remote want = {c == 0 || pad.attached, pad.buttons, pad.x, pad.y};
        if (c == 0) {
            want.buttons |= keyButtons_;
            // Held stick keys win over the controller's stick.
            if (stickKeys_ != 0) {
                // The held keys add up from zero: W and D give (1, 1), A and D cancel to (0, 0).
                // Even then the controller's stick is overridden, as the test is on the keys held
                // and not on the sum.
                want.x = want.y = 0;
                for (uint32_t i = 0; i < sizeof kStickKeys / sizeof kStickKeys[0]; ++i) {
                    if ((stickKeys_ & (1u << i)) == 0) continue;
                    want.x += kStickKeys[i].x;
                    want.y += kStickKeys[i].y;
                }
            }
        }
        Remote& had = played_[c];
        // The remote keeps what it was last given, through a disconnection too: a connection
        // gives it the whole state.
        const bool connecting = want.connected && !had.connected;
        if (want.connected != had.connected) {
            play(PadLine(c, want.connected ? InputCommand::Connect : InputCommand::Disconnect));
            // The extension follows the connection at once, ahead of the buttons and stick sent
            // below.
            if (want.connected) play(PadLine(c, InputCommand::Extension, PAD_DEV_NUNCHUK));
            // Set here because a disconnected remote leaves the loop body before had = want;
            // without it the disconnection would be played again on every call.
            had.connected = want.connected;
        }
        if (!want.connected) continue;
        // After a connection both lines go out even when nothing differs from the remembered
        // state. Otherwise a line is sent only for the part that changed, so a steady state plays
        // nothing.
        if (connecting || want.buttons != had.buttons) play(PadLine(c, InputCommand::Buttons, want.buttons));
        if (connecting || want.x != had.x || want.y != had.y) play(PadLine(c, InputCommand::Stick, 0, want.x, want.y));
        had = want;
    }
    // Played once per request, after the remotes' events, and with channel -1 in place of a
    // remote's number.
    if (powerPending_) {
        powerPending_ = false;
        play(PadLine(-1, InputCommand::Power));
    }
}

} // namespace Frontend
