#pragma once
// Our UI movie file format, which the movie kit loads in place of the middleware's own: a 640 × 480
// stage, bitmaps, bitmap fonts, frames of display items (shapes, nested masks, text fields) and
// actions in frames, named functions and key handlers. `vyrn-tool uimovie build DESC OUT` writes it
// (UIMovieWriter.h); UIMovieCheck (UIMovieReader.h) reads it.
//
// Layout, big-endian. Offsets are from the start of the file. Strings are offsets into the string
// table, NUL-terminated inside it; its first byte is NUL, so offset 0 is the empty string.
//
//   Header (80 bytes)
//   0  4 magic "VUIM"            4  4 version, 1                8  4 stage width    12 4 stage height
//   16 4 frame rate (float)      20 4 background colour (ARGB)
//   24 4 bitmap count B          28 4 bitmap table offset       32 4 font count F   36 4 font table offset
//   40 4 frame count N           44 4 frame table offset        48 4 function count 52 4 function table offset
//   56 4 action count A          60 4 action table offset       64 4 string table offset
//   68 4 string table size       72 4 data offset               76 4 data size
//   Bitmap (28 bytes): name, format (1 ARGB 8888 as red, green, blue, alpha bytes; 2 RGB 888; 4 A8;
//     5 DXT1; 0x100 imported by name: no data), width, height, mip levels, data offset, data size
//     (the levels packed one after another, each side halved, not below 1)
//   Font (20 bytes): name, atlas bitmap (an A8 bitmap), em height in pixels (float), glyph count,
//     glyph offset (data; Glyph records)
//   Glyph (16 bytes): character code, x, y, width, height (16-bit, texels of the atlas), advance (float)
//   Frame (16 bytes): item count, item offset (data; Item records), first action, action count
//   Item (136 bytes):
//     0   1 kind (1 shape, 2 mask begin, 3 mask end, 4 text field)   1 1 blend mode (0..14)
//     2   1 primitive (0 triangles, 1 line strip)   3 1 fill (0 solid, 1 gradient, 2 bitmap)
//     4  24 matrix a, b, tx, c, d, ty (floats)      28 32 colour transform: per red, green, blue,
//           alpha a multiplier and an offset (floats)
//     60  4 colour (ARGB: solid fill, line, text)   64 4 bitmap (bitmap fill) or font (text field)
//     68  4 wrap (0 repeat, 1 clamp)                72 24 fill matrix: shape units to bitmap texels
//     96  4 vertex count   100 4 vertex offset (data; 8-byte vertices of triangles: x, y signed 16-bit,
//           colour ARGB; 4-byte vertices of line strips: x, y)
//     104 4 index count    108 4 index offset (data; unsigned 16-bit, three per triangle)
//     112 4 name (instance name; a text field's variable)                116 4 text (initial text)
//     120 4 font size (float)   124 4 alignment (0 left, 1 centre, 2 right, 3 justified: the lines a
//           wrap ends fill the box's width), plus 0x100 for a multi-line field (its text wrapped to
//           the box's width, the lines that fit its height one font size apart)
//     128 4 text box width (float)   132 4 text box height (float)
//   Function (16 bytes): name, key code (0 for a named function, else the key it handles), first
//     action, action count
//   Action (12 bytes): op, a, b
//     1 fscommand (a command, b arguments)      2 ExternalInterface call (a method, b argument)
//     3 set variable (a name, b value)          4 call (a function index)
//     5 go to frame (a frame index)             6 stop                7 play
//
// Every table and data range lies inside the file, data ranges inside the data area and 4-byte
// aligned; counts stay within the limits below; masks are balanced within a frame. Anything else is
// refused by UIMovieCheck.

#include "Source/Shared/ByteOrder.h"

#include <cstdint>

namespace UIMovie {

using Shared::BE;

constexpr char kMovieMagic[4] = {'V', 'U', 'I', 'M'};
constexpr uint32_t kMovieVersion = 1;
constexpr uint32_t kMaxBitmaps = 256;
constexpr uint32_t kMaxFonts = 32;
constexpr uint32_t kMaxGlyphs = 1024;
constexpr uint32_t kMaxFrames = 4096;
constexpr uint32_t kMaxItemsPerFrame = 4096;
constexpr uint32_t kMaxFunctions = 1024;
constexpr uint32_t kMaxActions = 65536;
constexpr uint32_t kMaxBitmapSide = 4096;
constexpr uint32_t kMaxMipLevels = 13;
constexpr uint32_t kMaxItemVertices = 65535;
constexpr uint32_t kMaxItemIndices = 65535;
constexpr uint32_t kMaxMaskDepth = 32;
constexpr uint32_t kMaxStageSide = 4096;

enum BitmapFormat : uint32_t {
    kBitmapARGB = 1,
    kBitmapRGB = 2,
    kBitmapA8 = 4,
    kBitmapDXT1 = 5,
    kBitmapImported = 0x100,
};

enum ItemKind : uint8_t { kItemShape = 1, kItemMaskBegin = 2, kItemMaskEnd = 3, kItemText = 4 };
enum ItemPrimitive : uint8_t { kPrimitiveTriangles = 0, kPrimitiveLineStrip = 1 };
enum ItemFill : uint8_t { kFillSolid = 0, kFillGradient = 1, kFillBitmap = 2 };
enum TextAlign : uint32_t { kAlignLeft = 0, kAlignCenter = 1, kAlignRight = 2, kAlignJustify = 3 };
constexpr uint32_t kTextAlignMask = 0xFF;
constexpr uint32_t kTextMultiline = 0x100;

enum ActionOp : uint32_t {
    kActionFsCommand = 1,
    kActionExternalCall = 2,
    kActionSetVariable = 3,
    kActionCall = 4,
    kActionGotoFrame = 5,
    kActionStop = 6,
    kActionPlay = 7,
};

constexpr uint32_t kMaxBlendMode = 14;

struct MovieHeader {
    char magic[4];
    BE<uint32_t> version;
    BE<uint32_t> stageWidth, stageHeight;
    BE<float> frameRate;
    BE<uint32_t> background;
    BE<uint32_t> bitmapCount, bitmapOffset;
    BE<uint32_t> fontCount, fontOffset;
    BE<uint32_t> frameCount, frameOffset;
    BE<uint32_t> functionCount, functionOffset;
    BE<uint32_t> actionCount, actionOffset;
    BE<uint32_t> stringOffset, stringSize;
    BE<uint32_t> dataOffset, dataSize;
};
static_assert(sizeof(MovieHeader) == 80);

struct MovieBitmap {
    BE<uint32_t> name;
    BE<uint32_t> format;
    BE<uint32_t> width, height;
    BE<uint32_t> mipLevels;
    BE<uint32_t> dataOffset, dataSize;
};
static_assert(sizeof(MovieBitmap) == 28);

struct MovieFont {
    BE<uint32_t> name;
    BE<uint32_t> atlas;
    BE<float> emHeight;
    BE<uint32_t> glyphCount, glyphOffset;
};
static_assert(sizeof(MovieFont) == 20);

struct MovieGlyph {
    BE<uint32_t> code;
    BE<uint16_t> x, y, width, height;
    BE<float> advance;
};
static_assert(sizeof(MovieGlyph) == 16);

struct MovieFrame {
    BE<uint32_t> itemCount, itemOffset;
    BE<uint32_t> firstAction, actionCount;
};
static_assert(sizeof(MovieFrame) == 16);

struct MovieItem {
    uint8_t kind, blend, primitive, fill;
    BE<float> matrix[6];
    BE<float> cxform[8];
    BE<uint32_t> color;
    BE<uint32_t> resource;
    BE<uint32_t> wrap;
    BE<float> fillMatrix[6];
    BE<uint32_t> vertexCount, vertexOffset;
    BE<uint32_t> indexCount, indexOffset;
    BE<uint32_t> name;
    BE<uint32_t> text;
    BE<float> fontSize;
    BE<uint32_t> align;
    BE<float> textWidth, textHeight;
};
static_assert(sizeof(MovieItem) == 136);

struct MovieVertex {
    BE<int16_t> x, y;
    BE<uint32_t> color;
};
static_assert(sizeof(MovieVertex) == 8);

struct MovieLineVertex {
    BE<int16_t> x, y;
};
static_assert(sizeof(MovieLineVertex) == 4);

struct MovieFunction {
    BE<uint32_t> name;
    BE<uint32_t> keyCode;
    BE<uint32_t> firstAction, actionCount;
};
static_assert(sizeof(MovieFunction) == 16);

struct MovieAction {
    BE<uint32_t> op;
    BE<uint32_t> a, b;
};
static_assert(sizeof(MovieAction) == 12);

} // namespace UIMovie
