// A person's controller, driven by controller scripts on the console clock (60 frames a second, so
// 100 ms is 6 frames).
#include "Engine/Core/x/xTRC.h"
#include "Platform/Console/Pad/Pad.h"
#include "Source/Engine/IO/Pad/PadNative.h"
#include "Source/Engine/Scaleform/SFWrap.h"
#include "zPlayerInputTestSupport.h"

#include <cstdio>
#include <ostream>
#include <string>

namespace {

using namespace zPlayerInputNS;

/// One scripted case: from frame `observeFrom` to `lastFrame` the observer describes the input once a
/// frame; the log records the frame and the description each time it changes ("-" for an empty one).
struct HumanScriptCase {
    // Becomes the last part of the GoogleTest name, so it must be unique and hold only letters,
    // digits or underscores.
    const char* id; ///< the test's name
    const char* name;
    // One command a line: the frame it takes effect, the controller port, then the command and its
    // arguments.
    const char* script;
    // The port the input is stepped at; it has to match the port named in the script.
    unsigned port;
    // Frames before observeFrom are stepped but not described, which gives the remote time to
    // connect. lastFrame is included.
    uint32_t observeFrom, lastFrame;
    // Called after the input has stepped and before the frame ends. It may also act on the input
    // or the pad layer, as HumanRumble does.
    std::string (*observe)(zPlayerInputHuman& input, uint32_t frame);
    const char* log;
    const char* printed[2]; ///< console output that must appear exactly once each (null for none)
};

// GoogleTest finds this by argument-dependent lookup and prints the case's description instead of
// its raw bytes.
void PrintTo(const HumanScriptCase& c, std::ostream* out) { *out << c.name; }

// The status starts as Hold so that a call without an answer must visibly set it to Undetermined.
// A status and an answer that disagree become a text of their own, which breaks the expected log.
std::string HumanTapHold(zPlayerInputHuman& input, uint32_t) {
    TapHoldStatus status = TapHold_Hold;
    const bool answer = input.TapHold(status, GAMEACTION_JUMP);
    if (!answer) return status == TapHold_Undetermined ? "" : "status without answer";
    return status == TapHold_Tap ? "tap" : status == TapHold_Hold ? "hold" : "answer without status";
}

std::string HumanStickOn(zPlayerInputHuman& input, uint32_t) {
    // Indexed by the enum value, so the order must stay that of InputDirection from INPUT_DIR_UP
    // to INPUT_DIR_NONE.
    static const char* const names[] = {"up", "down", "left", "right", "none"};
    const InputDirection d = input.StickOn(0, PADTYPE_GAME);
    return d >= INPUT_DIR_UP && d <= INPUT_DIR_NONE ? names[d] : "bad";
}

// The pad manager switches the pointer sensor on per scene; here it goes on at frame 10.
std::string HumanPointer(zPlayerInputHuman& input, uint32_t frame) {
    // Runs after the step of frame 10, so that frame still reads a warning at (0, 0). A case using
    // this observer must start observing by frame 10.
    if (frame == 10) IO::PadNative::DPDOn();
    IRStatus status = IR_VALID;
    const xVec2 p = input.GetIR(status, PADTYPE_GAME);
    static const char* const names[] = {"valid", "warning", "error"};
    char text[64];
    std::snprintf(text, sizeof text, "%s %g %g", status >= IR_VALID && status <= IR_ERROR ? names[status] : "bad", p.x, p.y);
    return text;
}

// Frame 20 starts a rumble of 0.5; 21 asks for 0.5 again after the motor was stopped behind the
// input's back, which must not drive it; 22 asks for 1.0; 23 stops; 24 stops again with the motor
// started behind its back, which must not drive it either.
std::string HumanRumble(zPlayerInputHuman& input, uint32_t frame) {
    // Valid as a channel only while the input holds a controller, so observation has to start
    // after the remote is taken.
    const int channel = static_cast<int>(input.GetPlayerInputPort());
    switch (frame) {
    case 20: input.StartRumble(0.5f); break;
    case 21:
        WPADControlMotor(channel, PAD_MOTOR_STOP);
        input.StartRumble(0.5f);
        break;
    case 22: input.StartRumble(1.0f); break;
    case 23: input.StopRumble(); break;
    case 24:
        WPADControlMotor(channel, PAD_MOTOR_RUMBLE);
        input.StopRumble();
        break;
    default: break;
    }
    return PADTestMotorRunning(channel) ? "motor" : "";
}

// The broadcast count is cumulative, so a repeated report would change the text and show up as an
// extra log entry. In the expected logs the value is the port plus one: 2 for port 1, 3 for port
// 2.
std::string HumanNunchuk(zPlayerInputHuman& input, uint32_t) {
    char text[64];
    std::snprintf(text, sizeof text, "%s broadcasts %u last 0x%X %g", input.NunchukConnected() ? "nunchuk" : "none",
                  Scaleform::SFWrap_BroadcastCount(), static_cast<unsigned>(Scaleform::SFWrap_LastBroadcastEvent()),
                  Scaleform::SFWrap_LastBroadcastValue());
    return text;
}

// Counts the pads held across the whole manager, not just this input's. The controller rules are
// asked about port 0 only, so the observer suits cases on that port.
std::string HumanHolding(zPlayerInputHuman& input, uint32_t) {
    int held = 0;
    for (IO::Pad* pad : GetPadManager()->acquiredPads) held += pad != nullptr;
    char text[64];
    if (input.IsPadDisabled()) std::snprintf(text, sizeof text, "free held %d", held);
    else std::snprintf(text, sizeof text, "port %u held %d", input.GetPlayerInputPort(), held);
    return text + std::string(xTRCPadIsPort(0, TRC_PadActive) ? " trc active" : "");
}

// The second argument chooses between the whole combination (false) and any button of it (true).
// With A+B held and A let go first, the whole is released at once; B going a frame later gives
// only released-any.
std::string HumanCombination(zPlayerInputHuman& input, uint32_t) {
    std::string s;
    const auto add = [&s](bool on, const char* name) {
        if (on) s += s.empty() ? name : std::string("+") + name;
    };
    add(input.Pressed(GAMEACTION_TK_MIZZET_GRAB, false, true), "pressed");
    add(input.Pressed(GAMEACTION_TK_MIZZET_GRAB, true, true), "pressed-any");
    add(input.Released(GAMEACTION_TK_MIZZET_GRAB, false, true), "released");
    add(input.Released(GAMEACTION_TK_MIZZET_GRAB, true, true), "released-any");
    return s;
}

constexpr const char* kHumanRemote = "0 0 connect\n0 0 ext nunchuk\n";

// Expected frames follow from 60 frames a second. A press from 20 to 38 lasts 300 ms and is a tap;
// one from 20 reaches 500 ms at frame 50 and becomes a hold. The pointer is last seen at frame 19,
// so its 300 frames of grace end at 319. A remote unplugged at 20 is let go 30 frames later, at
// 50.
const HumanScriptCase kHumanCases[] = {
    {"ShortPressIsATap", "a 300 ms press is a tap on its release", "0 0 connect\n0 0 ext nunchuk\n20 0 buttons a\n38 0 buttons -\n", 0, 10, 60,
     HumanTapHold, "38:tap 39:-", {}},
    {"LongPressHolds", "a 600 ms press holds every frame from 500 ms and gives nothing on release",
     "0 0 connect\n0 0 ext nunchuk\n20 0 buttons a\n56 0 buttons -\n", 0, 10, 80, HumanTapHold, "50:hold 56:-", {}},
    {"StickDirections", "the stick at pi/4 is up, at -pi/4 right, at magnitude 0.49 none",
     "0 0 connect\n0 0 ext nunchuk\n20 0 stick 0.5 0.5\n30 0 stick 0.5 -0.5\n40 0 stick 0.4851 0\n", 0, 10, 50, HumanStickOn,
     "10:none 20:up 30:right 40:none", {}},
    {"LostPointer", "a lost pointer repeats its last position for 5 seconds",
     "0 0 connect\n0 0 ext nunchuk\n12 0 pointer 0.25 -0.5 2 1.5\n20 0 pointer 0.25 -0.5 0 0\n", 0, 10, 330, HumanPointer,
     "10:warning 0 0 12:valid 0.25 0.5 20:warning 0.25 0.5 319:error 0 0", {}},
    {"Rumble", "the same rumble twice drives the motor once; a stop without rumble drives nothing", kHumanRemote, 0, 10, 30,
     HumanRumble, "20:motor 21:- 22:motor 23:- 24:motor", {}},
    {"NunchukPlugAndUnplug", "a Nunchuk unplugged and plugged back is reported once each way",
     "0 1 connect\n0 1 ext nunchuk\n20 1 ext none\n40 1 ext nunchuk\n", 1, 10, 60, HumanNunchuk,
     "10:nunchuk broadcasts 0 last 0xFFFFFFFF 0 20:none broadcasts 1 last 0x20 2 40:nunchuk broadcasts 2 last 0x21 2",
     {"Controller on port 1 has disconnected its nunchuk.\n", "Controller on port 1 has connected its nunchuk.\n"}},
    {"RemoteWithoutNunchuk", "a remote without a Nunchuk reports the disconnection once after it is taken", "0 2 connect\n", 2, 70, 90,
     HumanNunchuk, "70:none broadcasts 1 last 0x20 3", {"Controller on port 2 has disconnected its nunchuk.\n", nullptr}},
    // The pad layer keeps a disconnected remote present for 500 ms.
    {"Unplugged", "an unplugged controller frees the input and the pad and is forgotten by the controller rules",
     "0 0 connect\n0 0 ext nunchuk\n20 0 disconnect\n", 0, 10, 60, HumanHolding, "10:port 0 held 1 trc active 50:free held 0",
     {}},
    {"Combination", "a combination is pressed by its last button and released by its first",
     "0 0 connect\n0 0 ext nunchuk\n20 0 buttons a\n21 0 buttons a+b\n22 0 buttons -\n30 0 buttons b\n31 0 buttons -\n"
     "40 0 buttons a+b\n41 0 buttons a\n50 0 buttons a+b\n51 0 buttons b\n52 0 buttons -\n",
     0, 10, 60, HumanCombination,
     "20:pressed-any 21:pressed+pressed-any 22:released+released-any 23:- 30:pressed-any 31:released-any 32:- "
     "40:pressed+pressed-any 41:released+released-any 42:- 50:pressed+pressed-any 51:released+released-any 52:released-any 53:-",
     {}},
};

class zPlayerInputHumanScriptTest : public ScriptedPadTest, public ::testing::WithParamInterface<HumanScriptCase> {};

TEST_P(zPlayerInputHumanScriptTest, Log) {
    const HumanScriptCase& c = GetParam();
    StartPads(c.script);
    zPlayerInputHuman input;
    std::string log, previous;
    while (NextFrame() <= c.lastFrame) {
        // NextFrame only tells the number of the coming frame, so asking again after the loop
        // condition gives the same answer; the number has moved on once EndFrame has run.
        const uint32_t frame = NextFrame();
        Step(&input, &c.port, 1);
        if (frame >= c.observeFrom) {
            const std::string seen = c.observe(input, frame);
            // previous starts empty, so an empty description on the first observed frames is not
            // logged. That is why the tap log begins at 38 and not with "10:-".
            if (seen != previous) log += (log.empty() ? "" : " ") + std::to_string(frame) + ":" + (seen.empty() ? "-" : seen);
            previous = seen;
        }
        EndFrame();
    }
    EXPECT_EQ(log, c.log) << c.name;
    const std::string out = Captured();
    for (const char* line : c.printed) {
        // Cases with fewer than two expected lines leave null entries, which must not reach find.
        if (!line) continue;
        const size_t first = out.find(line);
        EXPECT_NE(first, std::string::npos) << c.name << ": " << line;
        // If the line was not found at all, first + 1 wraps to 0 and this search fails too, so
        // only the check above reports it.
        EXPECT_EQ(out.find(line, first + 1), std::string::npos) << c.name << ": " << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, zPlayerInputHumanScriptTest, ::testing::ValuesIn(kHumanCases),
                         [](const ::testing::TestParamInfo<HumanScriptCase>& info) { return std::string(info.param.id); });

} // namespace
