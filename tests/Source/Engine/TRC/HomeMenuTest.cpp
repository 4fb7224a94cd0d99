// The HOME button menu over the game, driven by a controller script: frames of the pad modules, then
// the menu module's SwapRender inside the render critical section, as the frame loop runs them.
#include "Source/Engine/System/ModuleManager.h"
#include "Source/Engine/TRC/HomeMenu.h"

#include "Platform/Console/GX/GX.h"
#include "Platform/Console/GX/GXCallLog.h"
#include "Platform/Console/SC/SC.h"
#include "Platform/Console/VI/VI.h"
#include "Platform/Host/InputScript.h"
#include "Source/Engine/Graphics/BuildBuffer.h"
#include "Source/Engine/Graphics/Display.h"
#include "Source/Engine/Graphics/RenderThread.h"
#include "Source/Engine/IO/Pad/ConsolePadDevice.h"
#include "Source/Engine/IO/Pad/PadNative.h"
#include "Source/Engine/IO/PadModules.h"
#include "Source/Engine/Memory/FrameAllocator.h"
#include "Source/Engine/System/Time.h"
#include "Source/Engine/TRC/HomeMenuModule.h"
#include "Source/Engine/TRC/TRCModule.h"
#include "tests/Platform/Console/DVD/DiscTestSupport.h"

#include <cstring>
#include <string>

namespace {

using HomeMenu::homeMenuModule;

// Each archive is written with its own name as content, so Layout() tells which one the menu
// loaded.
const char* const kArchives[] = {"homeBtn.arc",     "homeBtn_ENG.arc", "homeBtn_GER.arc", "homeBtn_FRA.arc", "homeBtn_SPA.arc",
                                 "homeBtn_ITA.arc", "homeBtn_NED.arc", "homeBtn_CHN.arc", "homeBtn_KOR.arc"};

int gDisabledCalls = 0;
int gPauses = 0;
int gResumes = 0;

// A remote on channel 0 that has attached by frame 70.
constexpr const char* kRemote = "0 0 connect\n";
// Tests with a remote run to this frame first, so the button presses in their scripts, at frame 72
// or later, meet one that is already connected.
constexpr int kAttached = 70;

// Writes a small disc with the menu's files, sets up the memory the menu borrows and hooks up
// counting callbacks. A test calls Start with a script and then steps the frames itself; the menu
// runs its own frame loop inside SwapRender, so one call of Frame can cover many retraces.
class HomeMenuTest : public DiscTest {
protected:
    void SetUp() override {
        DiscTest::SetUp();
        for (const char* name : kArchives) Write(std::string("hbm/HomeButton2/") + name, std::string("layout ") + name);
        Write("hbm/HomeButton2/SpeakerSe.arc", std::string(3000, 's'));
        Write("hbm/HomeButton2/home.csv", "messages");
        Write("hbm/HomeButton2/config.txt", "config=1\n");
        Write("hbm/HomeButton2/HomeButtonSe.arc", std::string(5000, 'h'));
        // The menu puts its files in the render build buffer and its library and sound buffers in
        // the update frame allocator, so both have to exist before it can open.
        Memory::CreateFrameAllocators();
        Graphics::buildMemoryModule->RenderStartup(0);
        TRC::wiiDVDErrorCriticalSection.Create();
        TRC::SetSoundControlCallbacks([] { ++gPauses; }, [] { ++gResumes; });
        OSSetPowerCallback(TRC::PowerCallback);
        homeMenuModule->SetDisabledIconCB([] { ++gDisabledCalls; });
        homeMenuModule->isAllowed = true;
    }
    void TearDown() override {
        if (started_) {
            IO::padModule->FinalStepEnd(0);
            System::ModuleManager::StopModules();
        }
        DiscTest::TearDown();
    }
    void Start(const std::string& script) {
        ASSERT_TRUE(Host::GetInputScript().Parse(script.data(), script.size(), "test"));
        ASSERT_TRUE(System::ModuleManager::StartModules({IO::consolePadModule, System::timeModule}));
        started_ = true;
    }
    // One game frame: the pads, then the menu module after the frame has been rendered, then the retrace.
    static void Frame() {
        IO::padModule->StepBegin(0);
        IO::padModule->Update(0);
        Graphics::RenderLoopEnterCS();
        homeMenuModule->SwapRender(0);
        Graphics::RenderLoopExitCS();
        VIWaitForRetrace();
    }
    // Game frames until the retrace count reaches `frame`.
    static void RunTo(uint32_t frame) {
        while (VIGetRetraceCount() < frame && !TRC::IsShutdownInProgress()) Frame();
    }
    // Runs to the frame, then forces the menu open in the next frame and runs it to its end.
    static void ForceMenu() {
        // Stands in for a HOME press, so no remote is needed. The menu's whole run happens inside
        // the one Frame call and is over when this returns.
        homeMenuModule->forceActivate = true;
        Frame();
    }
    static std::string Layout() { return static_cast<const char*>(HomeMenu::hbmInfo.layoutBuf); }

    bool started_ = false;
};

TEST_F(HomeMenuTest, HomeOpensTheMenuAndReturnToTheGameGivesEverythingBack) {
    // A script line starts with the frame in which it takes effect. HOME goes down at 72 and up at
    // 73, and the menu's choice is made at 80.
    Start(std::string(kRemote) + "72 0 buttons home\n73 0 buttons -\n80 homemenu return\n");
    RunTo(kAttached);
    const uint32_t before = VIGetRetraceCount();
    const int64_t ticks = OSGetTime();
    ClearCaptured();
    RunTo(90);
    EXPECT_EQ(HBMTestFrames(), 8); // the menu's frames ran inside one game frame, until frame 80
    EXPECT_FALSE(HBMTestIsOpen());
    EXPECT_FALSE(HomeMenu::isHomeMenuActive);
    EXPECT_FALSE(HomeMenu::homeBtnSwitch);
    // One pause per menu frame, 80 - 72 = 8, but a single resume when the game goes on.
    EXPECT_EQ(gPauses, 8);
    EXPECT_EQ(gResumes, 1);
    EXPECT_FALSE(TRC::IsShutdownInProgress());
    EXPECT_EQ(IO::PadNative::dpdRefCount, 0);
    EXPECT_EQ(TRC::wiiDVDErrorCriticalSection.RefCount(), 0);
    EXPECT_FALSE(VIIsBlack()); // the menu's first frame unblanked the video
    EXPECT_GT(OSGetTime(), ticks);
    EXPECT_GT(VIGetRetraceCount(), before);
    const long data = HomeMenu::homeMenuDataAllocator.current - HomeMenu::homeMenuDataAllocator.start;
    const long buffer = HomeMenu::homeMenuBufferAllocator.current - HomeMenu::homeMenuBufferAllocator.start;
    EXPECT_EQ(Captured(), "Select Btn:0\nReassigned:0\nTotal Memory Used by HomeMenu: " + std::to_string(data + buffer) + " bytes\n");
    // The files hold 22, 3000, 8, 9 and 5000 bytes, each rounded up to a multiple of 32: 3000
    // becomes 94 * 32 = 3008 and 5000 becomes 157 * 32 = 5024.
    EXPECT_EQ(data, 32 + 3008 + 32 + 32 + 5024); // each file at a 32-byte boundary
    // Alignment in the borrowed buffer can add up to 31 bytes, so the size is checked as a range.
    EXPECT_GE(buffer, HomeMenu::kLibraryMemBytes + HomeMenu::kSoundBufferBytes);
    EXPECT_LT(buffer, HomeMenu::kLibraryMemBytes + HomeMenu::kSoundBufferBytes + 32);
    EXPECT_EQ(HomeMenu::homeMenuDataAllocator.start, Graphics::g_renderBuildBuffer.current.vertexMem);
    EXPECT_EQ(HomeMenu::homeMenuBufferAllocator.start, Memory::updateFrameAllocator.buffer);
    // The eight characters of config=1 and the newline: the size passed on is the file's own, not
    // the rounded one.
    EXPECT_EQ(HomeMenu::hbmInfo.configBufSize, 9u);
    EXPECT_EQ(HomeMenu::hbmInfo.memSize, static_cast<uint32_t>(HomeMenu::kLibraryMemBytes));
    EXPECT_EQ(Layout(), "layout homeBtn_ENG.arc");
    EXPECT_EQ(HomeMenu::hbmInfo.region, 1);
    EXPECT_EQ(HomeMenu::hbmInfo.sound_callback(3, 4), 0);
}

struct ChoiceCase {
    const char* choice;
    // The number of the selected button, which is not the outcome: reset is button 2 with outcome
    // 0, while menu is button 1 with outcome 1.
    int button;
    int outcome; // -1 none, 0 restart, 1 system menu
    const char* log;
};

class HomeMenuChoiceTest : public HomeMenuTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(HomeMenuChoiceTest, TheChoiceIsCarriedOutAtTheTopOfTheNextFrame) {
    const ChoiceCase& c = GetParam();
    Start(std::string(kRemote) + "75 0 buttons home\n78 homemenu " + c.choice + "\n");
    RunTo(kAttached);
    ClearCaptured();
    // Ends before 85 when the choice leads to a shut-down, since RunTo gives up as soon as one is
    // in progress.
    RunTo(85);
    EXPECT_EQ(HBMGetSelectBtnNum(), c.button);
    EXPECT_EQ(TRC::IsShutdownInProgress(), c.outcome >= 0);
    EXPECT_EQ(TRC::restartOnShutdown.load(), c.outcome == 0);
    EXPECT_EQ(TRC::wiiMenuOnShutdown.load(), c.outcome == 1);
    EXPECT_EQ(gResumes, c.outcome >= 0 ? 0 : 1); // sound stays paused for the exit
    // Searching backwards from position 0 is a prefix test; the memory total at the end of the log
    // can vary with alignment and is left out.
    EXPECT_EQ(Captured().rfind(c.log, 0), 0u) << Captured();
}

// The choice becomes the end of each test's name, so it may hold letters, digits and underscores
// but no spaces.
INSTANTIATE_TEST_SUITE_P(Choices, HomeMenuChoiceTest,
                         ::testing::Values(ChoiceCase{"return", 0, -1, "Select Btn:0\nReassigned:0\nTotal Memory"},
                                           ChoiceCase{"reset", 2, 0, "Select Btn:2\nReassigned:0\nReset.\nTotal Memory"},
                                           ChoiceCase{"menu", 1, 1, "Select Btn:1\nReassigned:0\nReturn to WiiMenu.\nTotal Memory"}),
                         [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.choice); });

TEST_F(HomeMenuTest, HomeDuringALoadingScreenOnlyShowsTheIconOncePerPress) {
    // HOME is held from 72 to 75 and pressed again from 78 on, so the two presses span many frames
    // and still give two calls.
    Start(std::string(kRemote) + "72 0 buttons home\n76 0 buttons -\n78 0 buttons home\n");
    // Takes back the permission SetUp gave; HOME then calls the disabled-icon callback instead of
    // opening the menu.
    homeMenuModule->isAllowed = false;
    RunTo(90);
    EXPECT_EQ(gDisabledCalls, 2);
    EXPECT_EQ(HBMTestFrames(), 0);
    EXPECT_FALSE(HomeMenu::isHomeMenuActive);
    EXPECT_EQ(gPauses, 0);
}

TEST_F(HomeMenuTest, TheLayoutArchiveFollowsTheConsoleLanguage) {
    Start("");
    struct Case {
        uint8_t language;
        const char* archive;
        int region;
    };
    // Languages 8, 10 and 200 have no archive here and fall back to the English one, with region
    // 1; the others keep their own number as region.
    const Case cases[] = {{0, "homeBtn.arc", 0},     {1, "homeBtn_ENG.arc", 1}, {2, "homeBtn_GER.arc", 2}, {6, "homeBtn_NED.arc", 6},
                          {7, "homeBtn_CHN.arc", 7}, {8, "homeBtn_ENG.arc", 1}, {9, "homeBtn_KOR.arc", 9}, {10, "homeBtn_ENG.arc", 1},
                          {200, "homeBtn_ENG.arc", 1}};
    for (const Case& c : cases) {
        Host::ConsoleSettings settings;
        settings.language = c.language;
        Host::GetHarness().SetSettings(settings);
        ForceMenu(); // the script has nothing to play: the menu returns at its first frame
        EXPECT_EQ(Layout(), std::string("layout ") + c.archive) << int(c.language);
        EXPECT_EQ(HomeMenu::hbmInfo.region, c.region) << int(c.language);
        EXPECT_EQ(HBMGetSelectBtnNum(), 0);
    }
}

TEST_F(HomeMenuTest, AWideTelevisionWidensTheLayout) {
    Start("");
    Host::ConsoleSettings settings;
    settings.wideScreen = true;
    Host::GetHarness().SetSettings(settings);
    ForceMenu();
    EXPECT_FLOAT_EQ(HomeMenu::hbmInfo.adjust.x, 1.3684211f);
    EXPECT_FLOAT_EQ(HomeMenu::hbmInfo.adjust.y, 1.0f);
}

// The menu draws with its own pipe set-up (cleared to opaque black, no culling, depth compared) over
// the whole frame buffer, and gives the game its cull mode back when it closes.
TEST_F(HomeMenuTest, TheMenuSetsUpThePipeForItsFramesAndGivesTheCullModeBack) {
    Start("");
    Graphics::Display::Create();
    // Set before logging starts, so a "GXSetCullMode 2" in the log comes from the menu giving
    // GX_CULL_BACK back.
    GXSetCullMode(GX_CULL_BACK);
    GXCallLog& log = Host::GetHarness().GXCalls();
    log.Clear();
    log.SetOn(true);
    ForceMenu();
    log.SetOn(false);
    EXPECT_EQ(GXGetCullMode(), GX_CULL_BACK);
    const std::string calls = log.Text();
    log.Clear();
    Graphics::Display::Destroy();
    // Each search starts where the previous call was found, so the calls have to appear in this
    // order, with others allowed between them.
    size_t at = 0;
    for (const char* call : {"GXSetCopyClear 0 0 0 255 0xffffff", "GXSetProjection 1", "GXSetCullMode 0", "GXSetZMode 1 3 1",
                             "GXSetViewport 0 0 640 480 0 1", "GXSetScissor 0 0 640 480", "GXCopyDisp 1", "GXSetCullMode 2"}) {
        at = calls.find(call, at);
        ASSERT_NE(at, std::string::npos) << call << " in order in:\n" << calls;
    }
}

TEST_F(HomeMenuTest, AFileTooLargeOrMissingKeepsTheMenuClosed) {
    Start("");
    struct Case {
        const char* file;
        std::string bytes; // empty: the file is removed
        const char* report;
    };
    // The archive and SpeakerSe.arc are already loaded when home.csv is read, so 1048576 - 32 -
    // 3008 = 1045536 bytes are left. The archive itself goes into the empty region, so it takes
    // one byte more than the whole region to be refused.
    const Case cases[] = {
        {"home.csv", std::string(HomeMenu::kDataRegionBytes, 'm'),
         "HomeMenu: hbm/HomeButton2/home.csv (1048576 bytes) does not fit the 1045536 bytes left of the menu's data memory\n"
         "HomeMenu: hbm/HomeButton2/home.csv could not be read; the menu does not open\n"},
        {"homeBtn_ENG.arc", std::string(HomeMenu::kDataRegionBytes + 1, 'l'),
         "HomeMenu: hbm/HomeButton2/homeBtn_ENG.arc (1048577 bytes) does not fit the 1048576 bytes left of the menu's data memory\n"
         "HomeMenu: hbm/HomeButton2/homeBtn_ENG.arc could not be read; the menu does not open\n"},
        {"config.txt", "", "HomeMenu: hbm/HomeButton2/config.txt could not be read; the menu does not open\n"},
    };
    for (const Case& c : cases) {
        const std::string path = root_ + "/hbm/HomeButton2/" + c.file;
        // Read in a lambda so that the stream is closed before the file is removed or overwritten.
        const std::string saved = [&] {
            std::ifstream in(path, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }();
        if (c.bytes.empty()) std::filesystem::remove(path);
        else Write(std::string("hbm/HomeButton2/") + c.file, c.bytes);
        ClearCaptured();
        ForceMenu();
        // Compared as a prefix, because the memory total is printed after the report.
        EXPECT_EQ(Captured().substr(0, std::strlen(c.report)), c.report) << c.file;
        EXPECT_NE(Captured().find("Total Memory Used by HomeMenu: "), std::string::npos);
        EXPECT_EQ(Captured().find("Select Btn"), std::string::npos) << c.file;
        EXPECT_FALSE(HomeMenu::isHomeMenuActive);
        EXPECT_FALSE(HomeMenu::homeBtnSwitch);
        EXPECT_FALSE(HBMTestIsOpen());
        EXPECT_EQ(TRC::wiiDVDErrorCriticalSection.RefCount(), 0);
        EXPECT_EQ(IO::PadNative::dpdRefCount, 0);
        // Put back so that the next case fails on its own file alone.
        Write(std::string("hbm/HomeButton2/") + c.file, saved);
    }
    // With its files back the menu opens again.
    ClearCaptured();
    ForceMenu();
    EXPECT_NE(Captured().find("Select Btn:0\n"), std::string::npos) << Captured();
}

TEST_F(HomeMenuTest, APowerPressInTheMenuBlacksItOutAndClosesIt) {
    Start(std::string(kRemote) + "75 0 buttons home\n79 power\n");
    RunTo(kAttached);
    RunTo(100);
    EXPECT_TRUE(HBMTestBlackedOut());
    EXPECT_EQ(HBMTestFrames(), 4); // frames 75 to 78; the press came with the retrace before frame 79
    EXPECT_FALSE(HBMTestIsOpen());
    EXPECT_TRUE(TRC::IsShutdownInProgress());
    // A power press asks for a plain shut-down, with none of the three follow-ups.
    EXPECT_FALSE(TRC::restartOnShutdown.load() || TRC::wiiMenuOnShutdown.load() || TRC::dataMgrOnShutdown.load());
    EXPECT_EQ(gResumes, 0);
    // Nothing opens the menu again while the shut-down waits.
    homeMenuModule->forceActivate = true;
    // Called directly, because RunTo runs no frames once a shut-down is in progress.
    Frame();
    EXPECT_EQ(HBMTestFrames(), 4);
}

TEST_F(HomeMenuTest, ARemoteWithATransientErrorKeepsItsLastPointer) {
    // The remote turns busy at 77, with the menu open. The pointer line at 78 falls in that time,
    // so the menu goes on with the sample it had kept.
    Start(std::string(kRemote) + "74 0 pointer 0.5 -0.25 2 1\n75 0 buttons home\n77 0 busy on\n78 0 pointer 0.1 0.1 2 1\n80 homemenu return\n");
    RunTo(kAttached);
    RunTo(85);
    // A busy remote keeps its entry, unlike a disconnected one, whose kpad is null in the next
    // test.
    ASSERT_NE(HomeMenu::conData.wiiCon[0].kpad, nullptr);
    EXPECT_EQ(HomeMenu::probeResults[0], PAD_RESULT_BUSY);
    EXPECT_FLOAT_EQ(HomeMenu::conData.wiiCon[0].pos.x, HomeMenu::sKpadLast[0].pos.x);
    EXPECT_EQ(HomeMenu::conData.wiiCon[1].kpad, nullptr); // no remote there
    EXPECT_EQ(HomeMenu::probeResults[1], PAD_RESULT_NO_CONTROLLER);
}

TEST_F(HomeMenuTest, ARemoteThatGoesAwayLeavesTheMenu) {
    // The disconnect at 77 lies between HOME at 75 and the choice at 80, so it happens while the
    // menu is open, and the entry has to be cleared during the menu's own frames.
    Start(std::string(kRemote) + "74 0 pointer 0.5 -0.25 2 1\n75 0 buttons home\n77 0 disconnect\n80 homemenu return\n");
    RunTo(kAttached);
    RunTo(85);
    EXPECT_EQ(HomeMenu::conData.wiiCon[0].kpad, nullptr);
    EXPECT_EQ(HomeMenu::probeResults[0], PAD_RESULT_NO_CONTROLLER);
}

TEST_F(HomeMenuTest, WithoutBorrowedMemoryTheMenuStaysClosed) {
    Start("");
    // Undoes the RenderStartup in SetUp and so takes away the build memory the menu would borrow
    // for its files.
    Graphics::buildMemoryModule->RenderShutdown(0);
    ClearCaptured();
    ForceMenu();
    // Nothing was borrowed, so the total is 0 bytes, but the line is printed as it is after a file
    // that could not be read.
    EXPECT_EQ(Captured(), "HomeMenu: no memory to borrow; the menu does not open\nTotal Memory Used by HomeMenu: 0 bytes\n");
    EXPECT_FALSE(HomeMenu::isHomeMenuActive);
    EXPECT_EQ(TRC::wiiDVDErrorCriticalSection.RefCount(), 0);
}

} // namespace
