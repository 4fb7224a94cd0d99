/*
 * Checks the video output from mode setup through buffer flips to PNG frame dumps. Settings go to
 * the harness first, VIConfigure then sets the mode, and ShowFrame flushes a buffer and waits for
 * the retrace that shows it. Results are read back as trace text, as VI state or as dumped
 * pictures. Each test has a temporary folder of its own, and tests that repeat a run reset the
 * harness in between so that the earlier run does not affect the next.
 */
#include "Platform/Console/GX/GX.h"
#include "Platform/Console/VI/VI.h"
#include "Platform/Host/DumpFrom.h"
#include "Platform/Host/PngFile.h"
#include "TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

// 640 pixels of two bytes each on 480 lines.
constexpr size_t kXfbBytes = 614400;

// One colour in the form the external buffer stores it, where two neighbouring pixels share u and
// v.
struct Yuv {
    uint8_t y, u, v;
};
// Video range puts white at a luma of 235, not 255, and 128 means no colour. The dumps must turn
// these values into 255, 255, 255 and the red below into 255, 0, 0.
constexpr Yuv kWhite = {235, 128, 128};
constexpr Yuv kRed = {81, 90, 240};

// Four bytes hold two pixels in the order y, u, y, v, so red repeats as 81, 90, 81, 240. The
// caller must keep the vector alive while its address is in use as the frame buffer.
std::vector<uint8_t> FilledXfb(Yuv c, size_t bytes = kXfbBytes) {
    std::vector<uint8_t> xfb(bytes);
    for (size_t i = 0; i + 3 < bytes; i += 4) {
        xfb[i] = c.y;
        xfb[i + 1] = c.u;
        xfb[i + 2] = c.y;
        xfb[i + 3] = c.v;
    }
    return xfb;
}

class VIOutputTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "vyrn-frames-XXXXXX").string();
        // mkdtemp writes the unique name over the X characters in place, so it needs a writable
        // string, and folder_ is set after it has succeeded.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        // The error_code form keeps a failed removal from throwing, so the base class is still
        // torn down.
        std::filesystem::remove_all(folder_, ignored);
        EngineTest::TearDown();
    }

    // Must run before VIInit or VIConfigure, since the tests expect the scan and the settling time
    // to follow from these values.
    static void UseSettings(bool pal, bool progressive, bool dtv, Host::StartScan scan) {
        Host::ConsoleSettings s;
        s.pal = pal;
        s.progressive = progressive;
        s.dtv = dtv;
        s.scan = scan;
        Host::GetHarness().SetSettings(s);
    }

    // The video trace of `run`.
    template <typename Run> static std::string VideoTrace(Run run) {
        // The trace is written to standard output, which is captured around the call. GoogleTest
        // allows one such capture at a time, so the callable must not start another. The trace
        // setting stays on afterwards.
        Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Video));
        testing::internal::CaptureStdout();
        run();
        return testing::internal::GetCapturedStdout();
    }

    // Frame `frame` of the game: the buffer given is flushed onto the screen, then the retrace.
    static void ShowFrame(uint32_t frame, const std::vector<uint8_t>& xfb, bool black) {
        // Set before the retrace because the flip trace and the dump's file name carry this
        // number. The buffer and the black flag are both set before VIFlush so that they take
        // effect together.
        Host::GetHarness().SetFrameNumber(frame);
        VISetNextFrameBuffer(const_cast<uint8_t*>(xfb.data()));
        VISetBlack(black);
        VIFlush();
        VIWaitForRetrace();
    }

    std::set<std::string> Files(const std::string& dir) const {
        // Directory order is unspecified; a sorted set makes the comparison independent of it.
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
        return names;
    }

    static std::vector<uint8_t> Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Every pixel of the PNG is (r, g, b) opaque, and it has the size given.
    static void ExpectUniform(const std::string& path, uint32_t width, uint32_t height, uint8_t r, uint8_t g, uint8_t b) {
        std::vector<uint8_t> rgba;
        uint32_t w = 0, h = 0;
        const char* why = nullptr;
        ASSERT_TRUE(Host::ReadPngRgba(path.c_str(), 1024, rgba, w, h, why)) << path << ": " << why;
        EXPECT_EQ(w, width);
        EXPECT_EQ(h, height);
        // Wrong pixels are counted and checked once, so a bad 640x480 picture gives one failure
        // instead of up to 307200.
        size_t wrong = 0;
        for (size_t i = 0; i < rgba.size(); i += 4)
            wrong += rgba[i] != r || rgba[i + 1] != g || rgba[i + 2] != b || rgba[i + 3] != 255;
        EXPECT_EQ(wrong, 0u) << path;
    }

    // Display creation and four frames, the first three shown, dumped into `dir` every `every` frames.
    void DumpRun(const std::string& dir, uint32_t every) {
        Host::GetHarness().SetDumpFrames(dir.c_str(), every);
        VIConfigure(&GXNtsc480IntDf);
        // This is the start picture. It is flushed without ShowFrame and gives no dump file, so
        // the names begin with frame 1.
        VISetNextFrameBuffer(xfb1_.data());
        VIFlush();
        // The screen shows red, white, red and then black, so a dump's colour tells which frame it
        // came from. Frame 4 keeps the red buffer and is black through blanking alone.
        ShowFrame(1, xfb2_, false);
        ShowFrame(2, xfb1_, false);
        ShowFrame(3, xfb2_, false);
        ShowFrame(4, xfb2_, true);
    }

    std::string folder_;
    std::vector<uint8_t> xfb1_ = FilledXfb(kWhite), xfb2_ = FilledXfb(kRed);
};

// One set of settings with the mode passed to VIConfigure and the exact trace expected. The test
// passes the mode in; VIConfigure does not pick it from the settings.
struct ModeCase {
    bool pal, progressive, dtv;
    Host::StartScan scan;
    const GXRenderModeObj* mode; // the standard mode chosen for the format and the progressive setting
    const char* trace;
};

TEST_F(VIOutputTest, DisplayCreationTracesTheModeItsBufferSizeAndTheRetracesTheOutputTakesToSettle) {
    using Host::StartScan;
    const ModeCase cases[] = {
        {false, false, true, StartScan::FromSettings, &GXNtsc480IntDf, "video mode GXNtsc480IntDf fb 640x480 retraces 2\n"},
        {false, true, true, StartScan::FromSettings, &GXNtsc480ProgSoft, "video mode GXNtsc480ProgSoft fb 640x480 retraces 1\n"},
        // Progressive chosen without a cable that carries it: the interlaced mode.
        {false, true, false, StartScan::FromSettings, &GXNtsc480IntDf, "video mode GXNtsc480IntDf fb 640x480 retraces 2\n"},
        // The output starts in the other scan: it changes over and settles for 100 retraces.
        {false, true, true, StartScan::Interlaced, &GXNtsc480ProgSoft, "video mode GXNtsc480ProgSoft fb 640x480 retraces 100\n"},
        {false, false, true, StartScan::Progressive, &GXNtsc480IntDf, "video mode GXNtsc480IntDf fb 640x480 retraces 100\n"},
        {false, true, false, StartScan::Progressive, &GXNtsc480IntDf, "video mode GXNtsc480IntDf fb 640x480 retraces 100\n"},
        {true, false, true, StartScan::FromSettings, &GXPal528IntDf, "video mode GXPal528IntDf fb 640x528 retraces 2\n"},
        // PAL is interlaced whatever the settings choose.
        {true, true, true, StartScan::FromSettings, &GXPal528IntDf, "video mode GXPal528IntDf fb 640x528 retraces 2\n"},
    };
    for (const ModeCase& c : cases) {
        // Without the reset, the scan left by the case before could decide whether the output has
        // to change over, and so whether the trace says 100 retraces or 1 or 2.
        Host::GetHarness().Reset();
        UseSettings(c.pal, c.progressive, c.dtv, c.scan);
        EXPECT_EQ(VIGetTvFormat(), c.pal ? VI_PAL : VI_NTSC);
        EXPECT_EQ(VIGetDTVStatus(), c.dtv ? 1u : 0u);
        EXPECT_EQ(VideoTrace([&] { VIConfigure(c.mode); }), c.trace) << c.mode->name;
        EXPECT_EQ(VIGetScanMode(), (c.mode->viTVmode & 1u) ? VI_INTERLACE : VI_PROGRESSIVE) << c.mode->name;
    }
}

TEST_F(VIOutputTest, TheScanInForceAtStartFollowsTheSettingsUnlessTheScanKeyNamesOne) {
    using Host::StartScan;
    // From the settings, the scan is progressive just when progressive and dtv are both true. A
    // named scan wins over them: the last case is progressive with both false, and the fourth
    // interlaced with both true.
    struct Case {
        bool progressive, dtv;
        StartScan scan;
        VIScanMode expected;
    } const cases[] = {
        {true, true, StartScan::FromSettings, VI_PROGRESSIVE}, {true, false, StartScan::FromSettings, VI_INTERLACE},
        {false, true, StartScan::FromSettings, VI_INTERLACE},  {true, true, StartScan::Interlaced, VI_INTERLACE},
        {false, false, StartScan::Progressive, VI_PROGRESSIVE},
    };
    for (const Case& c : cases) {
        Host::GetHarness().Reset();
        UseSettings(false, c.progressive, c.dtv, c.scan);
        // Comes after the settings, because the starting scan is taken from them.
        VIInit();
        EXPECT_EQ(VIGetScanMode(), c.expected);
    }
}

TEST_F(VIOutputTest, FlipsAlternateBuffersAfterTheStartPictureAndBlankingIsTracedOnlyWhenItChanges) {
    const std::string trace = VideoTrace([&] {
        VIConfigure(&GXNtsc480IntDf);
        VISetNextFrameBuffer(xfb1_.data());
        VIFlush(); // the start picture: blank, no flip
        ShowFrame(1, xfb2_, false);
        ShowFrame(2, xfb1_, false);
        ShowFrame(3, xfb2_, false);
        ShowFrame(4, xfb2_, false); // the same buffer again: nothing changes
        // The buffer is the one already shown, so frame 5 traces the blanking and no flip. In the
        // same way the trace has no line for frame 4.
        ShowFrame(5, xfb2_, true);
    });
    EXPECT_EQ(trace, "video mode GXNtsc480IntDf fb 640x480 retraces 2\n"
                     "video black 0\n"
                     "video flip 1 xfb 2\n"
                     "video flip 2 xfb 1\n"
                     "video flip 3 xfb 2\n"
                     "video black 1\n");
    EXPECT_TRUE(VIIsBlack());
    // Blanking hides the picture but leaves the frame buffer current.
    EXPECT_EQ(VIGetCurrentFrameBuffer(), xfb2_.data());
}

TEST_F(VIOutputTest, ADisplayCopyOf640By480FillsExactly614400BytesOfTheExternalBuffer) {
    GXInit(nullptr, 0);
    GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    GXSetCopyClear({255, 255, 255, 0}, 0xFFFFFF);
    GXSetDispCopySrc(0, 0, 640, 480);
    // 480 lines in and 480 out, so the copy is not stretched and must fill 640 * 480 * 2 = 614400
    // bytes.
    GXSetDispCopyYScale(GXGetYScaleFactor(480, 480));
    GXSetDispCopyDst(640, 480);
    // The 64 extra bytes hold a marker value that shows a write past the end.
    std::vector<uint8_t> xfb(kXfbBytes + 64, 0xAB);
    GXCopyDisp(xfb.data(), true); // clears the EFB to white
    // The clear happens after the first copy has read its pixels, so it is this second copy that
    // must come out white.
    GXCopyDisp(xfb.data(), false);
    size_t notWhite = 0;
    // Each pixel is a luma byte followed by u or v. Both are 128 for white, so one test fits every
    // pair.
    for (size_t i = 0; i < kXfbBytes; i += 2) notWhite += xfb[i] != kWhite.y || xfb[i + 1] != 128;
    EXPECT_EQ(notWhite, 0u);
    for (size_t i = kXfbBytes; i < xfb.size(); ++i) ASSERT_EQ(xfb[i], 0xAB) << "byte " << i << " written past the buffer";
}

TEST_F(VIOutputTest, FrameDumpsWriteEveryEveryThFrameShownAsAPngOfTheBufferOnTheScreen) {
    DumpRun(folder_, 3);
    // Of frames 1 to 4, just frame 3 is a multiple of 3.
    EXPECT_EQ(Files(folder_), (std::set<std::string>{"frame-000003.png"}));
    ExpectUniform(folder_ + "/frame-000003.png", 640, 480, 255, 0, 0);

    Host::GetHarness().Reset();
    const std::string every = folder_ + "/every";
    // The folder must exist before the run; the dump reports an error for a missing one and does
    // not create it.
    std::filesystem::create_directory(every);
    DumpRun(every, 1);
    EXPECT_EQ(Files(every), (std::set<std::string>{"frame-000001.png", "frame-000002.png", "frame-000003.png", "frame-000004.png"}));
    ExpectUniform(every + "/frame-000001.png", 640, 480, 255, 0, 0);
    ExpectUniform(every + "/frame-000002.png", 640, 480, 255, 255, 255);
    ExpectUniform(every + "/frame-000004.png", 640, 480, 0, 0, 0); // blanked
}

TEST_F(VIOutputTest, FramesShownBeforeTheDumpFromFrameAreNotWritten) {
    // Set before the run starts. Frames 1 and 2 are skipped, and the files that follow keep their
    // own frame numbers.
    Host::SetDumpFramesFrom(3);
    DumpRun(folder_, 1);
    EXPECT_EQ(Files(folder_), (std::set<std::string>{"frame-000003.png", "frame-000004.png"}));
    ExpectUniform(folder_ + "/frame-000003.png", 640, 480, 255, 0, 0);
}

TEST_F(VIOutputTest, TheSameRunTwiceGivesByteIdenticalFrameDumps) {
    const std::string a = folder_ + "/a", b = folder_ + "/b";
    std::filesystem::create_directory(a);
    std::filesystem::create_directory(b);
    DumpRun(a, 1);
    Host::GetHarness().Reset();
    DumpRun(b, 1);
    // Checked first because two empty folders would also compare equal.
    ASSERT_EQ(Files(a).size(), 4u) << "the run's four frames are dumped";
    // Fatal on a mismatch, since the loop below opens files in both folders by the names found in
    // the first.
    ASSERT_EQ(Files(a), Files(b));
    for (const std::string& name : Files(a)) EXPECT_EQ(Bytes(a + "/" + name), Bytes(b + "/" + name)) << name;
}

TEST_F(VIOutputTest, APal528DumpIs640By528AndTheBlankStartPictureIsBlack) {
    UseSettings(true, false, true, Host::StartScan::FromSettings);
    Host::GetHarness().SetDumpFrames(folder_.c_str(), 1);
    // PAL's 528 lines need 675840 bytes, which is 61440 more than the default size holds.
    const std::vector<uint8_t> white = FilledXfb(kWhite, 640 * 528 * 2);
    VIConfigure(&GXPal528IntDf);
    // The buffer is white, so a black picture here can come only from the blanking.
    ShowFrame(1, white, true);
    ShowFrame(2, white, false);
    ExpectUniform(folder_ + "/frame-000001.png", 640, 528, 0, 0, 0);
    ExpectUniform(folder_ + "/frame-000002.png", 640, 528, 255, 255, 255);
}

TEST_F(VIOutputTest, AFolderThatCannotBeWrittenIsReportedAndTheRunGoesOn) {
    // Never created, so opening the PNG inside it fails.
    const std::string missing = folder_ + "/missing";
    Host::GetHarness().SetDumpFrames(missing.c_str(), 1);
    VIConfigure(&GXNtsc480IntDf);
    ShowFrame(1, xfb1_, false);
    EXPECT_NE(Captured().find("VI: cannot write the frame dump"), std::string::npos) << Captured();
    // A second frame after the failure must still reach the screen.
    ShowFrame(2, xfb2_, false);
    EXPECT_EQ(VIGetCurrentFrameBuffer(), xfb2_.data());
}

} // namespace
