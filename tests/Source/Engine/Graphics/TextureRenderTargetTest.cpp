/*
 * Paints four coloured quadrants into the frame buffer, lets render targets copy them into
 * textures, and decodes the texels to see which part landed where. A target reserves or borrows
 * texture memory in RenderAttach, fills it in Finish and lets go of it in Destroy. Four-texture
 * targets borrow from the shared work memory of the screen target, while the one-texture target
 * here has its own block. The last test turns to the per-frame list of 3-D viewports that
 * Viewport::Finish fills.
 */
#include "ScreenTargetTestSupport.h"

#include "Platform/Console/GX/GXTexFormat.h"
#include "Source/Engine/Graphics/TextureRenderTarget.h"
#include "Source/Engine/Graphics/Viewport.h"

#include <string>

namespace {

using Graphics::ScreenRenderTargetWii;
using Graphics::TextureRenderTargetWii;

constexpr GXColor kQuadRed = {255, 0, 0, 255}, kQuadGreen = {0, 255, 0, 255}, kQuadBlue = {0, 0, 255, 255}, kQuadWhite = {255, 255, 255, 255};

// Each quadrant has its own colour, so a copy with a wrong offset or order shows up as a wrong
// colour.
void PaintQuadrants() {
    Paint(0, 0, 128, 128, kQuadRed);
    Paint(128, 0, 128, 128, kQuadGreen);
    Paint(0, 128, 128, 128, kQuadBlue);
    Paint(128, 128, 128, 128, kQuadWhite);
}

// The texels of a w x h texture of the format, as (r, g, b, a).
std::vector<uint8_t> DecodedTargetTexels(const uint8_t* data, uint32_t w, uint32_t h, GXTexFmt format) {
    std::vector<uint8_t> rgba(w * h * 4);
    GXTex::Decode(data, w, h, format, rgba.data());
    return rgba;
}

// True when every texel of [x0, x0 + w) x [y0, y0 + h) of a texture `stride` texels wide is `c` (alpha aside).
bool IsUniformArea(const std::vector<uint8_t>& rgba, uint32_t stride, uint32_t x0, uint32_t y0, uint32_t w, uint32_t h, GXColor c) {
    for (uint32_t y = y0; y < y0 + h; ++y)
        for (uint32_t x = x0; x < x0 + w; ++x) {
            // Rows follow each other at four bytes a texel: with a stride of 128, texel (64, 1)
            // starts at byte 4 * (1 * 128 + 64) = 768.
            const uint8_t* t = &rgba[4 * (y * stride + x)];
            // Alpha is left out because a 565 texel stores none.
            if (t[0] != c.r || t[1] != c.g || t[2] != c.b) return false;
        }
    return true;
}

TEST_F(ScreenTargetTest, PixelKindsChooseTheTextureFormat) {
    // Higher bits do not change the choice in these cases: 0xC0008 has 8 in its low half and gives
    // the same format as plain 8, and 0x80010 matches 16.
    const struct Case {
        int format;
        GXTexFmt texFormat;
    } cases[] = {{4, GX_TF_RGB5A3}, {8, GX_TF_RGB565}, {16, GX_TF_I8}, {32, GX_TF_IA8}, {1, GX_TF_RGBA8}, {0xC0008, GX_TF_RGB565}, {0x80010, GX_TF_I8}};
    for (const Case& c : cases) EXPECT_EQ(Graphics::TargetTextureFormat(c.format), c.texFormat) << c.format;
}

TEST_F(ScreenTargetTest, AFourTextureTargetGivesTheQuadrantsInOrderAtConsecutiveOffsetsOfTheSharedMemory) {
    TextureRenderTargetWii target;
    target.Create(256, 256, 0xC0008, 4);
    EXPECT_EQ(target.texData, nullptr); // no texture before attaching
    // Create alone reserves nothing; the texel pointers appear in RenderAttach.
    target.attached = true;
    target.RenderAttach();
    EXPECT_EQ(target.destWidth, 64u);
    EXPECT_EQ(target.destHeight, 64u);
    // Each texture holds a 128 x 128 quadrant at half size, so S = 64 * 64 * 2 = 8192 bytes and
    // the four textures start at 0, 8192, 16384 and 24576.
    const uint32_t S = 64 * 64 * 2; // 16-bit colour
    EXPECT_EQ(target.texDataSize, S);
    EXPECT_EQ(target.texData, ScreenRenderTargetWii::HDRShadowSharedBuffer);
    EXPECT_EQ(target.texData2, ScreenRenderTargetWii::HDRShadowSharedBuffer + S);
    EXPECT_EQ(target.texData3, ScreenRenderTargetWii::HDRShadowSharedBuffer + 2 * S);
    EXPECT_EQ(target.texData4, ScreenRenderTargetWii::HDRShadowSharedBuffer + 3 * S);
    // The target's texture reports the full 256 of the source area, although each texture object
    // is just 64 wide.
    EXPECT_EQ(target.texture.width, 256);
    EXPECT_EQ(target.texture.numTextures, 4);
    EXPECT_EQ(GXGetTexObjWidth(target.texture4.tex), 64);

    PaintQuadrants();
    target.Start();
    target.Finish();
    // The pointers are read after Finish and before Destroy, which sets them back to null.
    const uint8_t* data[4] = {target.texData, target.texData2, target.texData3, target.texData4};
    const GXColor expected[4] = {kQuadRed, kQuadGreen, kQuadBlue, kQuadWhite}; // top left, top right, bottom left, bottom right
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(IsUniformArea(DecodedTargetTexels(data[i], 64, 64, GX_TF_RGB565), 64, 0, 0, 64, 64, expected[i])) << i;
    // Every copy cleared its area to the copy-clear colour.
    const GXColor cleared = GXPeekColor(200, 200);
    EXPECT_EQ(cleared.r + cleared.g + cleared.b, 0);

    // Shared texels are not the target's to free: the work memory stays.
    target.Destroy();
    EXPECT_EQ(target.texData, nullptr);
    EXPECT_EQ(target.texture.tex, nullptr);
    EXPECT_EQ(target.texture4.tex, nullptr);
    EXPECT_NE(ScreenRenderTargetWii::HDRShadowSharedBuffer, nullptr);
    EXPECT_EQ(Captured(), "");
}

TEST_F(ScreenTargetTest, AOneTextureTargetGivesTheWholeAreaAtHalfSizeInItsOwnMemory) {
    TextureRenderTargetWii target;
    target.Create(256, 256, 1, 1);
    target.RenderAttach();
    EXPECT_EQ(target.destWidth, 128u);
    EXPECT_EQ(target.texDataSize, 128u * 128u * 4u); // 32-bit colour
    EXPECT_NE(target.texData, nullptr);
    // The block must start outside the half-open range of the shared buffer.
    EXPECT_FALSE(target.texData >= ScreenRenderTargetWii::HDRShadowSharedBuffer &&
                 target.texData < ScreenRenderTargetWii::HDRShadowSharedBuffer + ScreenRenderTargetWii::HDRShadowSharedBufferSize);
    PaintQuadrants();
    target.Finish();
    // One texture covers the whole 256 x 256 area at half size, so each 128-texel quadrant shrinks
    // to 64 x 64 inside it.
    const std::vector<uint8_t> rgba = DecodedTargetTexels(target.texData, 128, 128, GX_TF_RGBA8);
    EXPECT_TRUE(IsUniformArea(rgba, 128, 0, 0, 64, 64, kQuadRed));
    EXPECT_TRUE(IsUniformArea(rgba, 128, 64, 0, 64, 64, kQuadGreen));
    EXPECT_TRUE(IsUniformArea(rgba, 128, 0, 64, 64, 64, kQuadBlue));
    EXPECT_TRUE(IsUniformArea(rgba, 128, 64, 64, 64, 64, kQuadWhite));
    target.Destroy();
    EXPECT_EQ(target.texData, nullptr);
}

TEST_F(ScreenTargetTest, ASharedTargetThatDoesNotFitTheWorkMemoryIsRefusedWithAReport) {
    // With the screen target gone there is no buffer to borrow from, so even the first shared
    // texture cannot fit.
    screen_.Destroy(); // no work memory
    TextureRenderTargetWii target;
    target.CreateImmediate(256, 256, 0x80008);
    EXPECT_EQ(target.texData, nullptr);
    EXPECT_EQ(target.texture.tex, nullptr);
    EXPECT_NE(Captured().find("TextureRenderTarget: 128x128 textures do not fit the shared work memory"), std::string::npos);
    // A refused target may still be finished: with no texel memory the call has to pass without
    // copying.
    target.Finish(); // nothing to copy into
}

TEST_F(ScreenTargetTest, TheFifthThreeDViewportOfAFrameReplacesTheFourthEntryWithAReport) {
    Graphics::Viewport views[5];
    for (int i = 0; i < 4; ++i) views[i].Finish();
    EXPECT_EQ(Graphics::g_PostProcess.viewportCount, 4);
    EXPECT_EQ(Captured(), "");
    views[4].SetRelativeCorner(0.5f, 0.0f, 1.0f, 0.5f);
    // The list is full at four, so the fifth viewport overwrites index 3 and leaves the count and
    // the earlier entries as they were.
    views[4].Finish();
    EXPECT_EQ(Graphics::g_PostProcess.viewportCount, 4);
    EXPECT_EQ(Graphics::g_PostProcess.viewports[3].viewport, &views[4]);
    EXPECT_EQ(Graphics::g_PostProcess.viewports[2].viewport, &views[2]);
    EXPECT_FLOAT_EQ(Graphics::g_PostProcess.viewports[3].rect.data.x, 0.5f);
    // The corners run from 0.5 to 1.0 across, which gives a width of 0.5.
    EXPECT_FLOAT_EQ(Graphics::g_PostProcess.viewports[3].rect.data.w, 0.5f);
    EXPECT_EQ(Captured(), "PostProcess: more than 4 3-D viewports in a frame; the last entry is replaced\n");
}

} // namespace
