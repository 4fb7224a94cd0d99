/*
 * Checks the tool's font builder from both ends. The first test runs the command on a description,
 * registers the pack text it writes together with a hand-written texture, and activates the font
 * through the engine to inspect its glyph map, metrics and atlas rectangles. The second calls the
 * builder directly with faulty descriptions and compares the error text, which starts with the
 * name passed in for the description.
 */
#include "Source/Engine/UI/FontAssetBlobEntity.h"
#include "Source/Engine/UI/TextureFont.h"
#include "tests/Source/Engine/World/RenderResourceTestSupport.h"
#include "tools/FontDescription.h"
#include "tools/ToolRun.h"
#include "tools/ToolScratchDir.h"
#include "tools/WholeFile.h"

#include <string>
#include <vector>

namespace FontCommandTest {

// A texture of a 4 x 4 texture file for the font to draw from.
constexpr const char* kFontTextureBlobs = R"(blob 0x53 Texture
  u64 0x54
  s8 0 0 0
  pad 1
  f32 1.0
blob 0x54 RawBlob
  bytes 000000003f8000000000000000000000
  bytes 00000000000000000000000000000000
  bytes 5654504c000000010000000c00000010
  bytes 00040004000000050000004001010101
  bytes 00000000010000000000000000000000
  bytes 00000000000000000000000000000000
  bytes ffffffffa288a288ffffffffa288a288
  bytes a288a288ffffffffa288a288ffffffff
)";

class FontCommandTest : public RenderResourceTest {
protected:
    std::string Path(const std::string& name) const { return scratch_.Path(name); }
    ToolScratchDir scratch_{"vyrn-font-"};
};

TEST_F(FontCommandTest, AFixedWidthFontBuildsIntoAFontWhoseGlyphsFillTheAtlasRowByRow) {
    // The atlas has 32 / 8 = 4 cells a row and 16 / 8 = 2 rows.
    const std::string desc = R"(# eight characters in a 32 x 16 atlas of 8 x 8 cells
font 0x51
glyphs 0x52
texture 0x53
atlas 32 16
cell 8 8
height 10
chars 0x41 0x45   # A to E
char 0x3042 0x30
space 0x20
)";
    ASSERT_TRUE(WriteWholeFile(Path("font.txt"), std::vector<unsigned char>(desc.begin(), desc.end())));
    const ToolRun run({"vyrn-tool", "font", "build", Path("font.txt"), Path("font.pack.txt")});
    ASSERT_EQ(run.status, 0) << run.stderrText;
    std::vector<unsigned char> text;
    ASSERT_EQ(ReadWholeFile(Path("font.pack.txt"), text), FileRead::Ok);
    // The font names its texture by id 0x53, so the texture's blobs must be registered along with
    // the font's own.
    ASSERT_TRUE(Register(std::string(text.begin(), text.end()) + kFontTextureBlobs));
    auto* font = static_cast<UI::TextureFont*>(Activate(0x51));
    ASSERT_NE(font, nullptr) << Captured();
    const UI::FontAssetBlobEntity* glyphs = font->GlyphAsset();
    ASSERT_NE(glyphs, nullptr);
    // The map is indexed by code point and must reach the highest one given: 0x3042 + 1 entries.
    EXPECT_EQ(glyphs->glyphMapSize, 0x3043);
    EXPECT_EQ(glyphs->glyphSize, 8u);
    EXPECT_EQ(glyphs->fontHeight, 10.0f);
    EXPECT_EQ(glyphs->maxAscent, 8.0f);
    // Cells in the order given: A to E, then U+3042 and '0'; the fifth starts the second row.
    struct Case {
        uint32_t cp;
        // v0 is the glyph's lower edge and v1 its upper one, with v growing downwards. E is the
        // fifth cell: column 0 of row 1, so u runs from 0 to 0.25 and v from 1 down to 0.5. These
        // fractions are exact in binary and can be compared for equality.
        std::vector<float> rect; // u0 v0 u1 v1
    } cases[] = {{0x41, {0.0f, 0.5f, 0.25f, 0.0f}}, {0x44, {0.75f, 0.5f, 1.0f, 0.0f}}, {0x45, {0.0f, 1.0f, 0.25f, 0.5f}},
                 {0x3042, {0.25f, 1.0f, 0.5f, 0.5f}}, {0x30, {0.5f, 1.0f, 0.75f, 0.5f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cp);
        const int index = glyphs->GlyphIndexOf(c.cp);
        ASSERT_GE(index, 0);
        const UI::Glyph& g = glyphs->glyph[index];
        EXPECT_EQ((std::vector<int>{g.offset, g.width, g.advance, g.height, g.base}), (std::vector<int>{0, 8, 0, 8, 0}));
        const UI::GlyphUV& uv = glyphs->glyphUV[index];
        EXPECT_EQ((std::vector<float>{uv.u0, uv.v0, uv.u1, uv.v1}), c.rect);
    }
    const UI::Glyph* space = glyphs->GlyphOf(0x20);
    ASSERT_NE(space, nullptr);
    // A space draws nothing and moves on by a cell's width through its advance, whereas the drawn
    // glyphs above have a width and an advance of 0.
    EXPECT_EQ((std::vector<int>{space->width, space->advance}), (std::vector<int>{0, 8}));
    // F lies inside the map's range but was never given, so it must have no glyph.
    EXPECT_EQ(glyphs->GlyphOf(0x46), nullptr);
}

TEST_F(FontCommandTest, ABadDescriptionIsRefusedWithItsLine) {
    struct Case {
        const char* text;
        // Faults of one instruction carry its line, while those of the description as a whole
        // carry only the name. Ranges include both ends, so 0x41 to 0x42 already holds 65, and
        // 0x41 to 0x43 is three characters for 16 / 8 = 2 cells.
        const char* error;
    } cases[] = {
        {"font 0x1\nfrob 2\n", "d:2: unknown instruction 'frob'"},
        {"chars 0x41 0x42\nchar 0x41\n", "d:2: code point 65 is given twice"},
        {"char 0xFFFF\n", "d:1: code point 65535 lies beyond the glyph map's 0xFFFE"},
        {"cell 0 8\n", "d:1: cell takes a width and a height from 1 to 32767"},
        {"font 1\nglyphs 2\ntexture 3\natlas 16 8\ncell 8 8\nchars 0x41 0x43\n", "d: 3 characters need more than the atlas's 2 cells"},
        {"font 1\nglyphs 2\natlas 16 8\ncell 8 8\nchar 0x41\n", "d: font, glyphs and texture ids are all needed"},
        {"font 1\nglyphs 2\ntexture 3\natlas 16 8\ncell 8 8\n", "d: the font has no characters"},
        {"height 8 9\n", "d:1: '9' is more than height takes"},
    };
    for (const Case& c : cases) {
        std::string blobs, error;
        EXPECT_FALSE(FontTool::BuildFontBlobs(c.text, "d", blobs, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

} // namespace FontCommandTest
