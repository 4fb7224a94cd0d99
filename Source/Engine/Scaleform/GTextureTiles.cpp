/*
 * Reorders row-by-row pictures into pipe tiles and computes the room they need. The loaders return
 * dst advanced by the matching TileBytes result, so mip levels can be written one after another.
 * Tiles cut by the picture's edge still take their full size, but the bytes beyond the edge are
 * not written, so the caller must fill the buffer beforehand.
 */
#include "Source/Engine/Scaleform/GTextureTiles.h"

namespace Scaleform {

// Sides round up to whole tiles: 5 × 3 becomes 8 × 4, or 128 bytes in two tiles.
size_t TileBytesRGBA8(uint32_t w, uint32_t h) { return size_t((w + 3) & ~3u) * ((h + 3) & ~3u) * 4; }
size_t TileBytesI8(uint32_t w, uint32_t h) { return size_t((w + 7) & ~7u) * ((h + 3) & ~3u); }
size_t TileBytesCMPR(uint32_t w, uint32_t h) { return size_t((w + 7) / 8) * ((h + 7) / 8) * 32; }

unsigned char* LoadTextureTile(unsigned char* dst, const unsigned char* src, unsigned width, unsigned height, int texelBytes, int pitch) {
    if (texelBytes == 4) {
        unsigned char* tile = dst;
        for (unsigned ty = 0; ty < height; ty += 4) {
            for (unsigned tx = 0; tx < width; tx += 4, tile += 64) {
                for (unsigned y = ty; y < ty + 4 && y < height; ++y) {
                    const unsigned char* row = src + size_t(y) * pitch;
                    for (unsigned x = tx; x < tx + 4 && x < width; ++x) {
                        const unsigned char* texel = row + size_t(x) * 4;
                        // A tile is 32 bytes of alpha-red pairs, then 32 of green-blue. The texel
                        // in column 1, row 2 has offset (2 * 4 + 1) * 2 = 18, so it fills bytes
                        // 18, 19, 50 and 51.
                        unsigned char* ar = tile + ((y - ty) * 4 + (x - tx)) * 2;
                        ar[0] = texel[3];
                        ar[1] = texel[0];
                        ar[32] = texel[1];
                        ar[33] = texel[2];
                    }
                }
            }
        }
        return dst + TileBytesRGBA8(width, height);
    }
    unsigned char* tile = dst;
    for (unsigned ty = 0; ty < height; ty += 4)
        for (unsigned tx = 0; tx < width; tx += 8, tile += 32)
            for (unsigned y = ty; y < ty + 4 && y < height; ++y)
                for (unsigned x = tx; x < tx + 8 && x < width; ++x) tile[(y - ty) * 8 + (x - tx)] = src[size_t(y) * pitch + x];
    return dst + TileBytesI8(width, height);
}

namespace {

/// Reverses the four 2-bit indices of a byte: the first texel goes to the top bits.
unsigned char ReverseIndexPairs(unsigned char b) {
    // For example 0x1B, indices 0, 1, 2, 3 from the top, becomes 0xE4, indices 3, 2, 1, 0.
    return static_cast<unsigned char>(((b & 0x03) << 6) | ((b & 0x0C) << 2) | ((b & 0x30) >> 2) | ((b & 0xC0) >> 6));
}

} // namespace

unsigned char* LoadTextureDxt(unsigned char* dst, const unsigned char* src, unsigned width, unsigned height) {
    const unsigned blocksWide = (width + 3) / 4, blocksHigh = (height + 3) / 4;
    unsigned char* out = dst;
    for (unsigned ty = 0; ty < blocksHigh; ty += 2) {
        for (unsigned tx = 0; tx < blocksWide; tx += 2) {
            for (unsigned sub = 0; sub < 4; ++sub, out += 8) {
                // Bit 0 of sub picks the column and bit 1 the row of the block within the tile.
                const unsigned bx = tx + (sub & 1), by = ty + (sub >> 1);
                // The loop still advances out by 8, so a missing block keeps its slot.
                if (bx >= blocksWide || by >= blocksHigh) continue;
                const unsigned char* block = src + (size_t(by) * blocksWide + bx) * 8;
                // DXT1 stores its two 16-bit colours low byte first, while the pipe reads them
                // high byte first.
                out[0] = block[1];
                out[1] = block[0];
                out[2] = block[3];
                out[3] = block[2];
                for (int i = 4; i < 8; ++i) out[i] = ReverseIndexPairs(block[i]);
            }
        }
    }
    return dst + TileBytesCMPR(width, height);
}

} // namespace Scaleform
