// The kit's matrices, colour transforms, image levels, resizing and font maps.
#include "Platform/UIMovie/GFxFontMap.h"
#include "Platform/UIMovie/GImageBase.h"
#include "Platform/UIMovie/GRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Prepend puts the other matrix before this one and Append puts it after. The order shows in the
// results: the first point would give x = 15 if the translation came last, and the second would
// give 12 if it came first. M_[0][2] is the x translation.
TEST(KitTypes, PrependAppliesTheOtherMatrixFirst)
{
    float x = 0.0f;
    float y = 0.0f;
    GMatrix2D viewport = GMatrix2D::Scaling(2.0f, 3.0f);
    viewport.M_[0][2] = 10.0f;
    viewport.Prepend(GMatrix2D::Translation(5.0f, 1.0f));
    viewport.Transform(0.0f, 0.0f, &x, &y);
    EXPECT_FLOAT_EQ(x, 20.0f);  // (0 + 5) × 2 + 10
    EXPECT_FLOAT_EQ(y, 3.0f);
    GMatrix2D scaled = GMatrix2D::Scaling(2.0f, 2.0f);
    scaled.Append(GMatrix2D::Translation(5.0f, 0.0f));
    scaled.Transform(1.0f, 1.0f, &x, &y);
    EXPECT_FLOAT_EQ(x, 7.0f);  // 1 × 2 + 5
    EXPECT_TRUE(GMatrix2D::Identity().IsIdentity());
    EXPECT_FALSE(scaled.IsIdentity());
}

// Each channel is multiplied and then added to, and a new Cxform changes nothing.
TEST(KitTypes, ColourTransformsMultiplyAddAndClamp)
{
    GRenderer::Cxform cxform;
    EXPECT_TRUE(cxform.IsIdentity());
    EXPECT_EQ(cxform.Transform(GColor(0x80402010)), GColor(0x80402010));
    cxform.M_[GRenderer::Cxform::A][GRenderer::Cxform::Mult] = 0.5f;
    cxform.M_[GRenderer::Cxform::R][GRenderer::Cxform::Add] = 300.0f;
    cxform.M_[GRenderer::Cxform::G][GRenderer::Cxform::Add] = -100.0f;
    EXPECT_FALSE(cxform.IsIdentity());
    // Alpha 255 × 0.5 is 127.5, cut to 0x7F; red 64 + 300 stops at 255; green 80 - 100 stops at 0;
    // blue is left at 0x60.
    EXPECT_EQ(cxform.Transform(GColor(0xFF405060)), GColor(0x7FFF0060));

    GRenderer::Cxform outer;
    outer.M_[GRenderer::Cxform::B][GRenderer::Cxform::Mult] = 2.0f;
    GRenderer::Cxform inner;
    inner.M_[GRenderer::Cxform::B][GRenderer::Cxform::Add] = 10.0f;
    // Concatenate makes the argument act first. The other order would give 5 × 2 + 10 = 20.
    outer.Concatenate(inner);
    EXPECT_EQ(outer.Transform(GColor(0xFF000005)).GetBlue(), 30);  // (5 + 10) × 2
}

TEST(KitTypes, ImageLevelsFollowOneAnotherAndStopAtTheData)
{
    // The levels of 4×4, 2×2 and 1×1 texels take 64, 16 and 4 bytes, one after another, so level 1
    // starts at byte 64, where the marker goes.
    std::vector<uint8_t> texels(16 * 4 + 4 * 4 + 4, 0);
    texels[64] = 0xAB;
    GImageBase image;
    image.Format = GImageBase::Image_ARGB_8888;
    image.Width = 4;
    image.Height = 4;
    image.Pitch = 16;
    image.pData = texels.data();
    image.DataSize = uint32_t(texels.size());
    image.MipMapCount = 3;
    uint32_t width = 0;
    uint32_t height = 0;
    const uint8_t* level = image.GetMipMapLevelData(1, &width, &height);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level[0], 0xAB);
    EXPECT_EQ(width, 2u);
    EXPECT_EQ(height, 2u);
    EXPECT_NE(image.GetMipMapLevelData(2, &width, &height), nullptr);
    EXPECT_EQ(width, 1u);
    EXPECT_EQ(image.GetMipMapLevelData(3, &width, &height), nullptr);
    // Level 2 needs bytes 80 to 83. With 83 bytes left its last one is gone, and the whole level
    // is refused.
    image.DataSize -= 1;
    EXPECT_EQ(image.GetMipMapLevelData(2, &width, &height), nullptr);
    // DXT1 levels are blocks of 4×4 texels, 8 bytes each, whatever the level's size.
    EXPECT_EQ(GImageBase::GetLevelSize(GImageBase::Image_DXT1, 8, 8), 32u);
    EXPECT_EQ(GImageBase::GetLevelSize(GImageBase::Image_DXT1, 2, 2), 8u);
}

TEST(KitTypes, ResizingKeepsColoursAndMakesRgbOpaque)
{
    const uint8_t rgb[2 * 3] = {10, 20, 30, 10, 20, 30};
    uint8_t rgba[4 * 2 * 4] = {};
    // The arguments are width, height and bytes per row, for the target and then the source: 4
    // texels of 4 bytes make 16, and 2 of 3 make 6. The source has no alpha, so 0xFF has to come
    // from the conversion.
    GRenderer::ResizeImage(rgba, 4, 2, 16, rgb, 2, 1, 6, GRenderer::ResizeRgbToRgba);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(rgba[i * 4], 10);
        EXPECT_EQ(rgba[i * 4 + 2], 30);
        EXPECT_EQ(rgba[i * 4 + 3], 0xFF);
    }
    // Doubling a two-texel ramp keeps its ends and puts the middle texels between them.
    const uint8_t ramp[2] = {0, 200};
    uint8_t wide[4] = {};
    GRenderer::ResizeImage(wide, 4, 1, 4, ramp, 2, 1, 2, GRenderer::ResizeGray);
    EXPECT_EQ(wide[0], 0);
    EXPECT_EQ(wide[3], 200);
    EXPECT_GT(wide[1], 0);
    EXPECT_LT(wide[1], wide[2]);
    EXPECT_LT(wide[2], 200);
}

TEST(KitTypes, FontMapsReplaceEntriesAndRefuseBadNames)
{
    GFxFontMap fonts;
    GFxFontMap* map = &fonts;
    EXPECT_TRUE(map->MapFont("$font_bodyText", "Body", GFxFontMap::MFF_Normal, 0.8f));
    // Mapping a name again replaces its entry, so the count stays at 1.
    EXPECT_TRUE(map->MapFont("$font_bodyText", "BodyKO"));
    EXPECT_EQ(map->GetCount(), 1);
    ASSERT_NE(map->GetFontMapping("$font_bodyText"), nullptr);
    EXPECT_STREQ(map->GetFontMapping("$font_bodyText")->NewName, "BodyKO");
    EXPECT_EQ(map->GetFontMapping("other"), nullptr);
    EXPECT_FALSE(map->MapFont("", "x"));
    // A name of 64 characters is refused, as is an empty one. The temporary string lives until the
    // call has returned.
    EXPECT_FALSE(map->MapFont(std::string(64, 'a').c_str(), "x"));
}

} // namespace
