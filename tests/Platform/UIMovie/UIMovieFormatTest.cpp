/*
 * Checks both ends of the movie format: the builder that turns a text description into bytes, and
 * the checker that accepts or refuses those bytes. Most tests build a good movie, let UIMovieCheck
 * fill a MovieView and read the tables through it, or damage the bytes and compare the reason
 * given. The view is filled from the byte buffer, so the buffer is kept alive while the view is
 * read. Each check writes the view anew, and a refused one leaves it without a header. Tables of
 * malformed descriptions test the builder's own errors, which start with a line number.
 */
#include "Platform/UIMovie/UIMovieReader.h"
#include "Platform/UIMovie/UIMovieWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace UIMovie;

// Two frames: a solid rectangle, a gradient line-free triangle, a bitmap fill inside a nested mask, a
// line strip and a text field; a function and a key handler.
const char* const kMovie = "movie stage=640x480 rate=30 background=0xFF102030\n"
                           "bitmap tile argb 4x4 checker=0xFFFF0000,0xFF0000FF,2 mips=3\n"
                           "bitmap coarse dxt1 8x8 solid=0xFF00FF00\n"
                           "bitmap logo import\n"
                           "bitmap atlas a8 16x8 solid=255\n"
                           "font small atlas=atlas em=8\n"
                           "glyph A 0 0 8 8 9\n"
                           "glyph 66 8 0 8 8 9\n"
                           "glyph 7 0 0 8 8 9\n"
                           "frame\n"
                           "shape triangles fill=solid color=0xFF112233\n"
                           "rect 0 0 100 50\n"
                           "mask\n"
                           "rect 10 10 200 200\n"
                           "mask\n"
                           "rect 50 50 20 20\n"
                           "endmask\n"
                           "shape triangles fill=bitmap bitmap=tile wrap=clamp blend=add cxform=1,0,1,0,1,0,0.5,0\n"
                           "v 0 0\n"
                           "v 64 0\n"
                           "v 0 64\n"
                           "t 0 1 2\n"
                           "endmask\n"
                           "shape lines color=0xFFFFFFFF\n"
                           "v 0 0\n"
                           "v 10 10\n"
                           "v 20 0\n"
                           "text score font=small size=16 box=100x20 align=right \"A B\"\n"
                           "action stop\n"
                           "frame\n"
                           "shape triangles fill=gradient\n"
                           "v 0 0 0xFFFF0000\n"
                           "v 10 0 0xFF00FF00\n"
                           "v 0 10 0xFF0000FF\n"
                           "t 0 1 2\n"
                           "action fscommand done \"all of it\"\n"
                           "action goto 1\n"
                           "function reset\n"
                           "action set score \"0\"\n"
                           "action external reset\n"
                           "key 13\n"
                           "action call reset\n";

// A failed build is reported with the builder's message but doesn't stop the test, which goes on
// with whatever bytes came out.
std::vector<uint8_t> Build(const char* text)
{
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(BuildUIMovie(text, std::strlen(text), out, error)) << error;
    return out;
}

TEST(UIMovieFormat, BuildsAndReadsBackEveryKindOfContent)
{
    const std::vector<uint8_t> bytes = Build(kMovie);
    MovieView view;
    MovieCounts counts;
    const char* why = "";
    ASSERT_TRUE(UIMovieCheck(bytes.data(), bytes.size(), view, counts, why)) << why;
    EXPECT_EQ(counts.frames, 2u);
    // The filled rectangle, the bitmap triangle, the line strip and the gradient triangle.
    // Rectangles inside a mask belong to the mask and are not counted as shapes.
    EXPECT_EQ(counts.shapes, 4u);
    EXPECT_EQ(counts.bitmaps, 4u);
    EXPECT_EQ(counts.masks, 2u);
    EXPECT_EQ(counts.textFields, 1u);
    // Covers the actions of frames, functions and key handlers together: stop, fscommand, goto,
    // set, external and call.
    EXPECT_EQ(counts.actions, 6u);
    EXPECT_EQ(view.header->stageWidth, 640u);
    EXPECT_EQ(view.header->background, 0xFF102030u);

    // 4×4, 2×2 and 1×1 ARGB texels; one 8×8 DXT1 level of four blocks.
    EXPECT_EQ(view.bitmaps[0].dataSize, (16u + 4u + 1u) * 4u);
    // A DXT1 block covers 4×4 texels in 8 bytes, so the four blocks take 32.
    EXPECT_EQ(view.bitmaps[1].dataSize, 32u);
    EXPECT_EQ(view.bitmaps[2].format, uint32_t(kBitmapImported));
    EXPECT_STREQ(view.String(view.bitmaps[2].name), "logo");
    const uint8_t* texel = view.At(view.bitmaps[0].dataOffset);
    EXPECT_EQ(std::vector<uint8_t>(texel, texel + 4), (std::vector<uint8_t>{0xFF, 0x00, 0x00, 0xFF}));

    const MovieItem* items = view.Items(view.frames[0]);
    // Each mask takes two items, a begin and an end, so the order is shape, begin, begin, end,
    // shape, end, lines, text. The bitmap shape at 4 follows the inner mask's end and lies in the
    // outer mask only.
    ASSERT_EQ(view.frames[0].itemCount, 8u);
    EXPECT_EQ(items[0].kind, kItemShape);
    EXPECT_EQ(items[0].color, 0xFF112233u);
    // A rectangle becomes two triangles, hence six indices.
    EXPECT_EQ(items[0].indexCount, 6u);
    const MovieVertex* corners = view.Vertices(items[0]);
    // Corner 2 lies opposite the origin corner: 0 + 100 across and 0 + 50 down.
    EXPECT_EQ(corners[2].x, 100);
    EXPECT_EQ(corners[2].y, 50);
    EXPECT_EQ(items[1].kind, kItemMaskBegin);
    EXPECT_EQ(items[3].kind, kItemMaskEnd);
    EXPECT_EQ(items[4].blend, 8);
    EXPECT_EQ(items[4].wrap, 1u);
    // Index 6 is the seventh of the eight cxform numbers, the only one in the description that is
    // neither 0 nor 1.
    EXPECT_FLOAT_EQ(items[4].cxform[6], 0.5f);
    EXPECT_EQ(items[5].kind, kItemMaskEnd);
    EXPECT_EQ(items[6].primitive, kPrimitiveLineStrip);
    EXPECT_EQ(items[7].kind, kItemText);
    EXPECT_STREQ(view.String(items[7].text), "A B");
    EXPECT_EQ(items[7].align, uint32_t(kAlignRight));

    const MovieGlyph* glyphs = view.Glyphs(view.fonts[0]);
    EXPECT_EQ(glyphs[0].code, uint32_t('A'));
    // More than one digit is read as a character code, so "66" means 'B'.
    EXPECT_EQ(glyphs[1].code, 66u);
    EXPECT_EQ(glyphs[2].code, uint32_t('7'));  // one character is that character, digits too

    // Key handlers share the table with named functions, in the order written: `reset` is 0 and
    // the handler for key 13 is 1.
    EXPECT_EQ(view.functions[1].keyCode, 13u);
    const MovieAction& call = view.actions[view.functions[1].firstAction];
    EXPECT_EQ(call.op, uint32_t(kActionCall));
    // The name in "call reset" has been resolved to the function's index, 0.
    EXPECT_EQ(call.a, 0u);
    // The second frame's actions are fscommand and then goto, so + 1 picks the goto. Its target is
    // written as 1 but stored as 0, since the text counts frames from 1 and the file from 0.
    const MovieAction& go = view.actions[view.frames[1].firstAction + 1];
    EXPECT_EQ(go.op, uint32_t(kActionGotoFrame));
    EXPECT_EQ(go.a, 0u);
    EXPECT_STREQ(view.String(view.actions[view.frames[1].firstAction].b), "all of it");
}

TEST(UIMovieFormat, EveryCutOfAMovieIsRefused)
{
    const std::vector<uint8_t> bytes = Build(kMovie);
    MovieView view;
    MovieCounts counts;
    // Tries each length from 0 to one byte short of the whole. No prefix may pass, so the checker
    // has to hold the file against the size it is given.
    for (size_t size = 0; size < bytes.size(); ++size) {
        const char* why = "";
        EXPECT_FALSE(UIMovieCheck(bytes.data(), size, view, counts, why)) << size;
        // The same view serves for all cuts, so this also shows that a refusal leaves no header
        // behind.
        EXPECT_EQ(view.header, nullptr);
    }
}

struct Corruption {
    const char* name;
    size_t offset;  // from the start of the file, or of the first frame's first item when `inItem`
    bool inItem;
    // Written over the good bytes from `offset` on; the rest of the file stays as built.
    std::vector<uint8_t> bytes;
    const char* why;
};

TEST(UIMovieFormat, CorruptRecordsAreRefusedWithTheirFault)
{
    const std::vector<uint8_t> good = Build(kMovie);
    MovieView view;
    MovieCounts counts;
    const char* why = "";
    ASSERT_TRUE(UIMovieCheck(good.data(), good.size(), view, counts, why));
    // Copied out now, because the checks in the loop below write the view anew.
    const size_t item = view.frames[0].itemOffset;
    // Numbers are stored high byte first, so byte 7 is the low byte of the version and {0, 0,
    // 0x10, 0x01} is 4097, one above the limit. 7F C0 00 00 is a float NaN. The vertex offset
    // 0xFFFFFFF0 is so near 2^32 that adding a size in 32 bits could wrap round to a small number.
    // An index count of 5 is no multiple of 3. Kind 3 turns the first item into a mask end with no
    // mask open.
    const Corruption cases[] = {
        {"magic", 0, false, {'X'}, "the file is not a UI movie (no \"VUIM\")"},
        {"version", 7, false, {2}, "the movie has an unknown version"},
        {"stage", 8, false, {0, 0, 0, 0}, "the stage size is 0 or above 4096"},
        {"frames", 40, false, {0, 0, 0x10, 0x01}, "the frame count is 0 or above 4096"},
        {"bitmap table", 28, false, {0xFF, 0xFF, 0xFF, 0x00}, "a table lies outside the file"},
        {"kind", 0, true, {9}, "an item has an unknown kind"},
        {"blend", 1, true, {15}, "an item has an unknown blend mode"},
        {"matrix", 4, true, {0x7F, 0xC0, 0, 0}, "an item's matrix is not a number"},
        {"vertex range", 100, true, {0xFF, 0xFF, 0xFF, 0xF0}, "a shape's vertices lie outside the data area"},
        {"index count", 104, true, {0, 0, 0, 5}, "a triangle list's index count is 0, not a multiple of 3 or above 65535"},
        {"mask end as kind", 0, true, {3}, "a mask ends that never began"},
    };
    // These offsets count from the text field's item, not the first item. 4 is one above the
    // highest alignment, and a 2 in byte 126 sets bit 0x200, which is no known flag.
    const Corruption textCases[] = {
        {"alignment 4", 127, true, {4}, "a text field has an unknown alignment"},
        {"alignment bit", 126, true, {2}, "a text field has an unknown alignment"},
    };
    for (const Corruption& c : cases) {
        // A fresh copy for each case, so that one fault can't hide behind the one before.
        std::vector<uint8_t> bad = good;
        const size_t at = c.offset + (c.inItem ? item : 0);
        std::memcpy(bad.data() + at, c.bytes.data(), c.bytes.size());
        // Emptied so that the reason from the case before can't satisfy the comparison.
        why = "";
        EXPECT_FALSE(UIMovieCheck(bad.data(), bad.size(), view, counts, why)) << c.name;
        EXPECT_STREQ(why, c.why) << c.name;
    }
    // The first frame's text field: justified (3) and multi-line (0x100) pass.
    ASSERT_TRUE(UIMovieCheck(good.data(), good.size(), view, counts, why));
    // The refused copies have overwritten the view, so the good bytes were checked again before
    // this search. The bound is tested first, which keeps the loop from reading past the last
    // item.
    size_t field = 0;
    while (field < view.frames[0].itemCount && view.Items(view.frames[0])[field].kind != kItemText)
        ++field;
    ASSERT_LT(field, view.frames[0].itemCount);
    // Items lie one after another, so the field at index 7 starts seven item sizes after the
    // first.
    const size_t text = item + field * sizeof(MovieItem);
    for (const uint8_t align : {uint8_t(3), uint8_t(0)}) {
        std::vector<uint8_t> fine = good;
        // Byte 126 holds the 0x100 bit and byte 127 the alignment, so the two rounds store 0x103
        // and 0x100.
        fine[text + 126] = 1;
        fine[text + 127] = align;
        EXPECT_TRUE(UIMovieCheck(fine.data(), fine.size(), view, counts, why)) << why;
    }
    for (const Corruption& c : textCases) {
        std::vector<uint8_t> bad = good;
        std::memcpy(bad.data() + text + c.offset, c.bytes.data(), c.bytes.size());
        why = "";
        EXPECT_FALSE(UIMovieCheck(bad.data(), bad.size(), view, counts, why)) << c.name;
        EXPECT_STREQ(why, c.why) << c.name;
    }
}

TEST(UIMovieFormat, ArtRowsDrawAnA8BitmapAndAFontMayCopyAnotherOnesGlyphs)
{
    const std::vector<uint8_t> bytes = Build("movie\n"
                                             "bitmap letters a8 6x4 art=2\n"
                                             "art X.X\n"
                                             "art .X.\n"
                                             "font body atlas=letters em=4\n"
                                             "glyph A 0 0 6 4 6\n"
                                             "glyph B 2 0 2 4 3\n"
                                             "font copy atlas=letters em=8 glyphs=body\n"
                                             "frame\n");
    MovieView view;
    MovieCounts counts;
    const char* why = "";
    ASSERT_TRUE(UIMovieCheck(bytes.data(), bytes.size(), view, counts, why)) << why;
    // Each character is 2 x 2 texels: 'X' 255, '.' 0.
    const uint8_t* texels = view.At(view.bitmaps[0].dataOffset);
    // Row "X.X" becomes 255 255 0 0 255 255 and is written twice, then ".X." likewise: 3
    // characters by 2 rows fill the 6x4 bitmap.
    const uint8_t expected[24] = {255, 255, 0, 0, 255, 255, 255, 255, 0, 0, 255, 255,
                                  0, 0, 255, 255, 0, 0, 0, 0, 255, 255, 0, 0};
    ASSERT_EQ(view.bitmaps[0].dataSize, 24u);
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(texels[i], expected[i]) << i;
    ASSERT_EQ(view.header->fontCount, 2u);
    // `copy` has no glyph lines of its own; both glyphs come from `body`.
    ASSERT_EQ(view.fonts[1].glyphCount, 2u);
    EXPECT_EQ(view.Glyphs(view.fonts[1])[1].code, uint32_t('B'));
    // The em height differs, 8 against 4, but the glyph's place in the atlas is copied unscaled.
    EXPECT_EQ(view.Glyphs(view.fonts[1])[1].x, 2);
    EXPECT_EQ(view.fonts[1].emHeight, 8.0f);

    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"movie\nbitmap b a8 4x4 art=2\nart XX\nframe\n", "4: an art bitmap lacks rows"},
        {"movie\nframe\nbitmap b a8 4x4 art=2\nart XX\n", "0: an art bitmap lacks rows"},
        {"movie\nbitmap b a8 4x4 art=2\nart XXX\n",
            "3: an art row has one character for each art=N texels of the bitmap's width"},
        {"movie\nbitmap b a8 4x2 art=2\nart XX\nart XX\n", "4: an art row follows an art bitmap that lacks rows"},
        {"movie\nbitmap b argb 4x4 art=2\n",
            "2: art=N (1..16, dividing both sides) draws an a8 bitmap from the art rows below it"},
        {"movie\nbitmap b a8 5x4 art=2\n",
            "2: art=N (1..16, dividing both sides) draws an a8 bitmap from the art rows below it"},
        {"movie\nbitmap b a8 4x4 art=2 solid=3\n", "2: an art bitmap has one level and no pattern"},
        {"movie\nbitmap b a8 4x4\nfont f atlas=b em=4 glyphs=g\n", "3: glyphs= names a font declared before it"},
    };
    // The whole message is compared, line number included, so a reworded error has to be changed
    // here too.
    for (const auto& c : cases) {
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_FALSE(BuildUIMovie(c.text, std::strlen(c.text), out, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(UIMovieFormat, AnIndexPastTheVerticesIsRefused)
{
    std::vector<uint8_t> bytes = Build("movie\nframe\nshape triangles\nv 0 0\nv 1 0\nv 0 1\nt 0 1 2\n");
    MovieView view;
    MovieCounts counts;
    const char* why = "";
    ASSERT_TRUE(UIMovieCheck(bytes.data(), bytes.size(), view, counts, why));
    const size_t index = view.Items(view.frames[0])[0].indexOffset;
    // The triangle has three vertices, so 2 is the highest index allowed. Changing one byte of the
    // index data gives an index past them, while the counts and offsets stay valid.
    bytes[index + 5] = 3;
    EXPECT_FALSE(UIMovieCheck(bytes.data(), bytes.size(), view, counts, why));
    EXPECT_STREQ(why, "a shape's index lies past its vertices");
}

TEST(UIMovieFormat, MalformedDescriptionsNameTheirLine)
{
    // The number before the colon is the line of the fault, counted from 1. It is 0 where the
    // fault shows only at the end of the text, such as a missing frame or a mask left open. In the
    // triangle case one vertex has been declared, so index 0 exists and index 1 doesn't.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"frame\n", "1: the first instruction must be 'movie'"},
        {"movie\n", "0: a movie needs a frame"},
        {"movie\nframe\nendmask\n", "3: 'endmask' without an open mask"},
        {"movie\nframe\nmask\nrect 0 0 1 1\n", "0: the last frame ends inside a mask"},
        {"movie\nframe\nshape triangles fill=bitmap bitmap=none\n", "3: a bitmap fill names a bitmap declared before it"},
        {"movie\nframe\nshape triangles\nv 0 0\nt 0 0 1\n", "5: a triangle's index names no vertex of its shape"},
        {"movie\nframe\naction call nothing\n", "3: a call names no function of the movie"},
        {"movie\nframe\naction goto 0\n", "3: action goto FRAME (frames count from 1)"},
        {"movie\nbitmap b a8 2x2 solid=256\nframe\n", "2: a bitmap pattern's values are malformed (a8 takes 0..255)"},
        {"movie\nframe\ntext t size=8 \"x\"\n", "3: a text field needs font= and size="},
        {"movie\nframe\nv 0 0\n", "3: a vertex belongs to a shape or mask"},
        {"movie\nframe\ntext t \"open\n", "3: a quoted text is not closed"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_FALSE(BuildUIMovie(c.text, std::strlen(c.text), out, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

} // namespace
