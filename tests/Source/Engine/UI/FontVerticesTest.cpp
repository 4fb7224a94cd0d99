#include "Source/Engine/UI/Font.h"

#include "Source/Engine/UI/FontAssetBlobEntity.h"
#include "Source/Engine/UI/Text.h"
#include "TestSupport.h"
#include "tests/FixedWidthFont.h"

#include <cstring>
#include <string>
#include <vector>

namespace FontVerticesTest {

// The fixed-width glyph asset, resolved in place.
struct Glyphs {
    Glyphs() : bytes(FixedWidthFontFixture::GlyphAssetBytes()) { asset.Resolve(reinterpret_cast<const UI::FontAssetAssetHeader*>(bytes.data())); }
    std::vector<unsigned char> bytes;
    UI::FontAssetBlobEntity asset;
};

// Builds one line of text at (x, y) with the scales and slant; the quads' vertices go to `out`.
int Build(const Glyphs& g, const std::string& text, float x, float y, float xScale, float yScale, float slant, std::vector<Math::Vector4>& out,
          int charTotal) {
    const UI::Line line{text.data(), text.data() + text.size(), x, y, xScale, yScale, 0.0f, slant};
    UI::Font::Batch batch{};
    batch.charTotal = charTotal;
    batch.lines = &line;
    batch.linesSize = 1;
    out.assign(4 * static_cast<size_t>(charTotal) + 4, Math::Vector4(9.0f, 9.0f, 9.0f, 9.0f));
    return UI::Font::BuildTextureFontVertices(out.data(), &batch, g.asset);
}

std::vector<float> Xy(const Math::Vector4& v) { return {v.data.x, v.data.y}; }

} // namespace FontVerticesTest

using FontVerticesTest::Build;
using FontVerticesTest::Xy;

TEST(FontVerticesTest, OnlyCodePointsWithAGlyphOfSomeWidthCount) {
    FontVerticesTest::Glyphs g;
    const auto count = [&](const std::string& s) { return UI::CountDrawableGlyphs(g.asset, s.data(), s.data() + s.size()); };
    EXPECT_EQ(count(""), 0);
    EXPECT_EQ(count("   "), 0);
    EXPECT_EQ(count("A B"), 2);
    EXPECT_EQ(count("\x7F\x01"), 0);             // no glyph
    EXPECT_EQ(count("\xE3\x81\x82"), 1);         // U+3042
    EXPECT_EQ(count("A\xE3\x81"), 1);            // a sequence cut off by the end ends the text
    EXPECT_EQ(count("\xF0\x9F\x98\x80" "A"), 1); // beyond the map
}

TEST(FontVerticesTest, QuadsCornersFollowTheScalesAndTheSlantShiftsEachUpperEdgeBySlantTimesXScale) {
    FontVerticesTest::Glyphs g;
    for (float slant : {0.0f, 0.25f}) {
        SCOPED_TRACE(slant);
        std::vector<Math::Vector4> v;
        // Each font pixel is 1/64 across and 1/32 up; "A B": the space moves the B on by 16 pixels.
        const float xs = 1.0f / 64, ys = 1.0f / 32;
        EXPECT_EQ(Build(g, "A B", -0.5f, 0.5f, xs, ys, slant, v, 2), 2);
        const float shear = slant * xs;
        // The line's box is 16 pixels high below y = 0.5: the glyphs stand on y = 0.
        EXPECT_EQ(Xy(v[0]), (std::vector<float>{-0.5f + shear, 0.5f}));
        EXPECT_EQ(Xy(v[1]), (std::vector<float>{-0.5f, 0.0f}));
        EXPECT_EQ(Xy(v[2]), (std::vector<float>{-0.25f, 0.0f}));
        EXPECT_EQ(Xy(v[3]), (std::vector<float>{-0.25f + shear, 0.5f}));
        EXPECT_EQ(Xy(v[4]), (std::vector<float>{0.0f + shear, 0.5f}));
        EXPECT_EQ(Xy(v[6]), (std::vector<float>{0.25f, 0.0f}));
        // Texture corners: (u0, v1) upper left, (u0, v0) lower left, (u1, v0), (u1, v1).
        EXPECT_EQ((std::vector<float>{v[0].data.z, v[0].data.w, v[1].data.w, v[2].data.z}), (std::vector<float>{0.0f, 1.0f, 0.0f, 1.0f}));
    }
}

TEST(FontVerticesTest, QuadsOffTheScreenAreWrittenButNotCountedAndNothingIsWrittenPastTheBatchCount) {
    FontVerticesTest::Glyphs g;
    std::vector<Math::Vector4> v;
    EXPECT_EQ(Build(g, "AB", -3.0f, 0.5f, 1.0f / 64, 1.0f / 32, 0.0f, v, 2), 0); // wholly left of -1
    EXPECT_EQ(Build(g, "AB", 0.9f, 0.5f, 1.0f / 64, 1.0f / 32, 0.0f, v, 2), 1);  // the first straddles 1
    EXPECT_FLOAT_EQ(v[4].data.x, 1.15f);                                          // the second is still written
    // A batch counting fewer glyphs than its line holds stops at its count.
    EXPECT_EQ(Build(g, "ABC", -0.5f, 0.5f, 1.0f / 64, 1.0f / 32, 0.0f, v, 1), 1);
    EXPECT_EQ(Xy(v[4]), (std::vector<float>{9.0f, 9.0f}));
}

TEST(FontVerticesTest, ColoursPackRedHighestWithEachProductTruncated) {
    EXPECT_EQ(ColorFto32BitColor({1.0f, 0.5f, 0.0f, 1.0f}), 0xFF7F00FFu);
    EXPECT_EQ(ColorFto32BitColor({0.0f, 0.0f, 0.0f, 0.0f}), 0u);
    EXPECT_EQ(ColorFto32BitColor({1.0f, 1.0f, 1.0f, 0.5f}), 0xFFFFFF7Fu);
}
