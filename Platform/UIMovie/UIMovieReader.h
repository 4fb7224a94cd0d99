#pragma once
// Reads our UI movie format (UIMovieFormat.h): checks every table, range, count and reference of a
// movie before the kit uses any of it, and gives views into the checked bytes.

#include "Platform/UIMovie/UIMovieFormat.h"

#include <cstddef>
#include <cstdint>

namespace UIMovie {

/// What a movie holds, as `vyrn-tool uimovie` prints it.
struct MovieCounts {
    uint32_t frames = 0;
    uint32_t shapes = 0;
    uint32_t bitmaps = 0;
    uint32_t masks = 0;
    uint32_t textFields = 0;
    uint32_t actions = 0;
};

/// The tables of a checked movie: views into the bytes given to UIMovieCheck.
struct MovieView {
    const uint8_t* bytes = nullptr;
    uint32_t size = 0;
    const MovieHeader* header = nullptr;
    const MovieBitmap* bitmaps = nullptr;
    const MovieFont* fonts = nullptr;
    const MovieFrame* frames = nullptr;
    const MovieFunction* functions = nullptr;
    const MovieAction* actions = nullptr;
    const char* strings = nullptr;
    uint32_t stringSize = 0;

    const char* String(uint32_t offset) const { return strings + offset; }
    /// Bytes at a data offset of a checked record (offsets from the start of the file).
    const uint8_t* At(uint32_t offset) const { return bytes + offset; }
    const MovieItem* Items(const MovieFrame& frame) const;
    const MovieGlyph* Glyphs(const MovieFont& font) const;
    /// Vertices of a triangle list; a line strip's are MovieLineVertex records at the same place.
    const MovieVertex* Vertices(const MovieItem& item) const;
    /// Big-endian 16-bit indices.
    const BE<uint16_t>* Indices(const MovieItem& item) const;
};

/// Packed bytes of a bitmap's levels (0 for imported bitmaps and unknown formats).
uint64_t UIMovieBitmapBytes(uint32_t format, uint32_t width, uint32_t height, uint32_t mipLevels);

/// Checks a whole movie file. False with `why` (static text) for the first fault.
bool UIMovieCheck(const uint8_t* bytes, size_t size, MovieView& view, MovieCounts& counts, const char*& why);

} // namespace UIMovie
