#pragma once
// The readable description of a fixed-width bitmap font that vyrn-tool turns into the font's two
// blobs, its glyph asset and its font record, written as pack-description text for a parcel. The
// texture the font draws from is built apart (`vyrn-tool texture build`); its characters lie in
// cells of one size that fill it row by row from its top left.
//
// Font description, one instruction per line, '#' starts a comment:
//   font UID            the font record's id
//   glyphs UID          the glyph asset's id
//   texture UID         the id of the texture the font draws from
//   atlas W H           the texture's size in pixels
//   cell W H            a character's cell in pixels: every character is drawn W wide and H high
//   height H            the line's height in font pixels (default: the cell's height)
//   chars FIRST LAST    the code points FIRST to LAST, each drawn from the next cell
//   char CODE...        code points, each drawn from the next cell
//   space CODE...       code points that draw nothing and advance as far as a character

#include <string>

namespace FontTool {

/// Turns a font description into pack-description text; false with "NAME:LINE: message" (or
/// "NAME: message") in `error`.
bool BuildFontBlobs(const std::string& text, const std::string& name, std::string& blobs, std::string& error);

} // namespace FontTool
