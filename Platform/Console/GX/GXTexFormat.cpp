/*
 * Converts between tiled, big-endian texture data and plain row-major RGBA with four bytes a
 * texel. Decode and Encode cover a whole level by calling DecodeTileRows and EncodeTileRows, which
 * take a range of tile rows and choose an AVX2 or a general build of the same loop. Whole RGBA8
 * tiles have a vector path; other texels go one by one, except that CMPR is encoded a 4 x 4 block
 * at a time. The two tables at the top are indexed by format and fix the tile sizes and names for
 * everything else.
 */
#include "Platform/Console/GX/GXTexFormat.h"

#include "Platform/Console/GX/GXSimd.h"

#include <cstring>
#include <utility>

namespace GXTex {
namespace {

// Texels across, texels down and bytes of a tile, in the order of GXTexFmt, as are the names
// below. RGBA8 needs 64 bytes for its 16 texels of four bytes; a CMPR tile is four blocks of 8
// bytes.
constexpr TileSize kTiles[GX_MAX_TEXFMT] = {
    {8, 8, 32}, {8, 4, 32}, {8, 4, 32}, {4, 4, 32}, {4, 4, 32}, {4, 4, 32}, {4, 4, 64}, {8, 8, 32},
};
constexpr const char* kNames[GX_MAX_TEXFMT] = {"I4", "I8", "IA4", "IA8", "RGB565", "RGB5A3", "RGBA8", "CMPR"};

// High byte first whatever the host's own order: 0x12, 0x34 reads as 0x1234.
uint16_t Load16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
void Store16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}

void Set(uint8_t* out, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    out[0] = r;
    out[1] = g;
    out[2] = b;
    out[3] = a;
}

// The top field is not masked, so v must fit in 16 bits.
void From565(uint32_t v, uint8_t* out) { Set(out, Widen5(v >> 11), Widen6((v >> 5) & 63), Widen5(v & 31), 255); }

// Drops the low bits without rounding: (255, 128, 7) gives 31, 32 and 0, packed as 0xFC00. Alpha
// is ignored.
uint32_t To565(const uint8_t* c) { return (c[0] >> 3) << 11 | (c[1] >> 2) << 5 | (c[2] >> 3); }

// One texel of a tile: index i (row-major within the tile) of the tile starting at t.
void DecodeTexel(const uint8_t* t, uint32_t ix, uint32_t iy, GXTexFmt format, uint8_t* out) {
    const TileSize ts = kTiles[format];
    const uint32_t i = iy * ts.width + ix;
    switch (format) {
    case GX_TF_I4: {
        // Two texels share a byte, the even one in the high half: 0xA3 holds 10, then 3.
        const uint8_t b = t[i / 2];
        const uint8_t v = Widen4((i & 1) ? (b & 15) : (b >> 4));
        Set(out, v, v, v, v);
        break;
    }
    case GX_TF_I8: Set(out, t[i], t[i], t[i], t[i]); break;
    case GX_TF_IA4: {
        const uint8_t v = Widen4(t[i] & 15);
        Set(out, v, v, v, Widen4(t[i] >> 4));
        break;
    }
    case GX_TF_IA8: Set(out, t[2 * i + 1], t[2 * i + 1], t[2 * i + 1], t[2 * i]); break;
    case GX_TF_RGB565: From565(Load16(t + 2 * i), out); break;
    case GX_TF_RGB5A3: {
        const uint32_t v = Load16(t + 2 * i);
        // The top bit chooses the layout: set, five bits a colour and opaque; clear, three bits of
        // alpha and four a colour. So 0xFFFF and 0x7FFF are both opaque white.
        if (v & 0x8000) Set(out, Widen5((v >> 10) & 31), Widen5((v >> 5) & 31), Widen5(v & 31), 255);
        else Set(out, Widen4((v >> 8) & 15), Widen4((v >> 4) & 15), Widen4(v & 15), Widen3((v >> 12) & 7));
        break;
    }
    // Alpha and red come from the first 32 bytes, green and blue from the second: texel 5 has them
    // at 10, 11, 42 and 43.
    case GX_TF_RGBA8: Set(out, t[2 * i + 1], t[32 + 2 * i], t[32 + 2 * i + 1], t[2 * i]); break;
    case GX_TF_CMPR: {
        // The 8 x 8 tile holds four blocks, left to right and then down. Texel (5, 2) lies in
        // block 1, at byte 8; its index is in the block's byte 6, shifted down by 4, since the
        // leftmost texel has the top two bits.
        const uint8_t* block = t + 8 * ((iy / 4) * 2 + ix / 4);
        const uint32_t c0 = Load16(block), c1 = Load16(block + 2);
        const uint32_t index = (block[4 + iy % 4] >> (6 - 2 * (ix % 4))) & 3;
        uint8_t p0[4], p1[4];
        From565(c0, p0);
        From565(c1, p1);
        if (index == 0) std::memcpy(out, p0, 4);
        else if (index == 1) std::memcpy(out, p1, 4);
        else if (c0 > c1) {
            // With c0 above c1, indices 2 and 3 lie a third of the way in from c0 and c1: ends of
            // 255 and 0 give 170 and 85.
            const uint8_t* near = index == 2 ? p0 : p1;
            const uint8_t* far = index == 2 ? p1 : p0;
            for (int k = 0; k < 3; ++k) out[k] = static_cast<uint8_t>((2 * near[k] + far[k]) / 3);
            out[3] = 255;
        } else if (index == 2) {
            for (int k = 0; k < 3; ++k) out[k] = static_cast<uint8_t>((p0[k] + p1[k]) / 2);
            out[3] = 255;
        } else {
            // Index 3 is transparent black when c0 is not above c1, the mode EncodeCmprBlock picks
            // for blocks with transparent texels.
            Set(out, 0, 0, 0, 0);
        }
        break;
    }
    case GX_MAX_TEXFMT: break;
    }
}

// The weights add up to 256 and 128 rounds to nearest, so white stays 255 and the result fits a
// byte.
uint8_t Luma(const uint8_t* c) { return static_cast<uint8_t>((77 * c[0] + 150 * c[1] + 29 * c[2] + 128) >> 8); }

// Writes texel i, counted row by row within the tile at t, from the RGBA bytes at c. The intensity
// formats take their value from Luma; I4 has no room for alpha and loses it.
void EncodeTexel(const uint8_t* c, uint32_t i, GXTexFmt format, uint8_t* t) {
    switch (format) {
    case GX_TF_I4: {
        const uint8_t v = Luma(c) >> 4;
        // Replaces only this texel's half of the byte and keeps its neighbour's.
        if (i & 1) t[i / 2] = static_cast<uint8_t>((t[i / 2] & 0xF0) | v);
        else t[i / 2] = static_cast<uint8_t>((t[i / 2] & 0x0F) | v << 4);
        break;
    }
    case GX_TF_I8: t[i] = Luma(c); break;
    case GX_TF_IA4: t[i] = static_cast<uint8_t>((c[3] >> 4) << 4 | Luma(c) >> 4); break;
    case GX_TF_IA8:
        t[2 * i] = c[3];
        t[2 * i + 1] = Luma(c);
        break;
    case GX_TF_RGB565: Store16(t + 2 * i, To565(c)); break;
    case GX_TF_RGB5A3:
        // From 0xE0 up the alpha would become 7, the highest of its three bits, so the texel is
        // stored as opaque and gains a fifth bit for each colour.
        if (c[3] >= 0xE0) Store16(t + 2 * i, 0x8000u | (c[0] >> 3) << 10 | (c[1] >> 3) << 5 | (c[2] >> 3));
        else Store16(t + 2 * i, (c[3] >> 5) << 12 | (c[0] >> 4) << 8 | (c[1] >> 4) << 4 | (c[2] >> 4));
        break;
    case GX_TF_RGBA8:
        t[2 * i] = c[3];
        t[2 * i + 1] = c[0];
        t[32 + 2 * i] = c[1];
        t[32 + 2 * i + 1] = c[2];
        break;
    // CMPR end points depend on 16 texels together, so EncodeTileRows sends that format to
    // EncodeCmprBlock instead.
    case GX_TF_CMPR:
    case GX_MAX_TEXFMT: break;
    }
}

// A whole RGBA8 tile, four texels a row at a time: the tile keeps the (a, r) pairs of its 16 texels,
// then their (g, b) pairs.
using GXInternal::B16;

// Writes 16 bytes into each of four rows of the image, so the tile must lie wholly inside it;
// `width` is the image's, in texels.
void DecodeRgba8Tile(const uint8_t* tile, uint8_t* out, uint32_t width) {
    for (uint32_t iy = 0; iy < 4; ++iy) {
        const B16 pairs = reinterpret_cast<B16>(GXInternal::U2{GXInternal::Load<uint64_t>(tile + 8 * iy), GXInternal::Load<uint64_t>(tile + 32 + 8 * iy)});
        // Bytes 0 to 7 are the row's (a, r) pairs and 8 to 15 its (g, b) pairs, so picking 1, 8,
        // 9, 0 gives the first texel as r, g, b, a.
        GXInternal::Store(out + 4 * iy * width, __builtin_shufflevector(pairs, pairs, 1, 8, 9, 0, 3, 10, 11, 2, 5, 12, 13, 4, 7, 14, 15, 6));
    }
}

void EncodeRgba8Tile(const uint8_t* rgba, uint32_t width, uint8_t* tile) {
    for (uint32_t iy = 0; iy < 4; ++iy) {
        const B16 texels = GXInternal::Load<B16>(rgba + 4 * iy * width);
        GXInternal::Store(tile + 8 * iy, __builtin_shufflevector(texels, texels, 3, 0, 7, 4, 11, 8, 15, 12));
        GXInternal::Store(tile + 32 + 8 * iy, __builtin_shufflevector(texels, texels, 1, 2, 5, 6, 9, 10, 13, 14));
    }
}

// Squared distance over the three colours; alpha is left out because transparency is decided
// before the palette search.
int Distance(const uint8_t* a, const uint8_t* b) {
    int d = 0;
    for (int k = 0; k < 3; ++k) d += (a[k] - b[k]) * (a[k] - b[k]);
    return d;
}

// One 4 x 4 block of CMPR from 16 texels: the end points are the darkest and brightest texels by
// luma; any texel with alpha below 128 selects the three-colour mode with index 3 transparent.
void EncodeCmprBlock(const uint8_t texels[16][4], uint8_t* block) {
    bool transparent = false;
    int lo = -1, hi = -1;
    for (int i = 0; i < 16; ++i) {
        if (texels[i][3] < 128) {
            transparent = true;
            // Transparent texels never show their colour, so they must not pull the end points.
            continue;
        }
        if (lo < 0 || Luma(texels[i]) < Luma(texels[lo])) lo = i;
        if (hi < 0 || Luma(texels[i]) > Luma(texels[hi])) hi = i;
    }
    // When every texel is transparent, lo and hi are both still -1; two equal zeros then select
    // the three-colour mode, and each texel takes index 3.
    uint32_t c0 = lo < 0 ? 0 : To565(texels[hi]);
    uint32_t c1 = lo < 0 ? 0 : To565(texels[lo]);
    // The order of c0 and c1 is what tells the decoder the mode, and luma does not settle it:
    // green 0x07E0 is brighter than red 0xF800 but the smaller number, so an opaque block of the
    // two is swapped.
    if (transparent ? c0 > c1 : c0 < c1) std::swap(c0, c1);
    // Different texels can also meet in one 565 value. For 0x0000, c0 becomes 1, black stays in
    // c1, and black texels find it at index 1.
    if (!transparent && c0 == c1) {
        // Four-colour mode needs c0 > c1; a flat block keeps its colour in c0 and indexes it only.
        if (c1 > 0) --c1;
        else ++c0;
    }
    Store16(block, c0);
    Store16(block + 2, c1);
    uint8_t palette[4][4];
    From565(c0, palette[0]);
    From565(c1, palette[1]);
    for (int k = 0; k < 3; ++k) {
        // The same divisions as in DecodeTexel, so the search below compares with the colours that
        // decoding will give. In three-colour mode entry 3 stays unset and is never searched.
        if (!transparent) {
            palette[2][k] = static_cast<uint8_t>((2 * palette[0][k] + palette[1][k]) / 3);
            palette[3][k] = static_cast<uint8_t>((palette[0][k] + 2 * palette[1][k]) / 3);
        } else {
            palette[2][k] = static_cast<uint8_t>((palette[0][k] + palette[1][k]) / 2);
        }
    }
    for (int row = 0; row < 4; ++row) {
        uint8_t bits = 0;
        for (int col = 0; col < 4; ++col) {
            const uint8_t* c = texels[row * 4 + col];
            uint32_t best = 0;
            if (transparent && c[3] < 128) best = 3;
            else {
                const int choices = transparent ? 3 : 4;
                for (int p = 1; p < choices; ++p)
                    if (Distance(c, palette[p]) < Distance(c, palette[best])) best = static_cast<uint32_t>(p);
            }
            bits = static_cast<uint8_t>(bits | best << (6 - 2 * col));
        }
        block[4 + row] = bits;
    }
}

} // namespace

// `format` indexes the table directly, so a number from outside must pass IsKnownFormat first.
TileSize FormatTile(GXTexFmt format) { return kTiles[format]; }
bool IsKnownFormat(uint32_t format) { return format < GX_MAX_TEXFMT; }

uint32_t LevelBytes(uint32_t width, uint32_t height, GXTexFmt format) {
    const TileSize t = kTiles[format];
    // Partial tiles count as whole ones: 10 x 5 in RGB565 takes 3 x 2 tiles of 32 bytes, 192 in
    // all.
    return ((width + t.width - 1) / t.width) * ((height + t.height - 1) / t.height) * t.bytes;
}

uint32_t TileRows(uint32_t height, GXTexFmt format) { return (height + kTiles[format].height - 1) / kTiles[format].height; }

void Decode(const uint8_t* bytes, uint32_t width, uint32_t height, GXTexFmt format, uint8_t* out) {
    DecodeTileRows(bytes, width, height, format, out, 0, TileRows(height, format));
}

namespace {

// `bytes` and `out` are the start of the whole level, not of firstRow, and endRow is not included.
// A tile row writes only its own image rows, so separate ranges do not overlap in the output.
void DecodeTileRowsOnAnyHost(const uint8_t* bytes, uint32_t width, uint32_t height, GXTexFmt format, uint8_t* out, uint32_t firstRow, uint32_t endRow) {
    const TileSize ts = kTiles[format];
    const uint32_t tilesX = (width + ts.width - 1) / ts.width;
    for (uint32_t ty = firstRow; ty < endRow; ++ty) {
        for (uint32_t tx = 0; tx < tilesX; ++tx) {
            const uint8_t* tile = bytes + (ty * tilesX + tx) * ts.bytes;
            // Only tiles wholly inside the image take the vector path: at width 6 the second tile
            // would end at 8, so it goes texel by texel and its padding is skipped.
            if (format == GX_TF_RGBA8 && (tx + 1) * 4 <= width && (ty + 1) * 4 <= height) {
                DecodeRgba8Tile(tile, out + 4 * (ty * 4 * width + tx * 4), width);
                continue;
            }
            for (uint32_t iy = 0; iy < ts.height; ++iy) {
                const uint32_t y = ty * ts.height + iy;
                if (y >= height) break;
                for (uint32_t ix = 0; ix < ts.width; ++ix) {
                    const uint32_t x = tx * ts.width + ix;
                    if (x >= width) break;
                    DecodeTexel(tile, ix, iy, format, out + 4 * (y * width + x));
                }
            }
        }
    }
}

// flatten inlines the general loop here, so it is compiled with AVX2 instructions; call it only
// once HostRunsAvx2 has said yes.
__attribute__((target("avx2"), flatten))
void DecodeTileRowsOnAvx2(const uint8_t* bytes, uint32_t width, uint32_t height, GXTexFmt format, uint8_t* out, uint32_t firstRow, uint32_t endRow) {
    DecodeTileRowsOnAnyHost(bytes, width, height, format, out, firstRow, endRow);
}

} // namespace

void DecodeTileRows(const uint8_t* bytes, uint32_t width, uint32_t height, GXTexFmt format, uint8_t* out, uint32_t firstRow, uint32_t endRow) {
    if (GXInternal::HostRunsAvx2()) DecodeTileRowsOnAvx2(bytes, width, height, format, out, firstRow, endRow);
    else DecodeTileRowsOnAnyHost(bytes, width, height, format, out, firstRow, endRow);
}

void Encode(const uint8_t* rgba, uint32_t width, uint32_t height, GXTexFmt format, uint8_t* out) {
    EncodeTileRows(rgba, width, height, format, out, 0, TileRows(height, format));
}

namespace {

void EncodeTileRowsOnAnyHost(const uint8_t* rgba, uint32_t width, uint32_t height, GXTexFmt format, uint8_t* out, uint32_t firstRow, uint32_t endRow) {
    const TileSize ts = kTiles[format];
    const uint32_t tilesX = (width + ts.width - 1) / ts.width;
    const size_t rowBytes = size_t{tilesX} * ts.bytes;
    // Clears just the requested tile rows, leaving the rest of the level alone.
    std::memset(out + firstRow * rowBytes, 0, (endRow - firstRow) * rowBytes);
    for (uint32_t ty = firstRow; ty < endRow; ++ty) {
        for (uint32_t tx = 0; tx < tilesX; ++tx) {
            uint8_t* tile = out + (ty * tilesX + tx) * ts.bytes;
            if (format == GX_TF_RGBA8 && (tx + 1) * 4 <= width && (ty + 1) * 4 <= height) {
                EncodeRgba8Tile(rgba + 4 * (ty * 4 * width + tx * 4), width, tile);
                continue;
            }
            uint8_t texels[64][4];
            for (uint32_t iy = 0; iy < ts.height; ++iy) {
                for (uint32_t ix = 0; ix < ts.width; ++ix) {
                    // Past the edge the last column and row are repeated: at width 6 the second
                    // RGB565 tile reads columns 4, 5, 5, 5. In CMPR the padding thus adds no
                    // foreign colour to a block's end points.
                    const uint32_t x = tx * ts.width + ix < width ? tx * ts.width + ix : width - 1;
                    const uint32_t y = ty * ts.height + iy < height ? ty * ts.height + iy : height - 1;
                    std::memcpy(texels[iy * ts.width + ix], rgba + 4 * (y * width + x), 4);
                }
            }
            if (format != GX_TF_CMPR) {
                for (uint32_t i = 0; i < uint32_t{ts.width} * ts.height; ++i) EncodeTexel(texels[i], i, format, tile);
                continue;
            }
            for (uint32_t sub = 0; sub < 4; ++sub) {
                uint8_t block[16][4];
                for (uint32_t i = 0; i < 16; ++i) {
                    // Blocks run in the order DecodeTexel expects: texel 5 of block 3 is at (5, 5)
                    // in the tile.
                    const uint32_t ix = (sub % 2) * 4 + i % 4, iy = (sub / 2) * 4 + i / 4;
                    std::memcpy(block[i], texels[iy * 8 + ix], 4);
                }
                EncodeCmprBlock(block, tile + 8 * sub);
            }
        }
    }
}

__attribute__((target("avx2"), flatten))
void EncodeTileRowsOnAvx2(const uint8_t* rgba, uint32_t width, uint32_t height, GXTexFmt format, uint8_t* out, uint32_t firstRow, uint32_t endRow) {
    EncodeTileRowsOnAnyHost(rgba, width, height, format, out, firstRow, endRow);
}

} // namespace

void EncodeTileRows(const uint8_t* rgba, uint32_t width, uint32_t height, GXTexFmt format, uint8_t* out, uint32_t firstRow, uint32_t endRow) {
    if (GXInternal::HostRunsAvx2()) EncodeTileRowsOnAvx2(rgba, width, height, format, out, firstRow, endRow);
    else EncodeTileRowsOnAnyHost(rgba, width, height, format, out, firstRow, endRow);
}

const char* FormatName(uint32_t format) { return format < GX_MAX_TEXFMT ? kNames[format] : nullptr; }

// The match is exact, capitals included; `format` is left untouched when no name fits.
bool FormatFromName(const char* name, GXTexFmt& format) {
    for (uint32_t f = 0; f < GX_MAX_TEXFMT; ++f) {
        if (std::strcmp(kNames[f], name) == 0) {
            format = static_cast<GXTexFmt>(f);
            return true;
        }
    }
    return false;
}

} // namespace GXTex
