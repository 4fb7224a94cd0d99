/*
 * Checks that a glyph asset's header is tested against the size of its data, and that lookups in a
 * resolved asset stay inside its tables. Check returns null for a good header, and only after that
 * is the entity resolved on the same bytes, which are kept alive as long as the entity. A lookup
 * goes from code point through the map to a glyph, and gives null where either step leads nowhere.
 */
#include "Source/Engine/UI/FontAssetBlobEntity.h"

#include "TestSupport.h"
#include "tests/FixedWidthFont.h"

#include <string>
#include <vector>

namespace FontAssetTest {

// A glyph asset header and its tables: M map entries, G glyphs at `glyphs`, then `tail` more bytes.
std::vector<unsigned char> Header(uint16_t m, uint16_t g, uint32_t glyphs, uint16_t height) {
    // The fields are big-endian and fill 16 bytes: map count at 0, glyph count at 2, glyph offset
    // at 4 and height at 8. An offset of 20 becomes 0, 0, 0, 20.
    std::vector<unsigned char> b = {static_cast<unsigned char>(m >> 8), static_cast<unsigned char>(m), static_cast<unsigned char>(g >> 8),
                                    static_cast<unsigned char>(g), static_cast<unsigned char>(glyphs >> 24), static_cast<unsigned char>(glyphs >> 16),
                                    static_cast<unsigned char>(glyphs >> 8), static_cast<unsigned char>(glyphs), static_cast<unsigned char>(height >> 8),
                                    static_cast<unsigned char>(height), 0, 16, 0, 0, 0, 0};
    return b;
}

} // namespace FontAssetTest

TEST(FontAssetTest, AHeaderIsCheckedAgainstTheBytesItsTablesNeed) {
    using FontAssetTest::Header;
    // Forty map entries would end at 16 + 80 = 96, beyond the 50 bytes given. The offset
    // 0xFFFFFFF0 plus one glyph's 28 bytes would wrap to 12 in 32 bits and seem to fit, so the sum
    // needs more room.
    struct Case {
        const char* what;
        std::vector<unsigned char> header;
        uint64_t size;
        bool good;
    } cases[] = {
        // 2 map entries end at 20; 1 glyph at 20 takes 12 + 16 bytes, to 48.
        {"fits exactly", Header(2, 1, 20, 16), 48, true},
        {"rectangles one byte short", Header(2, 1, 20, 16), 47, false},
        {"map past the end", Header(40, 0, 16, 16), 50, false},
        {"glyph array offset past the end", Header(0, 1, 0xFFFFFFF0u, 16), 64, false},
        {"no glyphs, no map", Header(0, 0, 16, 16), 16, true},
        {"shorter than the header", Header(0, 0, 16, 16), 15, false},
        {"a line of no height", Header(0, 0, 16, 0), 16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> blob = c.header;
        // The buffer keeps at least the header's 16 bytes even where 15 is claimed; Check has to
        // go by the size it is told.
        blob.resize(c.size < 16 ? 16 : c.size, 0);
        EXPECT_EQ(UI::FontAssetAssetHeader::Check(blob.data(), c.size) == nullptr, c.good);
    }
}

TEST(FontAssetTest, MapEntriesAtOrBeyondTheGlyphCountAndOutsideTheMapNameNoGlyph) {
    // Map: 0 -> glyph 0, 1 -> 0xFFFF, 2 -> 1 (the count is 1), 3 -> 7.
    std::vector<unsigned char> blob = FontAssetTest::Header(4, 1, 24, 16);
    for (uint16_t v : {0, 0xFFFF, 1, 7}) {
        blob.push_back(static_cast<unsigned char>(v >> 8));
        blob.push_back(static_cast<unsigned char>(v));
    }
    // The map fills bytes 16 to 23, so the glyphs start at 24, and the single one takes 12 + 16 =
    // 28 bytes.
    blob.resize(24 + 28, 0);
    ASSERT_EQ(UI::FontAssetAssetHeader::Check(blob.data(), blob.size()), nullptr);
    UI::FontAssetBlobEntity e;
    e.Resolve(reinterpret_cast<const UI::FontAssetAssetHeader*>(blob.data()));
    EXPECT_EQ(e.glyphSize, 1u);
    EXPECT_EQ(e.glyphMapSize, 4);
    EXPECT_EQ(e.GetGlyphHeight(), 16.0f);
    EXPECT_EQ(e.GlyphIndexOf(0), 0);
    // Code point 4 is the first outside the map. 0x10000 would turn into 0 if it were cut to 16
    // bits, and would then wrongly find glyph 0.
    for (uint32_t cp : {1u, 2u, 3u, 4u, 0x10000u}) EXPECT_EQ(e.GlyphOf(cp), nullptr) << cp;
}

TEST(FontAssetTest, TheFixedWidthGlyphAssetHasTheDescribedMetrics) {
    const std::vector<unsigned char> blob = FixedWidthFontFixture::GlyphAssetBytes();
    ASSERT_EQ(UI::FontAssetAssetHeader::Check(blob.data(), blob.size()), nullptr);
    UI::FontAssetBlobEntity e;
    e.Resolve(reinterpret_cast<const UI::FontAssetAssetHeader*>(blob.data()));
    EXPECT_EQ(e.fontHeight, 16.0f);
    EXPECT_EQ(e.maxAscent, 16.0f);
    for (uint32_t cp : {0x21u, 0x41u, 0x7Eu, 0x3042u}) {
        const UI::Glyph* g = e.GlyphOf(cp);
        ASSERT_NE(g, nullptr) << cp;
        EXPECT_EQ((std::vector<int>{g->offset, g->width, g->advance, g->height, g->base}), (std::vector<int>{0, 16, 0, 16, 0}));
    }
    // The space has no width but an advance of 16, while the visible glyphs have a width of 16 and
    // no advance, so each moves the text on by 16.
    const UI::Glyph* space = e.GlyphOf(0x20);
    ASSERT_NE(space, nullptr);
    EXPECT_EQ((std::vector<int>{space->offset, space->width, space->advance}), (std::vector<int>{0, 0, 16}));
    // 0x7F and 0x1F lie just outside the range from space to tilde.
    EXPECT_EQ(e.GlyphOf(0x7F), nullptr);
    EXPECT_EQ(e.GlyphOf(0x1F), nullptr);
}
