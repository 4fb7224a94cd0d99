/*
 * The tests cover how the display picks a video mode, sizes its frame buffers, builds its lookup
 * textures and shows finished pictures. The host harness supplies the console settings and traces
 * the chosen mode, which the tests compare as text. Finishing a picture only marks it as ready; a
 * later delayed flip waits one retrace, shows it and turns drawing to the other buffer. Display
 * state is global, so each test ends by destroying the display.
 */
#include "Source/Engine/Graphics/Display.h"

#include "Platform/Console/GX/GX.h"
#include "Source/Engine/Graphics/RenderTarget.h"
#include "TestSupport.h"

#include <string>

namespace {

using Graphics::Display;

class DisplayTest : public EngineTest {
protected:
    // Runs even where a test never created a display or has already destroyed it, so destroying
    // must be harmless then.
    void TearDown() override {
        Display::Destroy();
        EngineTest::TearDown();
    }
    static std::string CreateWithVideoTrace() {
        // Tracing is switched on here, after a caller's harness reset, and only the output of the
        // creation itself is captured.
        Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Video));
        testing::internal::CaptureStdout();
        Display::Create();
        return testing::internal::GetCapturedStdout();
    }
};

// The mode the display chooses and how long the output settles, over television format, the
// progressive setting, the cable and the scan mode in force at start.
TEST_F(DisplayTest, TheModeFollowsFormatProgressiveSettingCableAndScan) {
    using Scan = Host::StartScan;
    // Interlaced modes normally settle for 2 retraces and the progressive one for 1. The wait
    // becomes 100 when the scan in force at start differs from what the setting and the cable
    // together ask for. PAL stays at 528 interlaced lines even with progressive set, yet its wait
    // follows the same comparison: progressive with the cable but an interlaced start gives 100,
    // and without the cable 2.
    const struct Case {
        bool pal, progressive, dtv;
        Scan scan;
        const char* trace;
    } cases[] = {
        {false, false, true, Scan::FromSettings, "video mode GXNtsc480IntDf fb 640x480 retraces 2\n"},
        {false, true, true, Scan::FromSettings, "video mode GXNtsc480ProgSoft fb 640x480 retraces 1\n"},
        {false, true, true, Scan::Interlaced, "video mode GXNtsc480ProgSoft fb 640x480 retraces 100\n"},
        {false, true, false, Scan::FromSettings, "video mode GXNtsc480IntDf fb 640x480 retraces 2\n"},
        {false, false, true, Scan::Progressive, "video mode GXNtsc480IntDf fb 640x480 retraces 100\n"},
        {true, false, true, Scan::FromSettings, "video mode GXPal528IntDf fb 640x528 retraces 2\n"},
        {true, true, true, Scan::FromSettings, "video mode GXPal528IntDf fb 640x528 retraces 2\n"},
        {true, true, true, Scan::Interlaced, "video mode GXPal528IntDf fb 640x528 retraces 100\n"},
        {true, true, false, Scan::Interlaced, "video mode GXPal528IntDf fb 640x528 retraces 2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trace);
        Host::GetHarness().Reset();
        Host::ConsoleSettings s;
        s.pal = c.pal;
        s.progressive = c.progressive;
        s.dtv = c.dtv;
        s.scan = c.scan;
        Host::GetHarness().SetSettings(s);
        EXPECT_EQ(CreateWithVideoTrace(), c.trace);
        EXPECT_EQ(Display::GetScreenWidth(), 640);
        EXPECT_EQ(Display::GetScreenHeight(), c.pal ? 528 : 480);
        EXPECT_NE(Graphics::WiiFrameBuffer1, Graphics::WiiFrameBuffer2);
        // Drawing starts in the second buffer, which is therefore the first to be shown.
        EXPECT_EQ(Graphics::WiiCurrentBuffer, Graphics::WiiFrameBuffer2);
        Display::Destroy();
    }
}

TEST_F(DisplayTest, FrameBuffersTakeTwoBytesAPixelWithWidthsRoundedToSixteen) {
    EXPECT_EQ(Display::FrameBufferSize(GXNtsc480IntDf), 614400u);
    EXPECT_EQ(Display::FrameBufferSize(GXNtsc480ProgSoft), 614400u);
    GXRenderModeObj odd = GXNtsc480IntDf;
    // 630 rounds up to 640, the next multiple of 16, so the size equals that of the normal mode:
    // 640 x 480 x 2 = 614400.
    odd.fbWidth = 630;
    EXPECT_EQ(Display::FrameBufferSize(odd), 640u * 480u * 2u);
}

TEST_F(DisplayTest, EveryFormatHasItsModeAndAnUnknownOneFallsBackToNtscWithAReport) {
    EXPECT_STREQ(Display::ChooseRenderMode(VI_MPAL, true).name, "GXMpal480ProgSoft");
    EXPECT_STREQ(Display::ChooseRenderMode(VI_MPAL, false).name, "GXMpal480IntDf");
    EXPECT_STREQ(Display::ChooseRenderMode(VI_EURGB60, true).name, "GXEurgb60Hz480IntDf");
    EXPECT_STREQ(Display::ChooseRenderMode(VI_PAL, true).name, "GXPal528IntDf");
    // None of the known formats may print a report; PAL and the 60 Hz format simply ignore the
    // progressive request.
    EXPECT_EQ(Captured(), "");
    EXPECT_STREQ(Display::ChooseRenderMode(VI_DEBUG, false).name, "GXNtsc480IntDf");
    EXPECT_EQ(Captured(), "Display: television format 3 has no render mode; using NTSC\n");
}

TEST_F(DisplayTest, TheStepLookupIsZeroAtBothEndsAndFullBetween) {
    Display::Create();
    const auto* texels = static_cast<const uint8_t*>(Graphics::s_stepLookupTexObj.image);
    ASSERT_NE(texels, nullptr);
    EXPECT_EQ(Graphics::s_stepLookupTexObj.width, 128);
    // Tiled 8-bit intensity: 8 texels of a row per 32-byte tile.
    auto texel = [&](int x) { return texels[(x / 8) * 32 + x % 8]; };
    // Texel 127 lies in tile 15 at place 7, which is byte 15 x 32 + 7 = 487.
    EXPECT_EQ(texel(0), 0);
    EXPECT_EQ(texel(127), 0);
    for (int x = 1; x < 127; ++x) ASSERT_EQ(texel(x), 255) << x;
    const auto* ramp = static_cast<const uint8_t*>(Graphics::s_unitLookupTexObj.image);
    // In this texture the value equals the column: texel 200 is the first of tile 25, at byte 800.
    EXPECT_EQ(ramp[(200 / 8) * 32 + 200 % 8], 200);
}

TEST_F(DisplayTest, TheScreenTargetCopiesIntoTheBufferBeingDrawnAndFlipsAtTheNextFrame) {
    Display::Create();
    Graphics::ScreenRenderTargetWii screen;
    EXPECT_FALSE(Graphics::ScreenRenderTargetWii::DelayedFlip()); // nothing finished yet
    screen.Finish();
    EXPECT_TRUE(Graphics::WiiFirstFrame);
    // The output stays black until the first picture is shown, so an unfinished buffer never
    // appears.
    EXPECT_TRUE(VIIsBlack());
    const uint32_t retraces = VIGetRetraceCount();
    EXPECT_TRUE(Graphics::ScreenRenderTargetWii::DelayedFlip());
    EXPECT_EQ(VIGetRetraceCount(), retraces + 1);
    EXPECT_FALSE(Graphics::WiiFirstFrame);
    EXPECT_FALSE(VIIsBlack());
    // The second buffer is now on screen, so drawing has moved to the first.
    EXPECT_EQ(VIGetCurrentFrameBuffer(), Graphics::WiiFrameBuffer2);
    EXPECT_EQ(Graphics::WiiCurrentBuffer, Graphics::WiiFrameBuffer1);
    EXPECT_FALSE(Graphics::ScreenRenderTargetWii::DelayedFlip()); // one flip per finished picture
}

// A picture finished just before the display ends is not shown after it (its buffers are gone, and
// showing it would wait for a retrace the next display's frame does not expect); the next display's
// own pictures flip as usual.
TEST_F(DisplayTest, APictureFinishedBeforeTheDisplayEndsIsNotShownAfterItNorByTheNextDisplay) {
    // The second round starts after a picture that was dropped, so it also shows that nothing
    // carries over into a new display.
    for (int display = 0; display < 2; ++display) {
        SCOPED_TRACE(display);
        Display::Create();
        Graphics::ScreenRenderTargetWii screen;
        screen.Finish();
        Display::Destroy();
        const uint32_t retraces = VIGetRetraceCount();
        EXPECT_FALSE(Graphics::ScreenRenderTargetWii::DelayedFlip());
        // An unchanged count shows that the call returned without waiting.
        EXPECT_EQ(VIGetRetraceCount(), retraces);
    }
    Display::Create();
    Graphics::ScreenRenderTargetWii screen;
    screen.Finish();
    EXPECT_TRUE(Graphics::ScreenRenderTargetWii::DelayedFlip());
}

} // namespace
