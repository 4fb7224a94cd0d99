#pragma once
// Texture formats. Texels are stored in tiles of 32 bytes, tiles row by row, texels row by row within
// a tile; a texture's width and height are padded up to whole tiles. Multi-byte values are big-endian.
//
// | Format | Tile    | Texel                                                                          |
// |--------|---------|--------------------------------------------------------------------------------|
// | I4     | 8 x 8   | 4 bits intensity, the high nibble first; i -> i * 17, alpha = intensity        |
// | I8     | 8 x 4   | 8 bits intensity; alpha = intensity                                            |
// | IA4    | 8 x 4   | high nibble alpha, low nibble intensity, each n -> n * 17                       |
// | IA8    | 4 x 4   | byte 0 alpha, byte 1 intensity                                                 |
// | RGB565 | 4 x 4   | 16 bits r5 g6 b5 (red in the top bits); alpha 255                               |
// | RGB5A3 | 4 x 4   | 16 bits: top bit 1 -> r5 g5 b5, alpha 255; top bit 0 -> a3 r4 g4 b4             |
// | RGBA8  | 4 x 4   | 64 bytes a tile: 16 (alpha, red) pairs, then 16 (green, blue) pairs             |
// | CMPR   | 8 x 8   | four 4 x 4 blocks (top left, top right, bottom left, bottom right) of 8 bytes:  |
// |        |         | colours c0, c1 (RGB565), then 16 two-bit indices, the first texel in the top    |
// |        |         | bits; c0 > c1: c2 = (2 c0 + c1) / 3, c3 = (c0 + 2 c1) / 3; else c2 = (c0 + c1) / 2, |
// |        |         | c3 transparent black                                                            |
// Widening of n-bit fields to 8 bits repeats the top bits (5 bits: v << 3 | v >> 2).

#include "Platform/Console/GX/GXTypes.h"

#include <cstddef>
#include <cstdint>

namespace GXTex {

struct TileSize {
    uint8_t width, height;
    uint8_t bytes; ///< bytes of one tile (64 for RGBA8)
};
/// The tile of a format; `format` must be a known format.
TileSize FormatTile(GXTexFmt format);
/// True for the formats of GXTexFmt.
bool IsKnownFormat(uint32_t format);

/// Bytes of one level of a width x height texture.
uint32_t LevelBytes(uint32_t width, uint32_t height, GXTexFmt format);

/// Rows of tiles of a level `height` texels high.
uint32_t TileRows(uint32_t height, GXTexFmt format);

/// Decodes the base level into `out`: width * height texels of (r, g, b, a). `bytes` must hold
/// LevelBytes(width, height, format).
void Decode(const uint8_t* bytes, uint32_t width, uint32_t height, GXTexFmt format, uint8_t* out);
/// The same for the tile rows firstRow .. endRow - 1 only (a part of the decode that others may do
/// at the same time).
void DecodeTileRows(const uint8_t* bytes, uint32_t width, uint32_t height, GXTexFmt format, uint8_t* out, uint32_t firstRow, uint32_t endRow);

/// Encodes width * height (r, g, b, a) texels into LevelBytes(width, height, format) bytes (tile
/// padding is filled by repeating the edge texels). Intensity formats use the fixed luma weights of
/// the copy unit: (77 r + 150 g + 29 b + 128) >> 8.
void Encode(const uint8_t* rgba, uint32_t width, uint32_t height, GXTexFmt format, uint8_t* out);
/// The same for the tile rows firstRow .. endRow - 1 only.
void EncodeTileRows(const uint8_t* rgba, uint32_t width, uint32_t height, GXTexFmt format, uint8_t* out, uint32_t firstRow, uint32_t endRow);

/// n-bit fields widened to 8 bits by repeating their top bits (texels, vertex colours).
inline uint8_t Widen3(uint32_t v) { return static_cast<uint8_t>((v << 5) | (v << 2) | (v >> 1)); }
inline uint8_t Widen4(uint32_t v) { return static_cast<uint8_t>(v * 17); }
inline uint8_t Widen5(uint32_t v) { return static_cast<uint8_t>((v << 3) | (v >> 2)); }
inline uint8_t Widen6(uint32_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }

/// The format's name ("I4", ..., "CMPR"); null for an unknown value.
const char* FormatName(uint32_t format);
/// The format of a name, false when there is none.
bool FormatFromName(const char* name, GXTexFmt& format);

} // namespace GXTex
