/*
 * Turns UTF-8 text into positioned glyph quads in steps that share an array of character codes.
 * Text is decoded first, then broken into lines that are only start and count ranges over the
 * codes, and the lines are laid out into the caller's quad array. The same codes must therefore be
 * passed to wrapping and to line layout. Wrapping and justifying rely on the same width measure,
 * which scales glyph advances as the layout does. Nothing is allocated: results that exceed a
 * capacity are left out.
 */
#include "Platform/UIMovie/GFxTextLayout.h"

namespace {

// Searches linearly and returns the first glyph with the code, or null, which callers take as a
// character to skip.
const UIMovie::MovieGlyph* FindMovieGlyph(const UIMovie::MovieView& movie, const UIMovie::MovieFont& font, uint32_t code)
{
    const UIMovie::MovieGlyph* glyphs = movie.Glyphs(font);
    for (uint32_t i = 0; i < font.glyphCount; ++i)
        if (glyphs[i].code == code)
            return &glyphs[i];
    return nullptr;
}

} // namespace

int GFxDecodeUtf8(const char* text, uint32_t* codes, int capacity)
{
    int count = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    while (*bytes != 0 && count < capacity) {
        const unsigned char lead = *bytes;
        // The lead byte tells how many continuation bytes follow: one from 0xC0, two from 0xE0,
        // three from 0xF0 to 0xF7.
        int extra = lead >= 0xF0 && lead < 0xF8 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        // Leads from 0xF8 fall into the two-byte case above, so they are reset to stand for
        // themselves.
        if (lead >= 0xF8)
            extra = 0;
        // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for one, two or three extra
        // bytes. C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
        uint32_t code = extra == 0 ? lead : lead & (0x3Fu >> extra);
        int used = 1;
        for (int i = 1; i <= extra; ++i) {
            // The terminating zero fails this test too, so a sequence cut off by the end of the
            // text is not read past it. Only the lead is consumed, and the next byte is decoded
            // afresh.
            if ((bytes[i] & 0xC0) != 0x80) {
                code = lead;
                used = 1;
                break;
            }
            code = code << 6 | (bytes[i] & 0x3F);
            used = i + 1;
        }
        codes[count++] = code;
        bytes += used;
    }
    return count;
}

int GFxLayoutText(const UIMovie::MovieView& movie, uint32_t font, const uint32_t* codes, int count,
    const GFxTextStyle& style, GRenderer::BitmapDesc* quads, int capacity)
{
    if (font >= movie.header->fontCount)
        return 0;
    const UIMovie::MovieFont& record = movie.fonts[font];
    const UIMovie::MovieBitmap& atlas = movie.bitmaps[record.atlas];
    const float scale = style.fontSize / record.emHeight;
    const float atlasWidth = float(atlas.width);
    const float atlasHeight = float(atlas.height);
    // The whole width is needed before the first quad, as centre and right alignment derive the
    // pen's start from it. In a box 100 wide, text 60 wide starts at 20 centred and at 40 on the
    // right; wider text starts at a negative position.
    float width = 0.0f;
    for (int i = 0; i < count; ++i)
        if (const UIMovie::MovieGlyph* glyph = FindMovieGlyph(movie, record, codes[i]))
            width += glyph->advance * scale;
    float pen = 0.0f;
    if (style.align == UIMovie::kAlignCenter)
        pen = (style.boxWidth - width) * 0.5f;
    else if (style.align == UIMovie::kAlignRight)
        pen = style.boxWidth - width;
    int quadCount = 0;
    for (int i = 0; i < count && quadCount < capacity; ++i) {
        const UIMovie::MovieGlyph* glyph = FindMovieGlyph(movie, record, codes[i]);
        if (glyph == nullptr)
            continue;
        // A glyph without area takes no quad, but the pen still moves by its advance.
        if (glyph->width != 0 && glyph->height != 0) {
            GRenderer::BitmapDesc& quad = quads[quadCount++];
            quad.Coords = {pen, 0.0f, pen + float(glyph->width) * scale, float(glyph->height) * scale};
            // Atlas pixels become fractions of the atlas size: x 32 in an atlas 128 wide gives
            // 0.25.
            quad.TextureCoords = {float(glyph->x) / atlasWidth, float(glyph->y) / atlasHeight,
                float(glyph->x + glyph->width) / atlasWidth, float(glyph->y + glyph->height) / atlasHeight};
            quad.Color = style.color;
        }
        pen += glyph->advance * scale;
        if (codes[i] == ' ')
            pen += style.wordSpacing;
    }
    return quadCount;
}

int GFxLayoutLines(const UIMovie::MovieView& movie, uint32_t font, const uint32_t* codes, int count,
    const GFxTextLine* lines, int lineCount, float top, float lineHeight, const GFxTextStyle& style,
    GRenderer::BitmapDesc* quads, int capacity)
{
    int quadCount = 0;
    for (int i = 0; i < lineCount && quadCount < capacity; ++i) {
        const GFxTextLine& line = lines[i];
        GFxTextStyle lineStyle = style;
        const int end = line.start + line.count;
        // A wrap ends a line at a space that is still in `codes`, while a line feed or the end of
        // the text marks a line that must not be stretched.
        const bool wrapped = end < count && codes[end] != '\n';
        if (style.align == UIMovie::kAlignJustify) {
            int spaces = 0;
            for (int k = line.start; k < end; ++k)
                spaces += codes[k] == ' ' ? 1 : 0;
            // A box of 200 with a line of 180 and four spaces adds 5 to each space. Without spaces
            // or spare room the spacing stays as the style gave it.
            const float spare = style.boxWidth - GFxMeasureText(movie, font, codes + line.start, line.count, style.fontSize);
            if (wrapped && spaces > 0 && spare > 0.0f)
                lineStyle.wordSpacing = spare / float(spaces);
        }
        // Each line is laid out at height 0 into the unused part of the array, then moved down to
        // its own position.
        const int made = GFxLayoutText(movie, font, codes + line.start, line.count, lineStyle, quads + quadCount,
            capacity - quadCount);
        const float y = top + float(i) * lineHeight;
        for (int k = quadCount; k < quadCount + made; ++k) {
            quads[k].Coords.Top += y;
            quads[k].Coords.Bottom += y;
        }
        quadCount += made;
    }
    return quadCount;
}

float GFxMeasureText(const UIMovie::MovieView& movie, uint32_t font, const uint32_t* codes, int count, float fontSize)
{
    if (font >= movie.header->fontCount)
        return 0.0f;
    const UIMovie::MovieFont& record = movie.fonts[font];
    const float scale = fontSize / record.emHeight;
    float width = 0.0f;
    for (int i = 0; i < count; ++i)
        if (const UIMovie::MovieGlyph* glyph = FindMovieGlyph(movie, record, codes[i]))
            width += glyph->advance * scale;
    return width;
}

int GFxWrapText(const UIMovie::MovieView& movie, uint32_t font, const uint32_t* codes, int count, float fontSize,
    float width, GFxTextLine* lines, int capacity)
{
    int lineCount = 0;
    int lineStart = 0;
    int lineEnd = 0;  // end of the last whole word on the line
    int position = 0;
    // Records the line up to `end`, exclusive, and starts the next one at `next`; the gap between
    // them drops the separator.
    const auto close = [&](int end, int next) {
        if (lineCount < capacity)
            lines[lineCount++] = {lineStart, end - lineStart};
        lineStart = next;
        lineEnd = next;
    };
    while (position < count && lineCount < capacity) {
        if (codes[position] == '\n') {
            // A line feed directly after another gives a line of count 0, which keeps the blank
            // row.
            close(position, position + 1);
            position = lineStart;
            continue;
        }
        int wordEnd = position;
        while (wordEnd < count && codes[wordEnd] != ' ' && codes[wordEnd] != '\n')
            ++wordEnd;
        // Measured from the line's start, so the spaces between its words count as well.
        const float lineWidth = GFxMeasureText(movie, font, codes + lineStart, wordEnd - lineStart, fontSize);
        // The last condition accepts a line's first word however wide it is; without it the loop
        // would close empty lines and never get past that word.
        if (width > 0.0f && lineWidth > width && lineEnd > lineStart) {
            close(lineEnd, lineEnd + 1);  // the space after the last word that fits is dropped
            position = lineStart;
            continue;
        }
        lineEnd = wordEnd;
        // Steps over one space, but stays on a line feed so that the next pass closes the line
        // there.
        position = wordEnd < count && codes[wordEnd] == ' ' ? wordEnd + 1 : wordEnd;
    }
    // Adds the line still open at the end. Text ending in a line feed has none left, so "a\n"
    // gives one line.
    if (lineStart < count && lineCount < capacity)
        lines[lineCount++] = {lineStart, count - lineStart};
    return lineCount;
}
