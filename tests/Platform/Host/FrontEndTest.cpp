/*
 * Runs the harness's window support against a fake front end, a table of functions that record
 * what they are given in globals. The --window option leads to FakeOpen, each retrace to FakeShow
 * and FakePoll, and the motor calls to FakeRumble. Most tests skip the option and mark the window
 * open with SetWindowOpen, after putting the fake table in place.
 */
#include "Platform/Console/GX/GXRenderMode.h"
#include "Platform/Console/Pad/Pad.h"
#include "Platform/Console/VI/VI.h"
#include "Platform/Host/FrontEnd.h"
#include "TestSupport.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// A front end of the test's own: it records the pictures and plays the lines it is given.
struct Shown {
    // Only the address is kept and compared; null stands for a blank picture.
    const void* xfb;
    uint32_t width, height;
};
std::vector<Shown> gShown;
std::vector<Host::InputEvent> gToPlay;
bool gOpens = true;
int gOpenCalls = 0;

bool FakeOpen(char* why, size_t size) {
    ++gOpenCalls;
    if (!gOpens) std::snprintf(why, size, "no display");
    return gOpens;
}
void FakeShow(const void* xfb, uint32_t width, uint32_t height) { gShown.push_back({xfb, width, height}); }
// Emptying the queue makes each event play once, at the first poll after it was queued.
void FakePoll(void (*play)(const Host::InputEvent& event)) {
    for (const Host::InputEvent& e : gToPlay) play(e);
    gToPlay.clear();
}
std::vector<std::pair<int32_t, bool>> gRumbles;
void FakeRumble(int32_t channel, bool on) { gRumbles.emplace_back(channel, on); }
constexpr Host::FrontEnd kFake = {FakeOpen, FakeShow, FakePoll, nullptr, FakeRumble};

class FrontEndTest : public EngineTest {
protected:
    // The front end built into the program is remembered here and put back by TearDown, so that
    // the fake does not outlast its test. The globals are reset because the tests of one process
    // share them.
    void SetUp() override {
        EngineTest::SetUp();
        built_ = Host::BuiltFrontEnd();
        gShown.clear();
        gToPlay.clear();
        gOpens = true;
        gOpenCalls = 0;
        gRumbles.clear();
    }
    void TearDown() override {
        Host::SetBuiltFrontEnd(built_);
        EngineTest::TearDown();
    }
    // The option is copied into a string because argv needs characters that may be written to.
    static bool Parse(const char* option) {
        char name[] = "vyrn";
        std::string arg = option;
        char* argv[] = {name, arg.data(), nullptr};
        int argc = 2;
        return Host::GetHarness().ParseOptions(argc, argv);
    }
    const Host::FrontEnd* built_ = nullptr;
};

TEST_F(FrontEndTest, WindowIsRefusedByABuildWithoutOneOrWhenItCannotOpen) {
    Host::SetBuiltFrontEnd(nullptr);
    EXPECT_FALSE(Parse("--window"));
    EXPECT_FALSE(Host::GetHarness().WindowOpen());
    EXPECT_EQ(Host::OpenFrontEnd(), nullptr);

    Host::SetBuiltFrontEnd(&kFake);
    EXPECT_FALSE(Parse("--window=yes"));
    // A value after --window is refused before the front end is asked to open.
    EXPECT_EQ(gOpenCalls, 0);
    gOpens = false;
    EXPECT_FALSE(Parse("--window"));
    // A failed open leaves no front end in use, and the option can be given again once opening
    // works.
    EXPECT_EQ(Host::OpenFrontEnd(), nullptr);
    gOpens = true;
    EXPECT_TRUE(Parse("--window"));
    EXPECT_EQ(Host::OpenFrontEnd(), &kFake);
}

TEST_F(FrontEndTest, TheWindowShowsAtEveryRetraceWhatAFrameDumpWouldHold) {
    Host::SetBuiltFrontEnd(&kFake);
    Host::GetHarness().SetWindowOpen(true);
    static uint8_t xfb1[16], xfb2[16];
    VIWaitForRetrace(); // nothing to show before the output is configured
    EXPECT_TRUE(gShown.empty());
    VIConfigure(&GXPal528IntDf);
    VISetNextFrameBuffer(xfb1);
    VIFlush();
    VIWaitForRetrace(); // blank until the output is turned on
    VISetNextFrameBuffer(xfb2);
    VISetBlack(false);
    VIFlush();
    VIWaitForRetrace();
    VIWaitForRetrace();
    // Four retraces gave three pictures, as the one before VIConfigure shows nothing. The first is
    // null although xfb1 was set, because the output was still black; xfb2 is then shown at both
    // later retraces without being set again.
    ASSERT_EQ(gShown.size(), 3u);
    EXPECT_EQ(gShown[0].xfb, nullptr);
    EXPECT_EQ(gShown[1].xfb, xfb2);
    EXPECT_EQ(gShown[2].xfb, xfb2);
    for (const Shown& s : gShown) EXPECT_EQ(std::to_string(s.width) + "x" + std::to_string(s.height), "640x528");

    Host::GetHarness().SetWindowOpen(false);
    VIWaitForRetrace();
    EXPECT_EQ(gShown.size(), 3u);
}

TEST_F(FrontEndTest, TheWindowsInputDrivesTheRemotesAfterTheScriptsLinesOfTheFrame) {
    Host::SetBuiltFrontEnd(&kFake);
    Host::GetHarness().SetWindowOpen(true);
    const char script[] = "0 0 connect\n2 0 buttons a\n";
    // The length leaves out the string's terminating zero.
    ASSERT_TRUE(Host::GetInputScript().Parse(script, sizeof script - 1, "test"));
    KPADInit();
    Host::InputEvent b = {};
    b.channel = 0;
    b.command = Host::InputCommand::Buttons;
    b.word = PAD_BUTTON_B;
    gToPlay.push_back(b);
    VIWaitForRetrace(); // frame 2 begins: the script's A, then the window's B
    KPADStatus s[PAD_MAX_SAMPLES];
    ASSERT_EQ(KPADRead(0, s, PAD_MAX_SAMPLES), 1);
    // A Buttons event replaces the whole state, so the last one played wins. A here would mean
    // that the script ran after the window, and both bits that the two were merged.
    EXPECT_EQ(s[0].hold, PAD_BUTTON_B);
}

TEST_F(FrontEndTest, TheWindowRumblesARemotesControllerWhileItsMotorRuns) {
    Host::SetBuiltFrontEnd(&kFake);
    Host::GetHarness().SetWindowOpen(true);
    const char script[] = "0 1 connect\n";
    ASSERT_TRUE(Host::GetInputScript().Parse(script, sizeof script - 1, "test"));
    KPADInit();
    VIWaitForRetrace();
    WPADControlMotor(1, PAD_MOTOR_RUMBLE);
    WPADControlMotor(1, PAD_MOTOR_RUMBLE);
    WPADControlMotor(2, PAD_MOTOR_RUMBLE); // not connected
    WPADControlMotor(1, PAD_MOTOR_STOP);
    // Four motor calls give two entries: the second start on remote 1 changes nothing, and remote
    // 2 was never connected.
    const std::vector<std::pair<int32_t, bool>> expected = {{1, true}, {1, false}};
    EXPECT_EQ(gRumbles, expected) << "only the changes of a connected remote";
}

} // namespace
