/*
 * Validates a movie file held in memory and fills a MovieView with typed pointers straight into
 * the caller's bytes, so those bytes must outlive the view. UIMovieCheck clears its outputs, then
 * has the header, table ranges and string table checked before MovieChecker walks the records. The
 * order matters, because later checks index tables and follow offsets that earlier ones have
 * proved. The first failure ends the walk and leaves its reason in why.
 */
#include "Platform/UIMovie/UIMovieReader.h"

#include <cmath>
#include <cstring>

namespace UIMovie {

namespace {

/// A range of `count` records of `recordSize` bytes at `offset` lies inside `limit` bytes.
bool MovieRangeInside(uint32_t offset, uint64_t count, uint64_t recordSize, uint64_t limit)
{
    // Summing in 64 bits keeps a large offset from wrapping: 0xFFFFFFF0 + 28 stays above the
    // limit, where 32 bits would give 12.
    return uint64_t(offset) + count * recordSize <= limit;
}

/// The checks shared by every record: the whole file, its data area and its string table.
class MovieChecker {
public:
    MovieChecker(const MovieView& view, const char*& why) : view_(view), why_(why) {}

    // The constant false lets a check record its reason and leave in a single return expression.
    bool Fail(const char* why)
    {
        why_ = why;
        return false;
    }

    // Testing the start is enough: the table's last byte is known to be NUL by now, so a string
    // that starts inside also ends inside.
    bool String(uint32_t offset, const char* why) { return offset < view_.stringSize || Fail(why); }

    // Offsets count from the start of the file, hence the lower bound. With a data area at 1000 of
    // 200 bytes, five 16-byte glyphs at 1120 end exactly at 1200 and pass; at 1124 they fail. An
    // empty range still needs an aligned offset within the area or at its end.
    bool Data(uint32_t offset, uint64_t count, uint64_t recordSize, const char* why)
    {
        const uint32_t start = view_.header->dataOffset;
        const uint64_t end = uint64_t(start) + view_.header->dataSize;
        if (offset % 4 != 0 || offset < start || uint64_t(offset) + count * recordSize > end)
            return Fail(why);
        return true;
    }

    // Refuses only NaN and infinities; zero and negative values pass, so callers that need a sign
    // or range test it themselves.
    bool Finite(const BE<float>* values, int count, const char* why)
    {
        for (int i = 0; i < count; ++i)
            if (!std::isfinite(values[i].Get()))
                return Fail(why);
        return true;
    }

    bool Bitmaps();
    bool Fonts();
    bool Frames(MovieCounts& counts);
    bool Functions();
    bool Actions();

private:
    // maskDepth belongs to the caller and carries the nesting from one item of a frame to the
    // next.
    bool Item(const MovieItem& item, int& maskDepth, MovieCounts& counts);
    bool Geometry(const MovieItem& item);

    // Both members are references: the checker sees the view fields that CheckWholeMovie fills in
    // after constructing it, and Fail writes to the caller's why.
    const MovieView& view_;
    const char*& why_;
};

// Counts the levels down to 1 × 1, halving each side with rounding down: 8 × 2, 4 × 1, 2 × 1, 1 ×
// 1 makes 4. A side of 4096 gives 13.
uint32_t MovieChainLength(uint32_t width, uint32_t height)
{
    uint32_t levels = 1;
    while (width > 1 || height > 1) {
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
        ++levels;
    }
    return levels;
}

bool MovieChecker::Bitmaps()
{
    for (uint32_t i = 0; i < view_.header->bitmapCount; ++i) {
        const MovieBitmap& bitmap = view_.bitmaps[i];
        if (!String(bitmap.name, "a bitmap's name lies outside the string table"))
            return false;
        // An imported bitmap is known by its name alone. Its width, height, mip levels and data
        // offset are skipped here, so code using the view must not rely on them.
        if (bitmap.format == kBitmapImported) {
            if (view_.String(bitmap.name)[0] == '\0')
                return Fail("an imported bitmap has no name");
            if (bitmap.dataSize != 0)
                return Fail("an imported bitmap carries data");
            continue;
        }
        const uint32_t width = bitmap.width;
        const uint32_t height = bitmap.height;
        if (width == 0 || height == 0 || width > kMaxBitmapSide || height > kMaxBitmapSide)
            return Fail("a bitmap's size is 0 or above 4096");
        // With both sides already limited to 4096, this holds the level count to 13 and so bounds
        // the loop in UIMovieBitmapBytes.
        if (bitmap.mipLevels == 0 || bitmap.mipLevels > MovieChainLength(width, height))
            return Fail("a bitmap's mip level count is 0 or longer than its chain");
        // Sides and level count are nonzero here, so a result of 0 can only mean an unknown
        // format.
        const uint64_t bytes = UIMovieBitmapBytes(bitmap.format, width, height, bitmap.mipLevels);
        if (bytes == 0)
            return Fail("a bitmap has an unknown format");
        if (bitmap.dataSize != bytes)
            return Fail("a bitmap's data size does not match its format, size and levels");
        if (!Data(bitmap.dataOffset, bytes, 1, "a bitmap's data lies outside the data area"))
            return false;
    }
    return true;
}

// Needs Bitmaps() to have passed, because glyph rectangles are compared with atlas sizes checked
// there.
bool MovieChecker::Fonts()
{
    for (uint32_t i = 0; i < view_.header->fontCount; ++i) {
        const MovieFont& font = view_.fonts[i];
        if (!String(font.name, "a font's name lies outside the string table"))
            return false;
        // The index is tested before it is used to read the table. Requiring A8 also excludes
        // imported bitmaps, whose sizes go unchecked.
        if (font.atlas >= view_.header->bitmapCount || view_.bitmaps[font.atlas].format != kBitmapA8)
            return Fail("a font's atlas is not an A8 bitmap of the movie");
        const float em = font.emHeight;
        // NaN compares false with everything, so the sign test alone would let it through.
        if (!std::isfinite(em) || em <= 0.0f)
            return Fail("a font's em height is not a positive number");
        if (font.glyphCount > kMaxGlyphs)
            return Fail("a font has more than 1024 glyphs");
        // Must pass before the loop below reads the glyph records.
        if (!Data(font.glyphOffset, font.glyphCount, sizeof(MovieGlyph), "a font's glyphs lie outside the data area"))
            return false;
        const MovieBitmap& atlas = view_.bitmaps[font.atlas];
        const MovieGlyph* glyphs = view_.Glyphs(font);
        for (uint32_t g = 0; g < font.glyphCount; ++g) {
            const MovieGlyph& glyph = glyphs[g];
            // The far edges are exclusive: in an atlas 256 wide, x 250 with width 6 fits and x 251
            // does not. Empty glyphs are accepted.
            if (uint32_t(glyph.x) + glyph.width > atlas.width || uint32_t(glyph.y) + glyph.height > atlas.height)
                return Fail("a glyph lies outside its font's atlas");
            if (!Finite(&glyph.advance, 1, "a glyph's advance is not a number"))
                return false;
        }
    }
    return true;
}

// Shared by shapes and mask beginnings; a mask must be a triangle list.
bool MovieChecker::Geometry(const MovieItem& item)
{
    const uint32_t vertexCount = item.vertexCount;
    const uint32_t indexCount = item.indexCount;
    if (vertexCount == 0 || vertexCount > kMaxItemVertices)
        return Fail("a shape has no vertices or more than 65535");
    // An unknown primitive is measured as triangles here and refused further down.
    const size_t stride = item.primitive == kPrimitiveLineStrip ? sizeof(MovieLineVertex) : sizeof(MovieVertex);
    if (!Data(item.vertexOffset, vertexCount, stride, "a shape's vertices lie outside the data area"))
        return false;
    if (item.primitive == kPrimitiveLineStrip) {
        if (item.kind != kItemShape)
            return Fail("a mask is drawn as a line strip");
        // A strip of n vertices draws n - 1 lines, so 2 is the least that draws anything.
        if (vertexCount < 2 || indexCount != 0)
            return Fail("a line strip has fewer than 2 vertices or has indices");
        return true;
    }
    if (item.primitive != kPrimitiveTriangles)
        return Fail("a shape has an unknown primitive");
    // 65535 is itself a multiple of 3, so a full list holds 21845 triangles.
    if (indexCount == 0 || indexCount % 3 != 0 || indexCount > kMaxItemIndices)
        return Fail("a triangle list's index count is 0, not a multiple of 3 or above 65535");
    if (!Data(item.indexOffset, indexCount, 2, "a shape's indices lie outside the data area"))
        return false;
    const BE<uint16_t>* indices = view_.Indices(item);
    // Each index is compared with this item's own vertex count: with 4 vertices, 3 is the highest
    // accepted.
    for (uint32_t i = 0; i < indexCount; ++i)
        if (indices[i] >= vertexCount)
            return Fail("a shape's index lies past its vertices");
    return true;
}

bool MovieChecker::Item(const MovieItem& item, int& maskDepth, MovieCounts& counts)
{
    if (item.blend > kMaxBlendMode)
        return Fail("an item has an unknown blend mode");
    if (!Finite(item.matrix, 6, "an item's matrix is not a number")
        || !Finite(item.cxform, 8, "an item's colour transform is not a number"))
        return false;
    switch (item.kind) {
    case kItemShape:
        // Counted before the rest of the item is checked; if that fails, UIMovieCheck resets the
        // counts.
        ++counts.shapes;
        if (item.fill > kFillBitmap)
            return Fail("a shape has an unknown fill");
        // The resource, wrap and fill matrix are checked for bitmap fills only, so for solid and
        // gradient fills they may hold anything.
        if (item.fill == kFillBitmap) {
            if (item.resource >= view_.header->bitmapCount)
                return Fail("a bitmap fill names no bitmap of the movie");
            if (item.wrap > 1)
                return Fail("a bitmap fill has an unknown wrap mode");
            if (!Finite(item.fillMatrix, 6, "a bitmap fill's matrix is not a number"))
                return false;
        }
        return Geometry(item);
    case kItemMaskBegin:
        ++counts.masks;
        // The 32nd nested mask is accepted and the 33rd refused.
        if (++maskDepth > int(kMaxMaskDepth))
            return Fail("masks nest deeper than 32");
        return Geometry(item);
    case kItemMaskEnd:
        // Tested at each end, because an end followed by a begin would bring the depth back to 0
        // and pass the check at the end of the frame.
        if (--maskDepth < 0)
            return Fail("a mask ends that never began");
        return true;
    case kItemText: {
        ++counts.textFields;
        if (item.resource >= view_.header->fontCount)
            return Fail("a text field names no font of the movie");
        if (!String(item.name, "a text field's name lies outside the string table")
            || !String(item.text, "a text field's text lies outside the string table"))
            return false;
        // The low byte is the alignment and 0x100 the only flag: 0x102 is a right-aligned
        // multi-line field, while 0x202 is refused for its unknown bit.
        if ((item.align & kTextAlignMask) > kAlignJustify || (item.align & ~(kTextAlignMask | kTextMultiline)) != 0)
            return Fail("a text field has an unknown alignment");
        // The alignment sits between the font size and the box in the record, so the three floats
        // are gathered for one Finite call.
        const BE<float> box[3] = {item.fontSize, item.textWidth, item.textHeight};
        if (!Finite(box, 3, "a text field's size is not a number"))
            return false;
        // A box of zero width or height is allowed; a font size of zero is not.
        if (item.fontSize.Get() <= 0.0f || item.textWidth.Get() < 0.0f || item.textHeight.Get() < 0.0f)
            return Fail("a text field's font size is not positive or its box is negative");
        return true;
    }
    default:
        return Fail("an item has an unknown kind");
    }
}

bool MovieChecker::Frames(MovieCounts& counts)
{
    for (uint32_t i = 0; i < view_.header->frameCount; ++i) {
        const MovieFrame& frame = view_.frames[i];
        if (frame.itemCount > kMaxItemsPerFrame)
            return Fail("a frame has more than 4096 items");
        if (!Data(frame.itemOffset, frame.itemCount, sizeof(MovieItem), "a frame's items lie outside the data area"))
            return false;
        // A frame without actions may have firstAction equal to the table's count, but not beyond
        // it.
        if (uint64_t(frame.firstAction) + frame.actionCount > view_.header->actionCount)
            return Fail("a frame's actions lie outside the action table");
        const MovieItem* items = view_.Items(frame);
        // Starts at 0 for each frame, so a mask cannot stay open from one frame into the next.
        int maskDepth = 0;
        for (uint32_t k = 0; k < frame.itemCount; ++k)
            if (!Item(items[k], maskDepth, counts))
                return false;
        if (maskDepth != 0)
            return Fail("a frame ends inside a mask");
    }
    return true;
}

bool MovieChecker::Functions()
{
    for (uint32_t i = 0; i < view_.header->functionCount; ++i) {
        const MovieFunction& function = view_.functions[i];
        if (!String(function.name, "a function's name lies outside the string table"))
            return false;
        // A key handler may go unnamed, since its key code identifies it. The name's offset was
        // checked just above, so reading its first character is in range.
        if (function.keyCode == 0 && view_.String(function.name)[0] == '\0')
            return Fail("a named function has no name");
        if (uint64_t(function.firstAction) + function.actionCount > view_.header->actionCount)
            return Fail("a function's actions lie outside the action table");
    }
    return true;
}

bool MovieChecker::Actions()
{
    for (uint32_t i = 0; i < view_.header->actionCount; ++i) {
        const MovieAction& action = view_.actions[i];
        switch (action.op) {
        case kActionFsCommand:
        case kActionExternalCall:
        case kActionSetVariable:
            // For these three operations both operands are string offsets; for the ones below, a
            // is a table index or goes unused.
            if (!String(action.a, "an action's text lies outside the string table")
                || !String(action.b, "an action's text lies outside the string table"))
                return false;
            break;
        case kActionCall:
            if (action.a >= view_.header->functionCount)
                return Fail("a call names no function of the movie");
            break;
        case kActionGotoFrame:
            if (action.a >= view_.header->frameCount)
                return Fail("a go-to names no frame of the movie");
            break;
        case kActionStop:
        // Stop and play take no operands, so a and b are not looked at.
        case kActionPlay: break;
        default: return Fail("an action has an unknown operation");
        }
    }
    return true;
}

} // namespace

// Like the three accessors after it, adds the offset without a check of its own, so the range must
// have passed Data() first.
const MovieItem* MovieView::Items(const MovieFrame& frame) const
{
    return reinterpret_cast<const MovieItem*>(bytes + frame.itemOffset);
}

const MovieGlyph* MovieView::Glyphs(const MovieFont& font) const
{
    return reinterpret_cast<const MovieGlyph*>(bytes + font.glyphOffset);
}

// Fits triangle lists only: a line strip's vertices are 4 bytes, not 8, and would be misread
// through this type.
const MovieVertex* MovieView::Vertices(const MovieItem& item) const
{
    return reinterpret_cast<const MovieVertex*>(bytes + item.vertexOffset);
}

const BE<uint16_t>* MovieView::Indices(const MovieItem& item) const
{
    return reinterpret_cast<const BE<uint16_t>*>(bytes + item.indexOffset);
}

// Adds up the packed levels, or gives 0 for an unknown format. DXT1 stores 8 bytes per 4 × 4 block
// with sides rounded up: 10 × 6 takes 3 · 2 · 8 = 48 bytes, its 5 × 3 level 2 · 1 · 8 = 16, so two
// levels take 64.
uint64_t UIMovieBitmapBytes(uint32_t format, uint32_t width, uint32_t height, uint32_t mipLevels)
{
    uint64_t total = 0;
    for (uint32_t level = 0; level < mipLevels; ++level) {
        switch (format) {
        case kBitmapARGB: total += uint64_t(width) * height * 4; break;
        case kBitmapRGB: total += uint64_t(width) * height * 3; break;
        case kBitmapA8: total += uint64_t(width) * height; break;
        case kBitmapDXT1: total += uint64_t((width + 3) / 4) * ((height + 3) / 4) * 8; break;
        default: return 0;
        }
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
    }
    return total;
}

namespace {

bool CheckWholeMovie(const uint8_t* bytes, size_t size, MovieView& view, MovieCounts& counts, const char*& why)
{
    // No header field may be read before this passes.
    if (bytes == nullptr || size < sizeof(MovieHeader)) {
        why = "the file is shorter than a movie header";
        return false;
    }
    // Offsets in the format are 32-bit, and past this test the cast of size below loses nothing.
    if (size > 0xFFFFFFFFu) {
        why = "the file is larger than 4 GiB";
        return false;
    }
    const auto* header = reinterpret_cast<const MovieHeader*>(bytes);
    if (std::memcmp(header->magic, kMovieMagic, 4) != 0) {
        why = "the file is not a UI movie (no \"VUIM\")";
        return false;
    }
    if (header->version != kMovieVersion) {
        why = "the movie has an unknown version";
        return false;
    }
    const uint32_t fileSize = uint32_t(size);
    view.bytes = bytes;
    view.size = fileSize;
    view.header = header;
    // Built while the view holds only bytes, size and header; the table and string checks must
    // wait until the remaining pointers are set.
    MovieChecker check(view, why);
    if (header->stageWidth == 0 || header->stageHeight == 0 || header->stageWidth > kMaxStageSide
        || header->stageHeight > kMaxStageSide)
        return check.Fail("the stage size is 0 or above 4096");
    const float rate = header->frameRate;
    // 0 is refused and 240 accepted.
    if (!std::isfinite(rate) || rate <= 0.0f || rate > 240.0f)
        return check.Fail("the frame rate is not within 0..240");
    // A movie needs at least one frame, whereas the tables tested next may be empty.
    if (header->frameCount == 0 || header->frameCount > kMaxFrames)
        return check.Fail("the frame count is 0 or above 4096");
    if (header->bitmapCount > kMaxBitmaps || header->fontCount > kMaxFonts || header->functionCount > kMaxFunctions
        || header->actionCount > kMaxActions)
        return check.Fail("a table count is above its limit");
    // An empty table passes too, but its offset must still not lie beyond the end of the file.
    if (!MovieRangeInside(header->bitmapOffset, header->bitmapCount, sizeof(MovieBitmap), fileSize)
        || !MovieRangeInside(header->fontOffset, header->fontCount, sizeof(MovieFont), fileSize)
        || !MovieRangeInside(header->frameOffset, header->frameCount, sizeof(MovieFrame), fileSize)
        || !MovieRangeInside(header->functionOffset, header->functionCount, sizeof(MovieFunction), fileSize)
        || !MovieRangeInside(header->actionOffset, header->actionCount, sizeof(MovieAction), fileSize))
        return check.Fail("a table lies outside the file");
    if (!MovieRangeInside(header->dataOffset, header->dataSize, 1, fileSize))
        return check.Fail("the data area lies outside the file");
    const uint32_t stringSize = header->stringSize;
    // Zero is refused first, or the stringSize - 1 below would wrap around.
    if (stringSize == 0 || !MovieRangeInside(header->stringOffset, stringSize, 1, fileSize))
        return check.Fail("the string table is empty or lies outside the file");
    view.strings = reinterpret_cast<const char*>(bytes + header->stringOffset);
    view.stringSize = stringSize;
    // The leading NUL makes offset 0 the empty string; the trailing one ends whichever string
    // comes last, which String() depends on.
    if (view.strings[0] != '\0' || view.strings[stringSize - 1] != '\0')
        return check.Fail("the string table does not begin and end with NUL");
    view.bitmaps = reinterpret_cast<const MovieBitmap*>(bytes + header->bitmapOffset);
    view.fonts = reinterpret_cast<const MovieFont*>(bytes + header->fontOffset);
    view.frames = reinterpret_cast<const MovieFrame*>(bytes + header->frameOffset);
    view.functions = reinterpret_cast<const MovieFunction*>(bytes + header->functionOffset);
    view.actions = reinterpret_cast<const MovieAction*>(bytes + header->actionOffset);
    // Bitmaps come before fonts, which read their atlas's size. Evaluation stops at the first
    // failure, so why keeps that reason.
    if (!check.Bitmaps() || !check.Fonts() || !check.Frames(counts) || !check.Functions() || !check.Actions())
        return false;
    // Shapes, masks and text fields were counted during the frame walk; these totals come from the
    // header.
    counts.frames = header->frameCount;
    counts.bitmaps = header->bitmapCount;
    counts.actions = header->actionCount;
    return true;
}

} // namespace

bool UIMovieCheck(const uint8_t* bytes, size_t size, MovieView& view, MovieCounts& counts, const char*& why)
{
    // The item counts are only ever incremented, so they must start from zero when the caller
    // reuses its variables.
    view = MovieView{};
    counts = MovieCounts{};
    if (CheckWholeMovie(bytes, size, view, counts, why))
        return true;
    // By the time a check fails, the view may already point at unproved records and the counts may
    // be partial. Clearing both leaves the caller with only the reason in why.
    view = MovieView{};
    counts = MovieCounts{};
    return false;
}

} // namespace UIMovie
