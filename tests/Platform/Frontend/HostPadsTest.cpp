/*
 * Plays keyboard and game controller input into Frontend::HostPads and checks which remote events
 * come out. Each test changes the pads' state through Key, Attach, Button, Stick or Close, then
 * has Play hand the resulting events to a recorder that turns them into short text lines. The
 * whole list is compared, so a missing, extra or misplaced event fails as well as a wrong one.
 * Play moves the state on: what it has reported once is not reported again until it changes.
 */
#include "Platform/Console/Pad/Pad.h"
#include "Platform/Frontend/HostPads.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The recorder is given nothing but the event, so its lines go through this global.
std::vector<std::string> gHostPadLines;

// The lines played, in the controller script's words.
void RecordHostPadLine(const Host::InputEvent& e) {
    using Host::InputCommand;
    char line[96];
    switch (e.command) {
    case InputCommand::Connect: std::snprintf(line, sizeof line, "%d connect", e.channel); break;
    case InputCommand::Disconnect: std::snprintf(line, sizeof line, "%d disconnect", e.channel); break;
    case InputCommand::Extension: std::snprintf(line, sizeof line, "%d ext %u", e.channel, e.word); break;
    case InputCommand::Buttons: std::snprintf(line, sizeof line, "%d buttons 0x%x", e.channel, e.word); break;
    // %g writes 1 as "1" and 0.5 as "0.5", so the expected lines carry no trailing zeros. A
    // negative zero would print as "-0" and fail the comparison.
    case InputCommand::Stick: std::snprintf(line, sizeof line, "%d stick %g %g", e.channel, e.v[0], e.v[1]); break;
    case InputCommand::Power: std::snprintf(line, sizeof line, "power"); break;
    // A command without a line of its own still leaves one, so that an unexpected event breaks the
    // comparison instead of going unseen.
    default: std::snprintf(line, sizeof line, "%d other", e.channel); break;
    }
    gHostPadLines.emplace_back(line);
}

// Clearing first makes the result the events of this one Play, not those of earlier calls.
std::vector<std::string> PlayedHostPadLines(Frontend::HostPads& pads) {
    gHostPadLines.clear();
    pads.Play(RecordHostPadLine);
    return gHostPadLines;
}

// Each name is looked up in both tables, and 0 stands for no button. The names are case-sensitive:
// "X" is the key for A while "x" is the controller button for 1, and "up" is neither the key "Up"
// nor the button "dpup". An empty name and a null one must give 0 too.
TEST(HostPadsTest, KeysAndControllerButtonsGiveTheDocumentedRemoteButtons) {
    struct Case {
        const char* name;
        uint32_t key;        // as a keyboard key
        uint32_t controller; // as a game controller button
    } cases[] = {
        {"Up", PAD_BUTTON_UP, 0},         {"Down", PAD_BUTTON_DOWN, 0},      {"Left", PAD_BUTTON_LEFT, 0},
        {"Right", PAD_BUTTON_RIGHT, 0},   {"X", PAD_BUTTON_A, 0},            {"Z", PAD_BUTTON_B, 0},
        {"1", PAD_BUTTON_1, 0},           {"2", PAD_BUTTON_2, 0},            {"Return", PAD_BUTTON_PLUS, 0},
        {"Backspace", PAD_BUTTON_MINUS, 0}, {"H", PAD_BUTTON_HOME, 0},       {"C", PAD_BUTTON_C, 0},
        {"V", PAD_BUTTON_Z, 0},           {"dpup", 0, PAD_BUTTON_UP},        {"dpdown", 0, PAD_BUTTON_DOWN},
        {"dpleft", 0, PAD_BUTTON_LEFT},   {"dpright", 0, PAD_BUTTON_RIGHT},  {"a", 0, PAD_BUTTON_A},
        {"b", 0, PAD_BUTTON_B},           {"x", 0, PAD_BUTTON_1},            {"y", 0, PAD_BUTTON_2},
        {"start", 0, PAD_BUTTON_PLUS},    {"back", 0, PAD_BUTTON_MINUS},     {"guide", 0, PAD_BUTTON_HOME},
        {"leftshoulder", 0, PAD_BUTTON_C}, {"rightshoulder", 0, PAD_BUTTON_Z},
        {"W", 0, 0}, {"Escape", 0, 0}, {"up", 0, 0}, {"", 0, 0}, {nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Frontend::KeyButton(c.name), c.key) << (c.name ? c.name : "null");
        EXPECT_EQ(Frontend::ControllerButton(c.name), c.controller) << (c.name ? c.name : "null");
    }
}

TEST(HostPadsTest, TheKeyboardIsRemoteZeroWithANunchukAndOnlyChangesArePlayed) {
    Frontend::HostPads pads;
    // The first Play reports the whole state although nothing was pressed.
    EXPECT_EQ(PlayedHostPadLines(pads), (std::vector<std::string>{"0 connect", "0 ext 1", "0 buttons 0x0", "0 stick 0 0"}));
    EXPECT_TRUE(PlayedHostPadLines(pads).empty());
    pads.Key("X", true);
    pads.Key("Up", true);
    pads.Key("X", true); // a key held down repeats nothing
    // Both presses come out as one event holding all the buttons down: 0x800 for A and 0x8 for Up.
    EXPECT_EQ(PlayedHostPadLines(pads), (std::vector<std::string>{"0 buttons 0x808"}));
    pads.Key("X", false);
    pads.Key("W", true);
    pads.Key("D", true);
    pads.Key("F7", true); // a key without a button changes nothing
    // Letting go of X leaves Up, 0x8. W and D together give 1 on both axes: the diagonal is not
    // shortened to length 1.
    EXPECT_EQ(PlayedHostPadLines(pads), (std::vector<std::string>{"0 buttons 0x8", "0 stick 1 1"}));
    pads.Key("W", false);
    pads.Key("D", false);
    pads.Key("Up", false);
    EXPECT_EQ(PlayedHostPadLines(pads), (std::vector<std::string>{"0 buttons 0x0", "0 stick 0 0"}));
}

TEST(HostPadsTest, ControllersJoinTheKeyboardOnRemoteZeroThenTakeTheOtherRemotes) {
    Frontend::HostPads pads;
    // Takes the lines of the first connection out of the way, so that the lists below hold only
    // what the controllers bring.
    PlayedHostPadLines(pads);
    pads.Attach(0, true);
    pads.Attach(1, true);
    pads.Button(0, "a", true);
    pads.Key("Z", true);
    pads.Stick(0, 0.5f, -0.25f);
    pads.Button(1, "guide", true);
    pads.Button(2, "a", true); // not attached
    // Remote 0 merges its two sources: 0x800 from the controller's "a" and 0x400 from the
    // keyboard's Z make 0xc00. Remote 1 is new and so reports its whole state, the untouched stick
    // included.
    EXPECT_EQ(PlayedHostPadLines(pads), (std::vector<std::string>{"0 buttons 0xc00", "0 stick 0.5 -0.25", "1 connect", "1 ext 1",
                                                       "1 buttons 0x8000", "1 stick 0 0"}));
    // Stick keys win over the first controller's stick while held.
    pads.Key("A", true);
    // The key replaces both axes: the controller's -0.25 is gone as well, not only its 0.5.
    EXPECT_EQ(PlayedHostPadLines(pads), (std::vector<std::string>{"0 stick -1 0"}));
    pads.Key("A", false);
    // No new Stick call is needed: the controller's last position was kept while the key covered
    // it.
    EXPECT_EQ(PlayedHostPadLines(pads), (std::vector<std::string>{"0 stick 0.5 -0.25"}));
    // A removed controller lets go of its buttons; the keyboard keeps remote 0 connected. A remote
    // connected again is given its whole state, not what it held before.
    pads.Attach(0, false);
    pads.Attach(1, false);
    // 0x400 is the Z key, still held. Remote 1 had "guide" down, yet it reports only the
    // disconnect, with no release before it.
    EXPECT_EQ(PlayedHostPadLines(pads), (std::vector<std::string>{"0 buttons 0x400", "0 stick 0 0", "1 disconnect"}));
    pads.Attach(1, true);
    EXPECT_EQ(PlayedHostPadLines(pads), (std::vector<std::string>{"1 connect", "1 ext 1", "1 buttons 0x0", "1 stick 0 0"}));
}

TEST(HostPadsTest, ClosingTheWindowPressesPowerOnceAfterTheRemotesChanges) {
    Frontend::HostPads pads;
    pads.Close();
    // Close comes before the first Play, so the power press has the whole connection to wait
    // behind.
    EXPECT_EQ(PlayedHostPadLines(pads), (std::vector<std::string>{"0 connect", "0 ext 1", "0 buttons 0x0", "0 stick 0 0", "power"}));
    EXPECT_TRUE(PlayedHostPadLines(pads).empty());
}

} // namespace
