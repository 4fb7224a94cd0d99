#pragma once
// Writes a UI movie (UIMovieFormat.h) from its readable description, one instruction per line; blank
// lines and everything after '#' outside quotes are skipped. Colours are 0xAARRGGBB; numbers are
// decimal or 0x-hexadecimal; texts with spaces go in double quotes.
//
//   movie [stage=WxH] [rate=FPS] [background=C]     (640x480, 30, 0xFF000000) first, once
//   bitmap NAME argb|rgb|a8|dxt1 WxH [mips=N] [solid=C | checker=C1,C2,CELL | gradient=C1,C2]
//                                  a bitmap made from a pattern (a8 takes its values 0..255 in place of
//                                  colours; dxt1 blocks use C1 and C2 as their two colours); mips=N keeps
//                                  N levels, each drawn from the pattern at its own size
//   bitmap NAME a8 WxH art=N       a bitmap drawn from the art rows that follow it, each character
//   art ROW                        N x N texels: 'X' 255, any other 0 (W / N characters a row, H / N rows)
//   bitmap NAME import             a bitmap the loader imports by name
//   font NAME atlas=BITMAP em=H [glyphs=FONT]
//                                  a bitmap font over an a8 atlas bitmap (with a copy of the glyphs
//                                  of an earlier font)
//   glyph CODE X Y W H ADVANCE     a glyph of the last font: CODE one character (quoted when a space)
//                                  or a character code of two or more digits (65, 0x41)
//   frame                          a new frame; the items and actions below belong to it
//   shape triangles|lines [fill=solid|gradient|bitmap] [color=C] [bitmap=NAME] [wrap=repeat|clamp]
//         [fillmatrix=A,B,TX,C,D,TY] [matrix=A,B,TX,C,D,TY] [cxform=RM,RA,GM,GA,BM,BA,AM,AA]
//         [blend=normal|layer|multiply|screen|lighten|darken|difference|add|subtract|invert|alpha|
//         erase|overlay|hardlight] [name=NAME]
//   mask [matrix=...]              a mask over the items up to its `endmask` (masks nest)
//   v X Y [C]                      a vertex of the last shape or mask (colour for gradient fills)
//   t I J K                        a triangle of the last shape or mask, by vertex index within it
//   rect X Y W H [C C C C]         four vertices (top-left, top-right, bottom-right, bottom-left) and
//                                  their two triangles
//   endmask
//   text NAME font=FONT size=S [box=WxH] [color=C] [align=left|center|right|justify] [multiline]
//        [matrix=...] [blend=...] [TEXT]
//                                  a text field whose variable is NAME; multiline wraps it to the box
//   function NAME                  a named function; the actions below belong to it
//   key CODE                       a key handler for the key code; the actions below belong to it
//   action fscommand CMD [ARGS] | external METHOD [ARG] | set NAME VALUE | call FUNCTION |
//          goto FRAME | stop | play      (frames count from 1)

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace UIMovie {

/// Builds the file from a description; false with `error` ("LINE: what is wrong") when it is malformed.
bool BuildUIMovie(const char* text, size_t length, std::vector<uint8_t>& out, std::string& error);

} // namespace UIMovie
