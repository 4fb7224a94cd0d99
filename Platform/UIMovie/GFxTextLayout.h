#pragma once
// Lays a line of text out in a movie's bitmap font: one textured quad per glyph, in text-field
// coordinates (the box's top-left at 0, 0), aligned within the box's width.

#include "Platform/UIMovie/GRenderer.h"
#include "Platform/UIMovie/UIMovieReader.h"

#include <cstdint>

struct GFxTextStyle {
    float fontSize = 16.0f;
    float boxWidth = 0.0f;
    uint32_t align = UIMovie::kAlignLeft;
    GColor color{0xFFFFFFFF};
    /// Room added after each space (a justified line's share of the box).
    float wordSpacing = 0.0f;
};

/// Decodes UTF-8 into at most `capacity` character codes; a malformed byte stands for itself.
int GFxDecodeUtf8(const char* text, uint32_t* codes, int capacity);

/// One line of wrapped text: a run of character codes.
struct GFxTextLine {
    int start = 0;
    int count = 0;
};

/// Width of the codes in font `font` at the size (characters the font lacks take no room).
float GFxMeasureText(const UIMovie::MovieView& movie, uint32_t font, const uint32_t* codes, int count, float fontSize);

/// Breaks the codes into lines at most `width` wide (0: no limit), between words and at line feeds;
/// a word wider than the width stands on a line of its own. Returns the number of lines (at most `capacity`).
int GFxWrapText(const UIMovie::MovieView& movie, uint32_t font, const uint32_t* codes, int count, float fontSize,
    float width, GFxTextLine* lines, int capacity);

/// Lays the wrapped lines out one below another, `lineHeight` apart from `top`, each as
/// GFxLayoutText does; under justified alignment a line that a wrap ended (not a line feed, not the
/// text's last line) fills the box's width, its spaces widened alike, and the others stay left.
/// Returns the number of quads.
int GFxLayoutLines(const UIMovie::MovieView& movie, uint32_t font, const uint32_t* codes, int count,
    const GFxTextLine* lines, int lineCount, float top, float lineHeight, const GFxTextStyle& style,
    GRenderer::BitmapDesc* quads, int capacity);

/// Writes the quads of `codes` in font `font` of the movie into `quads` (at most `capacity`);
/// characters the font lacks are skipped. Returns the number of quads.
int GFxLayoutText(const UIMovie::MovieView& movie, uint32_t font, const uint32_t* codes, int count,
    const GFxTextStyle& style, GRenderer::BitmapDesc* quads, int capacity);
