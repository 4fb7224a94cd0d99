/*
 * Plans drive states on a simulated disc and checks how the disc-error code classifies them, which
 * message it builds and how its screen gets along with other threads. ShowDiscError blocks its
 * caller while the screen is up and returns when the drive recovers or a shut-down is requested.
 * Where an error has no planned end, the caller therefore runs on a second thread while the test
 * watches the screen and ends the error itself. The screen mutes the master volume, which outlives
 * a test, so the fixture gives it back.
 */
#include "Source/Engine/TRC/WiiDVDError.h"

#include "Platform/Console/AX/AX.h"
#include "Source/Engine/Graphics/RenderThread.h"
#include "Source/Engine/Graphics/RomFont.h"
#include "Source/Engine/IO/DVDWrap.h"
#include "Source/Engine/System/Game.h"
#include "Source/Engine/TRC/TRCModule.h"
#include "tests/Platform/Console/DVD/DiscTestSupport.h"

#include "Platform/Console/VI/VI.h"
#include "Platform/Host/PngFile.h"

#include <cstring>
#include <filesystem>
#include <vector>
#include <thread>

namespace {

using namespace TRC;

// Each call fetches the state anew, so two calls in a row can see different moments while another
// thread is drawing.
RomFont::ErrorScreenState Screen() {
    RomFont::ErrorScreenState s;
    RomFont::GetErrorScreenState(s);
    return s;
}

std::string Message(WiiDVDError error, uint8_t language) {
    char text[2048];
    GetErrorMessage(error, language, text, sizeof text);
    return text;
}

class WiiDVDErrorTest : public DiscTest {
protected:
    void SetUp() override {
        DiscTest::SetUp();
        // The messages name the disc by this title, so the expected texts below contain it.
        game.gameName = "Vyrn";
        Write("boot.ini", std::string(33, 'b'));
    }
    void TearDown() override {
        // The game's next sound frame gives back the volume a screen muted; no sound module runs here.
        TRC::RestorePreviousMasterVolume();
        DiscTest::TearDown();
    }
    void SetLanguage(uint8_t language) {
        Host::ConsoleSettings settings;
        settings.language = language;
        Host::GetHarness().SetSettings(settings);
    }

    System::Game game;
};

// Error and language together choose the text. Languages 7 to 9 get a numbered message without the
// title, while 12 and 255 fall back to the English text. The octal escapes are the bytes of the
// console font's encodings: \351 is an e with an acute accent in Latin-1, and the text for
// language 0 is Shift-JIS. A busy drive has an empty message, and Ready, which is no error, gets
// the placeholder text.
TEST_F(WiiDVDErrorTest, MessagesByLanguageWithTheTitle) {
    struct Case {
        WiiDVDError error;
        uint8_t language;
        const char* text;
    } cases[] = {
        {WiiDVD_NoDisk, 1, "Please insert the Vyrn Disc."},
        {WiiDVD_WrongDisk, 1, "Please insert the Vyrn Disc."},
        {WiiDVD_RetryError, 1, "The Disc could not be read. Please refer to the Wii Operations Manual for details."},
        {WiiDVD_WrongDisk, 2, "Bitte schiebe die Vyrn-Disc ein."},
        {WiiDVD_NoDisk, 3, "Veuillez ins\351rer le disque Vyrn."},
        {WiiDVD_RetryError, 4, "No se puede leer el disco.  Consulta el manual de instrucciones de la consola Wii para obtener m\341s informaci\363n."},
        {WiiDVD_NoDisk, 6, "Voer de disk van Vyrn in."},
        {WiiDVD_NoDisk, 0, "\201uVyrn\201v\202\314 \203f\203B\203X\203N\202\360\203Z\203b\203g\202\265\202\304\202\255\202\276\202\263\202\242\201B"},
        {WiiDVD_NoDisk, 7, "Error #101,\nPlease insert the correct Game Disc."},
        {WiiDVD_WrongDisk, 9, "Error #102,\nPlease insert the correct Game Disc."},
        {WiiDVD_RetryError, 8, "Error #103,\nThe Game Disc could not be read.  Please read the Wii Operations Manual for more information."},
        {WiiDVD_WrongDisk, 12, "Please insert the Vyrn Disc."},
        {WiiDVD_RetryError, 255, "The Disc could not be read. Please refer to the Wii Operations Manual for details."},
        {WiiDVD_Busy, 1, ""},
        {WiiDVD_Ready, 1, "BAD_MESSAGE Unknown error.  You should never see this.  BAD_MESSAGE"},
    };
    for (const Case& c : cases) EXPECT_EQ(Message(c.error, c.language), c.text) << c.error << " " << int(c.language);
    // Eight bytes hold seven characters and the terminator, so the text is cut after "Please " and
    // still ends properly.
    char small[8];
    GetErrorMessage(WiiDVD_NoDisk, 1, small, sizeof small);
    EXPECT_STREQ(small, "Please ");
}

// Only the missing disc, the wrong disc and the retry state count as errors with a screen. Busy,
// stopped motor and pausing mean waiting, and the rest, even the fatal error and the open cover,
// are reported as Ready.
TEST_F(WiiDVDErrorTest, DriveStatesAreClassified) {
    struct Case {
        int32_t state;
        WiiDVDError expected;
    } cases[] = {
        {DVD_STATE_BUSY, WiiDVD_Busy},         {DVD_STATE_MOTOR_STOPPED, WiiDVD_Busy}, {DVD_STATE_PAUSING, WiiDVD_Busy},
        {DVD_STATE_NO_DISK, WiiDVD_NoDisk},     {DVD_STATE_WRONG_DISK, WiiDVD_WrongDisk}, {DVD_STATE_RETRY, WiiDVD_RetryError},
        {DVD_STATE_FATAL_ERROR, WiiDVD_Ready},  {DVD_STATE_COVER_OPEN, WiiDVD_Ready},   {DVD_STATE_COVER_CLOSED, WiiDVD_Ready},
        {DVD_STATE_IGNORED, WiiDVD_Ready},      {DVD_STATE_CANCELED, WiiDVD_Ready},    {DVD_STATE_END, WiiDVD_Ready},
    };
    for (const Case& c : cases) {
        Disc().PlanDriveState(c.state, 1);
        EXPECT_EQ(GetDVDErrorState(nullptr), c.expected) << c.state;
        // Drops what is left of the plan, so that the next case's state is not queued behind it.
        Disc().ClearDriveState();
    }
    // A file's finished command block answers for itself, whatever the drive says.
    DVDFileInfo info{};
    ASSERT_TRUE(DVDOpen("boot.ini", &info));
    Disc().PlanDriveState(DVD_STATE_NO_DISK, 1);
    EXPECT_EQ(GetDVDErrorState(&info), WiiDVD_Ready);
    EXPECT_TRUE(DVDClose(&info));
}

TEST_F(WiiDVDErrorTest, ABusyDriveShowsNoScreenAndADelayedCheckOnlyRecordsTheError) {
    Disc().PlanDriveState(DVD_STATE_BUSY, 3);
    EXPECT_EQ(ShowDiscError(DiscAccess_Read, nullptr), WiiDVD_Ready);
    Disc().ClearDriveState();
    Disc().PlanDriveState(DVD_STATE_BUSY, 3);
    // Plans are played one after the other, so the check has to wait out the busy answers before
    // it meets the retry error.
    Disc().PlanDriveState(DVD_STATE_RETRY, 1);
    EXPECT_EQ(DVDStateCheckDelayedError(nullptr, false), WiiDVD_RetryError);
    // The delayed check opens no screen; it leaves a countdown of 3 for a later test read. The
    // next check finds the drive recovered and sets the countdown back to 0.
    EXPECT_EQ(doForcedDVDCheck, 3);
    EXPECT_EQ(DVDStateCheckDelayedError(nullptr, false), WiiDVD_Ready);
    EXPECT_EQ(doForcedDVDCheck, 0);
    EXPECT_EQ(Screen().episodes, 0);
}

TEST_F(WiiDVDErrorTest, TheForcedTestReadShowsTheScreenUntilTheDriveRecoversMutedAndRestored) {
    SetLanguage(1);
    // The plan runs out by itself, so the blocking call below returns without help from a second
    // thread.
    Disc().PlanDriveState(DVD_STATE_NO_DISK, 5);
    IO::DVDWrap::ForceTestRead("boot.ini");
    const RomFont::ErrorScreenState s = Screen();
    EXPECT_EQ(s.episodes, 1);
    EXPECT_FALSE(s.showing);
    EXPECT_GE(s.draws, 1);
    EXPECT_STREQ(s.text, "Please insert the Vyrn Disc.");
    EXPECT_EQ(AXGetMasterVolume(), 0);
    // The screen leaves the volume at 0 when it closes. The first restore gives it back and
    // reports true; the second has nothing left to restore and reports false.
    EXPECT_TRUE(RestorePreviousMasterVolume());
    EXPECT_EQ(AXGetMasterVolume(), AX_MAX_VOLUME);
    EXPECT_FALSE(RestorePreviousMasterVolume());
    // However often the drive was polled, a single seek reached the disc.
    EXPECT_EQ(Log(), "seek boot.ini 0\n");

    // The delayed variant only records the error for a test read three frames later.
    Disc().PlanDriveState(DVD_STATE_WRONG_DISK, 1);
    IO::DVDWrap::ForceTestReadDelayedError("boot.ini");
    EXPECT_EQ(doForcedDVDCheck, 3);
    EXPECT_EQ(Screen().episodes, 1);
}

TEST_F(WiiDVDErrorTest, TheScreenWaitsForTheHomeMenusSectionAndShowsIfTheErrorRemains) {
    SetLanguage(2);
    wiiDVDErrorCriticalSection.Enter();
    // A count of 0 keeps the error up until ClearDriveState, so the caller stays blocked for as
    // long as the test needs.
    Disc().PlanDriveState(DVD_STATE_WRONG_DISK, 0);
    WiiDVDError shown = WiiDVD_Ready;
    std::thread caller([&] { shown = ShowDiscError(DiscAccess_Read, nullptr); });
    // That no screen appears cannot be waited for, so the caller is given a thousand chances to
    // run and show one too early.
    for (int i = 0; i < 1000; ++i) std::this_thread::yield();
    EXPECT_EQ(Screen().episodes, 0);
    wiiDVDErrorCriticalSection.Leave();
    Eventually([] { return Screen().draws > 0; });
    EXPECT_STREQ(Screen().text, "Bitte schiebe die Vyrn-Disc ein.");
    Disc().ClearDriveState();
    // The join must come before `shown` is read, because the other thread writes it. The value is
    // the error that was on the screen, not the state of the drive after its recovery.
    caller.join();
    EXPECT_EQ(shown, WiiDVD_WrongDisk);
    EXPECT_FALSE(Screen().showing);
}

TEST_F(WiiDVDErrorTest, ACallerInTheMiddleOfAFrameLetsTheScreenTakeTheRenderLockAndGetsItBack) {
    // The screen's thread takes the render lock while the caller waits in the disc-error section; a
    // caller that held the render lock (twice, as nested frame code does) must not keep it meanwhile.
    SetLanguage(1);
    Graphics::RenderLoopEnterCS();
    Graphics::RenderLoopEnterCS();
    Disc().PlanDriveState(DVD_STATE_NO_DISK, 3);
    EXPECT_EQ(ShowDiscError(DiscAccess_Read, nullptr), WiiDVD_NoDisk);
    EXPECT_GE(Screen().draws, 1);
    // RenderLoopReleaseAll returns the number of levels it gave up. The 2 proves that both were
    // taken back, and the 0 that the test leaves the lock free.
    EXPECT_EQ(Graphics::RenderLoopReleaseAll(), 2); // held again at its two levels
    EXPECT_EQ(Graphics::RenderLoopReleaseAll(), 0);
}

// Every retrace is a frame of its own, so each picture shown is dumped to a file of its own.
void NextFrameAtRetrace(uint32_t) { Host::GetHarness().SetFrameNumber(Host::GetHarness().FrameNumber() + 1); }

TEST_F(WiiDVDErrorTest, AnInjectedDiscErrorsMessageIsInTheDumpedFrame) {
    SetLanguage(1);
    const std::string dumps = root_ + "/dumps";
    std::filesystem::create_directories(dumps);
    Host::GetHarness().SetDumpFrames(dumps.c_str(), 1);
    const VIRetraceCallback old = VISetPostRetraceCallback(NextFrameAtRetrace);
    Disc().PlanDriveState(DVD_STATE_NO_DISK, 4);
    IO::DVDWrap::ForceTestRead("boot.ini");
    // The callback and the dumping are undone before the folder is read, so no picture is added
    // during the search and later tests run without them.
    VISetPostRetraceCallback(old);
    Host::GetHarness().SetDumpFrames(nullptr, 1);
    EXPECT_STREQ(Screen().text, "Please insert the Vyrn Disc.");

    // The message box starts at (25, 100); the text's first line lies in its top 24 rows, and nothing
    // is drawn above the box. Some dumped picture shows it.
    int shown = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dumps)) {
        std::vector<uint8_t> rgba;
        uint32_t w = 0, h = 0;
        const char* why = "";
        ASSERT_TRUE(Host::ReadPngRgba(entry.path().c_str(), 4096, rgba, w, h, why)) << why;
        // Looks for a bright pixel in a rectangle whose right and lower edges are excluded,
        // clipped to the picture. Only the red byte is tested, at four bytes per pixel: in a
        // picture 640 wide, (25, 100) is at (100 * 640 + 25) * 4 = 256100.
        auto lit = [&](uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
            for (uint32_t y = y0; y < y1 && y < h; ++y)
                for (uint32_t x = x0; x < x1 && x < w; ++x)
                    if (rgba[(y * w + x) * 4] > 128) return true;
            return false;
        };
        // Pictures without the text, such as those taken before the screen came up, are passed
        // over. The count after the loop makes sure that not all of them were.
        if (!lit(25, 100, 625, 124)) continue;
        ++shown;
        EXPECT_FALSE(lit(0, 0, w, 100));
        EXPECT_FALSE(lit(0, 0, 25, h));
    }
    EXPECT_GE(shown, 1);
}

TEST_F(WiiDVDErrorTest, APowerPressDuringABlockedReadEndsTheScreenAndTheReadReturnsMinusThree) {
    IO::FileHandleData handle;
    ASSERT_TRUE(IO::DVDWrap::Open("boot.ini", &handle));
    // With a count of 0 the drive never recovers by itself, so only the power press can end this
    // read.
    Disc().PlanDriveState(DVD_STATE_RETRY, 0);
    // Disc reads need a buffer aligned to 32 bytes and a length that is a multiple of 32; the
    // file's 33 bytes round up to 64.
    alignas(32) static char buffer[64];
    long result = 0;
    std::thread reader([&] { result = IO::DVDWrap::Read(&handle, buffer, 64, 0); });
    Eventually([] { return Screen().draws > 0; });
    EXPECT_TRUE(Screen().showing);
    // Only files the request. ProcessShutdown is not called here, so the process lives on and the
    // calls after the press can be checked.
    PowerCallback();
    reader.join();
    EXPECT_EQ(result, -3);
    // The abandoned read must leave no trace: the position has not moved, no command is pending
    // and the disc logged nothing.
    EXPECT_EQ(handle.curPos, 0);
    EXPECT_FALSE(Screen().showing);
    EXPECT_EQ(Disc().PendingCount(), 0);
    EXPECT_EQ(Log(), "");
    // Everything after the press gives up at once.
    EXPECT_EQ(IO::DVDWrap::Read(&handle, buffer, 64, 0), -3);
    EXPECT_FALSE(IO::DVDWrap::Seek(&handle, 0, false));
    // The planned retry error is still in force, yet no screen may open once a shut-down is in
    // progress, so the answer is Ready.
    EXPECT_EQ(ShowDiscError(DiscAccess_Read, nullptr), WiiDVD_Ready);
    IO::DVDWrap::Close(&handle);
}

} // namespace
