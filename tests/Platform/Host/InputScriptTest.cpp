/*
 * Feeds short script texts to the one shared input script and checks the events it keeps, the
 * refusals it prints to stderr and the frames at which events are handed out. Each parse starts
 * from an empty script, and a refused one leaves it empty, so the tests can reuse the object case
 * after case. Presses are added after a parse and play alongside its lines. Playing only moves
 * forward: a call hands over what has come due since the last one.
 */
#include "Platform/Host/InputScript.h"
#include "TestSupport.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using Host::InputCommand;
using Host::InputEvent;

bool Parse(const char* text) { return Host::GetInputScript().Parse(text, std::strlen(text), "script.txt"); }

// Outlives a single test, so a test that plays events clears it first and then reads them in the
// order they were handed over.
std::vector<InputEvent> gPlayed;
void Record(const InputEvent& e) { gPlayed.push_back(e); }

class InputScriptTest : public EngineTest {};

TEST_F(InputScriptTest, EveryCommandReadsItsValues) {
    // Comment lines and blank lines make no event: "ext classic" stands on the fourth line of the
    // text but is Event(1). Blanks and tabs both separate words.
    ASSERT_TRUE(Parse("# a remote\n0 0 connect  # at power-on\n\n0\t0 ext classic\n3 1 buttons a+b+home+c\n3 1 classic zl+right\n4 2 stick 0.5 -0.25\n"
                      "4 2 triggers 1 0.5\n5 3 acc 0 -1 0.5\n5 3 pointer 0.1 -0.2 2 1.5\n6 0 gyro 1 2 3 4 5 6\n"
                      "6 0 error -3\n6 0 busy on\n6 0 motionplus on\n7 0 push\n8 reset\n8 power\n9 1 disconnect\n"));
    const Host::InputScript& s = Host::GetInputScript();
    ASSERT_EQ(s.EventCount(), 16);
    EXPECT_EQ(s.Event(1).command, InputCommand::Extension);
    EXPECT_EQ(s.Event(1).word, 2u);
    // Names joined by '+' are OR-ed into one word, here 0xCC00. The classic names have a bit table
    // of their own: bit 15 is set in the next word too, by a different set of names.
    EXPECT_EQ(s.Event(2).word, (1u << 11) | (1u << 10) | (1u << 15) | (1u << 14));
    EXPECT_EQ(s.Event(3).word, (1u << 7) | (1u << 15));
    EXPECT_EQ(s.Event(4).channel, 2);
    EXPECT_FLOAT_EQ(s.Event(4).v[1], -0.25f);
    EXPECT_EQ(s.Event(7).command, InputCommand::Pointer);
    // The third pointer value is a whole number and goes to word, so the fourth, 1.5, moves up to
    // v[2]. The refusal test below shows that 3 is already out of range for it.
    EXPECT_EQ(s.Event(7).word, 2u);
    EXPECT_FLOAT_EQ(s.Event(7).v[2], 1.5f);
    EXPECT_FLOAT_EQ(s.Event(8).v[5], 6.0f);
    // A negative value is kept as its 32-bit pattern, so a reader has to cast word back to signed.
    EXPECT_EQ(static_cast<int32_t>(s.Event(9).word), -3);
    EXPECT_EQ(s.Event(13).command, InputCommand::Reset);
    // Console commands such as reset carry no remote in their line, and -1 marks that.
    EXPECT_EQ(s.Event(13).channel, -1);
    EXPECT_EQ(s.Event(14).command, InputCommand::Power);
}

TEST_F(InputScriptTest, MalformedLinesAreRefusedWithTheirLineNumber) {
    const struct {
        const char* text;
        const char* where;
    } cases[] = {
        {"0 0 connect\n1 4 connect\n", "script.txt:2:"},
        {"x 0 connect\n", "script.txt:1:"},
        {"0 0 jump\n", "script.txt:1:"},
        {"0 0 stick 1\n", "script.txt:1:"},
        {"0 0 stick 1 nan\n", "script.txt:1:"},
        {"0 0 acc 1 2 1e9\n", "script.txt:1:"},
        {"0 0 buttons a+q\n", "script.txt:1:"},
        {"0 0 buttons a++b\n", "script.txt:1:"},
        {"0 0 classic zl+-\n", "script.txt:1:"},
        {"0 0 ext dongle\n", "script.txt:1:"},
        {"0 0 pointer 0 0 3 1\n", "script.txt:1:"},
        {"0 0 error 128\n", "script.txt:1:"},
        {"0 0 busy maybe\n", "script.txt:1:"},
        {"\n\n5 0 connect\n4 0 connect\n", "script.txt:4:"},
        {"5 reset now\n", "script.txt:1:"},
        {"-1 reset\n", "script.txt:1:"},
        {"100000001 reset\n", "script.txt:1:"},
        {"0 0 push extra\n", "script.txt:1:"},
        {"5 homemenu\n", "script.txt:1:"},
        {"5 homemenu quit\n", "script.txt:1:"},
        {"5 homemenu reset now\n", "script.txt:1:"},
        {"0 0 connect\n1\n", "script.txt:2:"},
    };
    for (const auto& c : cases) {
        // Capture starts anew for each case, so a message left from an earlier case cannot satisfy
        // the check.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Parse(c.text)) << c.text;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.where), std::string::npos) << c.text << " -> " << err;
        EXPECT_EQ(Host::GetInputScript().EventCount(), 0);
    }
    // A NUL byte inside a line, and an overlong line.
    const char nul[] = "0 0 connect\n0 0\0 push\n";
    testing::internal::CaptureStderr();
    // The length is passed by hand because strlen, used by the helper above, would stop at the
    // inner NUL. The -1 leaves out the array's own terminator.
    EXPECT_FALSE(Host::GetInputScript().Parse(nul, sizeof nul - 1, "script.txt"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("script.txt:2:"), std::string::npos);
    // The leading blanks count towards the length: without them the line is a valid
    // seven-character reset.
    std::string longLine(600, ' ');
    longLine += "0 reset\n";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Parse(longLine.c_str()));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("script.txt:1:"), std::string::npos);
}

TEST_F(InputScriptTest, ALineThatIsNoInstructionLeavesTheScriptEmpty) {
    // A NUL byte, an overlong line and too many words, each after a good line.
    const std::string cases[] = {std::string("0 0 connect\n0 0\0 push\n", 22), "0 0 connect\n" + std::string(600, ' ') + "0 reset\n",
                                 "0 0 connect\n0 0 gyro 1 2 3 4 5 6 7 8\n"};
    for (const std::string& text : cases) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Host::GetInputScript().Parse(text.data(), text.size(), "script.txt"));
        EXPECT_NE(testing::internal::GetCapturedStderr().find("script.txt:2:"), std::string::npos);
        EXPECT_EQ(Host::GetInputScript().EventCount(), 0);
    }
}

TEST_F(InputScriptTest, AFrameTakesAtMostSixteenPushesPerRemote) {
    auto pushes = [](const char* frame, int channel, int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += std::string(frame) + " " + std::to_string(channel) + " push\n";
        return text;
    };
    const struct {
        std::string text;
        const char* refusal; // null: accepted
    } cases[] = {
        {pushes("5", 0, 16), nullptr},
        {pushes("5", 0, 16) + pushes("5", 1, 16) + pushes("6", 0, 16), nullptr},
        {pushes("5", 0, 17), "script.txt:17: more than 16 pushes in one frame"},
        // Frame 0 is frame 1.
        {pushes("0", 2, 10) + pushes("1", 2, 7), "script.txt:17: more than 16 pushes in one frame"},
        {"3 0 connect\n" + pushes("3", 0, 8) + "3 0 acc 1 0 0\n" + pushes("3", 0, 9), "script.txt:19: more than 16 pushes in one frame"},
    };
    for (const auto& c : cases) {
        if (!c.refusal) {
            EXPECT_TRUE(Host::GetInputScript().Parse(c.text.data(), c.text.size(), "script.txt")) << c.text;
            continue;
        }
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Host::GetInputScript().Parse(c.text.data(), c.text.size(), "script.txt")) << c.text;
        // The whole output is compared, so a refusal prints exactly one line.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("vyrn: ") + c.refusal + "\n");
    }
}

TEST_F(InputScriptTest, AFolderIsNoScript) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Host::GetInputScript().Load(::testing::TempDir().c_str()));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("is a folder, not a file"), std::string::npos);
}

TEST_F(InputScriptTest, LinesAndPressesPlayOnceWhenTheirFrameComes) {
    Host::InputScript& s = Host::GetInputScript();
    ASSERT_TRUE(Parse("1 0 connect\n3 0 push\n3 reset\n5 1 connect\n"));
    ASSERT_TRUE(s.AddPresses("power@3,reset@4"));
    EXPECT_FALSE(s.AddPresses("reset"));
    EXPECT_FALSE(s.AddPresses("jump@3"));
    EXPECT_FALSE(s.AddPresses("reset@x"));
    // A list with one bad item is refused whole. Had its reset@3 been kept, frame 3 would play one
    // event more than is counted below.
    EXPECT_FALSE(s.AddPresses("reset@3,"));
    gPlayed.clear();
    s.PlayUntil(1, Record);
    EXPECT_EQ(gPlayed.size(), 1u);
    // Within a frame the script's lines come first, in file order, and the presses follow.
    s.PlayUntil(3, Record);
    ASSERT_EQ(gPlayed.size(), 4u);
    EXPECT_EQ(gPlayed[1].command, InputCommand::Push);
    EXPECT_EQ(gPlayed[2].command, InputCommand::Reset);
    EXPECT_EQ(gPlayed[3].command, InputCommand::Power);
    s.PlayUntil(3, Record);
    EXPECT_EQ(gPlayed.size(), 4u);
    // One call over several frames plays all due lines before the due presses: the connect of
    // frame 5 comes ahead of reset@4.
    s.PlayUntil(10, Record);
    ASSERT_EQ(gPlayed.size(), 6u);
    EXPECT_EQ(gPlayed[4].command, InputCommand::Connect);
    EXPECT_EQ(gPlayed[5].command, InputCommand::Reset);
}

TEST_F(InputScriptTest, TheHomeMenuChoiceIsAConsoleLineAndTheScriptKnowsWhenItIsOver) {
    Host::InputScript& s = Host::GetInputScript();
    ASSERT_TRUE(Parse("2 homemenu return\n3 homemenu menu\n4 homemenu reset\n"));
    ASSERT_EQ(s.EventCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.Event(i).command, InputCommand::HomeMenu);
        EXPECT_EQ(s.Event(i).channel, -1);
        // The choices are numbered return 0, menu 1 and reset 2, in the order of the lines above.
        EXPECT_EQ(s.Event(i).word, static_cast<uint32_t>(i));
    }
    ASSERT_TRUE(s.AddPresses("power@6"));
    gPlayed.clear();
    s.PlayUntil(4, Record);
    EXPECT_FALSE(s.Exhausted()); // the press is still to come
    s.PlayUntil(6, Record);
    EXPECT_TRUE(s.Exhausted());
    EXPECT_EQ(gPlayed.size(), 4u);
}

} // namespace
