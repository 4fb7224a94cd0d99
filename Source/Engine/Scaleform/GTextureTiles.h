#pragma once
// Conversion of movie pictures into the graphics pipe's tiled texel layouts: RGBA8 (4×4 tiles of
// alpha-red pairs then green-blue pairs), I8 (8×4 tiles) and CMPR (8×8 tiles of four DXT1 blocks).

#include <cstddef>
#include <cstdint>

namespace Scaleform {

/// Bytes of one w × h level in GX_TF_RGBA8, GX_TF_I8 and GX_TF_CMPR.
size_t TileBytesRGBA8(uint32_t w, uint32_t h);
size_t TileBytesI8(uint32_t w, uint32_t h);
size_t TileBytesCMPR(uint32_t w, uint32_t h);

/// Tiles width × height texels read from src in rows of `pitch` bytes: texelBytes 4 (red, green,
/// blue, alpha) gives GX_TF_RGBA8, 1 gives GX_TF_I8. Returns dst past the level.
unsigned char* LoadTextureTile(unsigned char* dst, const unsigned char* src, unsigned width, unsigned height, int texelBytes, int pitch);
/// Converts the DXT1 blocks of one width × height level to GX_TF_CMPR tiles. Returns dst past the level.
unsigned char* LoadTextureDxt(unsigned char* dst, const unsigned char* src, unsigned width, unsigned height);

} // namespace Scaleform
