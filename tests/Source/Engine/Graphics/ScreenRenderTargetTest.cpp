/*
 * Checks the screen render target's work at the end of a frame: the glow, the black-and-white
 * blend, the copy to the display and the delayed flip. Glow tests paint a picture, run the passes
 * and compare pixels; a pixel's alpha sets how strongly it glows, and zero adds nothing. The
 * passes must give back the top-left quarter of the frame, so samples are taken on both sides of
 * its edges. Other tests switch the GX call log on around a single step and look for settings and
 * their order in its text.
 */
#include "ScreenTargetTestSupport.h"

#include "Platform/Console/GX/GXCallLog.h"
#include "Source/Engine/Graphics/Viewport.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

using Graphics::ScreenRenderTargetWii;

// Counts the places where what occurs in text. The search resumes one character after each hit, so
// overlapping hits count too.
int CountInGXLog(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A picture of four colours, one of them over the whole top-left quarter.
void PaintGlowPattern(uint8_t alpha) {
    Paint(0, 0, 640, 480, {40, 90, 160, alpha});
    Paint(0, 0, 320, 240, {200, 60, 20, alpha});
    Paint(100, 50, 300, 250, {250, 250, 250, alpha});
    Paint(500, 300, 80, 100, {10, 220, 120, alpha});
}

TEST_F(ScreenTargetTest, TheGlowMemoryHoldsFivePyramidLevelsOfThirtyTwoBitTexels) {
    // 640 x 480: T0 and T1 320 x 240, T2 160 x 120, T3 80 x 60, T4 40 x 30 (rows padded to 4-texel tiles).
    const uint32_t sizes[5] = {320 * 240 * 4, 320 * 240 * 4, 160 * 120 * 4, 80 * 60 * 4, 40 * 32 * 4};
    uint32_t offset = 0;
    // The levels lie back to back in one buffer: each starts where the sizes before it end, and
    // the buffer ends with the last level.
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(screen_.HDRtexDataSize[k], sizes[k]) << k;
        EXPECT_EQ(screen_.HDRtexData[k], ScreenRenderTargetWii::HDRShadowSharedBuffer + offset) << k;
        offset += sizes[k];
    }
    EXPECT_EQ(ScreenRenderTargetWii::HDRShadowSharedBufferSize, offset);
    // The black-and-white texture starts at the same address as level T0, so the two effects
    // overwrite each other's data and cannot hold it at the same time.
    EXPECT_EQ(screen_.BlackAndWhiteTextureData[0], ScreenRenderTargetWii::HDRShadowSharedBuffer);
    EXPECT_EQ(GXGetTexObjWidth(screen_.BlackAndWhiteTextures[0]), 640);
    EXPECT_EQ(GXGetTexObjWidth(screen_.HDRtexture_BlurWork[0]), 160);
    EXPECT_EQ(screen_.HDRtexture_BlurWork[1]->image, screen_.HDRtexData[2]);
    screen_.Destroy();
    EXPECT_EQ(ScreenRenderTargetWii::HDRShadowSharedBuffer, nullptr);
    EXPECT_EQ(screen_.HDRtexData[1], nullptr);
    EXPECT_EQ(Captured(), "");
}

TEST_F(ScreenTargetTest, AFrameWithoutAlphaIsLeftAsDrawnTopLeftQuarterIncluded) {
    PaintGlowPattern(0);
    const std::vector<uint8_t> before = Picture();
    RunGlow();
    EXPECT_TRUE(Picture() == before);
}

// A picture of one colour C with alpha a everywhere: every pyramid level is C a / 255, so the glow adds
// C a / 255 (24 + 49 + 98 + 196) / 255 to every pixel.
TEST_F(ScreenTargetTest, TheGlowAddsTheFourLevelsByTheirWeights) {
    const struct Case {
        uint8_t colour, alpha;
    } cases[] = {{64, 255}, {100, 128}, {32, 64}, {200, 255}, {120, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.colour) << " alpha " << int(c.alpha));
        Paint(0, 0, kScreenW, kScreenH, {c.colour, c.colour, c.colour, c.alpha});
        // Reads back what the frame buffer holds, which can differ from the painted numbers, and
        // bases the expected value on that.
        const GXColor drawn = GXPeekColor(0, 0);
        const double level = drawn.r * drawn.a / 255.0;
        // The weights add up to 367. A drawn 64 at alpha 255 gives 64 + 64 * 367 / 255, about 156;
        // a drawn 200 would reach 488 and is clamped to 255.
        const double expected = std::min(255.0, drawn.r + level * (24 + 49 + 98 + 196) / 255.0);
        RunGlow();
        for (const int x : {0, 5, 319, 320, 400, 639})
            for (const int y : {0, 7, 239, 240, 300, 479}) ASSERT_NEAR(GXPeekColor(uint16_t(x), uint16_t(y)).g, expected, 6.0) << x << "," << y;
    }
}

TEST_F(ScreenTargetTest, ABrightPatchWithAlphaGetsAHaloThatFadesWithDistance) {
    Paint(0, 0, kScreenW, kScreenH, {0, 0, 0, 0});
    Paint(448, 320, 32, 32, {252, 252, 252, 255});
    Paint(96, 320, 32, 32, {252, 252, 252, 0}); // as bright, but not glowing
    RunGlow();
    // The patch covers columns 448 to 479 and rows 320 to 351, so d = 0 is the first column to its
    // right, in a middle row.
    const auto right = [](int d) { return GXPeekColor(uint16_t(480 + d), 336).r; };
    EXPECT_GT(right(2), right(12));
    EXPECT_GT(right(12), right(24));
    EXPECT_GT(right(24), 0);
    EXPECT_EQ(GXPeekColor(600, 100).r, 0); // far away
    // Two pixels outside each side of the patch without alpha, where the glowing patch has its
    // halo, the picture stays black.
    EXPECT_EQ(GXPeekColor(128 + 2, 336).r, 0);
    EXPECT_EQ(GXPeekColor(96 - 2, 336).r, 0);
}

TEST_F(ScreenTargetTest, TheTopLeftQuarterIsRestoredAfterThePasses) {
    PaintGlowPattern(0);
    Paint(560, 400, 40, 40, {252, 252, 252, 255}); // glows, far from the quarter
    const std::vector<uint8_t> before = Picture();
    RunGlow();
    const std::vector<uint8_t> after = Picture();
    for (int y = 0; y < kScreenH / 2; ++y)
        for (int x = 0; x < kScreenW / 2; ++x)
            for (int k = 0; k < 3; ++k) ASSERT_EQ(after[3 * (y * kScreenW + x) + k], before[3 * (y * kScreenW + x) + k]) << x << "," << y;
    // This pixel lies 20 columns right of the glowing patch. Its gain proves that the passes ran,
    // so the unchanged quarter was indeed restored.
    EXPECT_GT(GXPeekColor(620, 420).r, before[3 * (420 * kScreenW + 620)]);
}

TEST_F(ScreenTargetTest, BlackAndWhiteBlendAlphaIsTruncOf255Point1TimesTheFactorClamped) {
    const struct Case {
        float factor;
        uint8_t alpha;
    } cases[] = {{1.0f, 255}, {0.5f, 127}, {0.0f, 0}, {0.25f, 63}, {1.5f, 255}, {-0.5f, 0}, {4.0f, 255}};
    // Half gives 127.55, cut to 127, and a quarter 63.775, cut to 63; rounding would give 128 and
    // 64. Results outside 0 to 255 are clamped.
    for (const Case& c : cases) EXPECT_EQ(Graphics::BlackAndWhiteAlpha(c.factor), c.alpha) << c.factor;
}

TEST_F(ScreenTargetTest, BlackAndWhiteFactorOneGivesTheGreyPictureAndAHalfMixesHalfway) {
    const struct Case {
        float factor;
        const char* tevColor;
    } cases[] = {{1.0f, "GXSetTevColor 3 0 0 0 255\n"}, {0.5f, "GXSetTevColor 3 0 0 0 127\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        // With alpha 0 the glow adds nothing, so any change in the picture comes from the
        // black-and-white blend.
        PaintGlowPattern(0);
        const std::vector<uint8_t> colour = Picture();
        Graphics::GlobalBWSettings::Enabled = true;
        Graphics::GlobalBWSettings::BlendFactor = c.factor;
        GXCallLog& log = Host::GetHarness().GXCalls();
        log.Clear();
        log.SetOn(true);
        RunGlow();
        log.SetOn(false);
        EXPECT_EQ(CountInGXLog(log.Text(), c.tevColor), 1);
        const std::vector<uint8_t> out = Picture();
        for (const int x : {10, 200, 350, 540})
            for (const int y : {10, 100, 200, 350}) {
                const uint8_t* in = &colour[3 * (y * kScreenW + x)];
                // Integer arithmetic: the weights 77, 150 and 29 add up to 256, so a grey input
                // keeps its value, and the 128 rounds to nearest.
                const double grey = (77 * in[0] + 150 * in[1] + 29 * in[2] + 128) / 256;
                const double a = Graphics::BlackAndWhiteAlpha(c.factor) / 255.0;
                for (int k = 0; k < 3; ++k) ASSERT_NEAR(out[3 * (y * kScreenW + x) + k], grey * a + in[k] * (1.0 - a), 6.0) << x << "," << y << " lane " << k;
            }
    }
}

TEST_F(ScreenTargetTest, TheGlowRunsOncePerFrameWithThreeDViewportsUnlessSwitchedOff) {
    const struct Case {
        int viewports3d;
        int perfSwitch;
        int glows;
    } cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 0, 1}, {2, 1, 0}};
    GXCallLog& log = Host::GetHarness().GXCalls();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.viewports3d << " viewports, switch " << c.perfSwitch);
        Graphics::gperf_postprocess = c.perfSwitch;
        Graphics::Viewport views[2];
        // Finish registers a 3-D viewport for this frame's post effects; RenderPostEffects uses up
        // that list.
        for (int i = 0; i < c.viewports3d; ++i) views[i].Finish();
        Graphics::Viewport ui;
        ui.viewportIndex = Graphics::Viewport::VIEWPORT_UI;
        ui.Finish(); // a UI viewport does not register
        log.Clear();
        log.SetOn(true);
        screen_.RenderPostEffects();
        screen_.RenderPostEffects(); // the second UI viewport of the frame finds the list empty
        log.SetOn(false);
        // The glow sets this pixel format once in each run, so counting the call counts the runs.
        EXPECT_EQ(CountInGXLog(log.Text(), "GXSetPixelFmt 0 0\n"), c.glows);
        // The list is emptied even when the switch keeps the glow from running, so no viewport
        // carries over to the next frame.
        EXPECT_EQ(Graphics::g_PostProcess.viewportCount, 0);
    }
}

TEST_F(ScreenTargetTest, StartSetsTheCopyClearToTheBackgroundWithAlphaZeroAndFarDepth) {
    GXCallLog& log = Host::GetHarness().GXCalls();
    screen_.backgroundColor = {0.5f, 1.0f, 0.25f, 1.0f};
    log.Clear();
    log.SetOn(true);
    screen_.Start();
    log.SetOn(false);
    // Channels are cut, not rounded: 127.5 becomes 127 and 63.75 becomes 63. Alpha is 0 despite
    // the background's 1.0, so empty background does not glow.
    EXPECT_STREQ(log.Text(), "GXSetCopyClear 127 255 63 0 0xffffff\n");
}

TEST_F(ScreenTargetTest, FinishCopiesWithClearingAndLeavesAFlipPendingThatTheNextFrameCarriesOut) {
    GXCallLog& log = Host::GetHarness().GXCalls();
    log.Clear();
    log.SetOn(true);
    screen_.Finish();
    log.SetOn(false);
    // Depth, colour and alpha writes are on before the copy because its clear obeys those
    // switches; alpha writing goes off again afterwards.
    EXPECT_STREQ(log.Text(), "GXSetZMode 1 3 1\nGXSetColorUpdate 1\nGXSetAlphaUpdate 1\nGXCopyDisp 1\nGXSetAlphaUpdate 0\n");
    EXPECT_TRUE(ScreenRenderTargetWii::delayedFlipPending);
    // Kept before the flip, since DelayedFlip shows this buffer and makes the other one current.
    void* const drawn = Graphics::WiiCurrentBuffer;
    EXPECT_TRUE(VIIsBlack());
    EXPECT_TRUE(ScreenRenderTargetWii::DelayedFlip());
    EXPECT_EQ(VIGetCurrentFrameBuffer(), drawn);
    EXPECT_FALSE(ScreenRenderTargetWii::delayedFlipPending);
    EXPECT_FALSE(VIIsBlack()); // the first flip turns the output on
    EXPECT_FALSE(ScreenRenderTargetWii::DelayedFlip());
    // The next frame's picture goes into the other buffer and is shown in its turn.
    screen_.Finish();
    EXPECT_TRUE(ScreenRenderTargetWii::DelayedFlip());
    EXPECT_NE(VIGetCurrentFrameBuffer(), drawn);
    // With two buffers taking turns, the second flip makes the first one the drawing target again.
    EXPECT_EQ(Graphics::WiiCurrentBuffer, drawn);
}

TEST_F(ScreenTargetTest, TheGlowLeavesThePictureFormatDepthTestAndScissorAsTheSceneHadThem) {
    GXCallLog& log = Host::GetHarness().GXCalls();
    log.Clear();
    log.SetOn(true);
    RunGlow();
    log.SetOn(false);
    const std::string text = log.Text();
    EXPECT_EQ(CountInGXLog(text, "GXSetPixelFmt 0 0\n"), 1); // 8-bit colour for the blur
    // The later of two last occurrences is the setting left in force, so each comparison shows
    // that the scene's value was set after the glow's own.
    EXPECT_GT(text.rfind("GXSetPixelFmt 1 0\n"), text.rfind("GXSetPixelFmt 0 0\n"));
    EXPECT_GT(text.rfind("GXSetZMode 1 3 1\n"), text.rfind("GXSetZMode 0 7 0\n"));
    EXPECT_GT(text.rfind("GXSetAlphaUpdate 0\n"), text.rfind("GXSetAlphaUpdate 1\n"));
    // Starts with values that would fail the checks, so GXGetScissor has to fill in all four.
    uint32_t left = 1, top = 1, width = 0, height = 0;
    GXGetScissor(&left, &top, &width, &height);
    EXPECT_EQ(left + top, 0u);
    EXPECT_EQ(width, uint32_t{kScreenW});
    EXPECT_EQ(height, uint32_t{kScreenH});
}

} // namespace
