// The planes and swizzle images are built here, and a frame is drawn as one quad whose colour the
// texture environment converts from the Y, cR and cB planes. The pipe has no indirect texturing to
// read the decoder's linear planes through the swizzle textures, so a draw rearranges the frame set's
// planes in place into the pipe's tiled layout: the decoder writes every frame whole, so nothing
// reads them linearly afterwards. Rows past the last whole band of four are not shown.
#include "Engine/Core/Wii/BinkTextures.h"

#include "Platform/Console/GX/GX.h"
#include "Platform/Console/OS/OS.h"

#include <cstring>

namespace {

constexpr uint32_t kSwizzleRows = 4;
constexpr uint32_t kTexelBytes = 2;
// The widest swizzle texture: pitch 1024 / 8 columns.
constexpr uint32_t kMaxSwizzleWidth = kBinkMaxPitch / 8;

uint32_t RoundUp(uint32_t v, uint32_t to) { return (v + to - 1) / to * to; }

// Zero stays zero, so an unused pitch yields a swizzle width of 0, which make_swizzler takes as no
// texture.
uint32_t NextPowerOfTwo(uint32_t v) {
    uint32_t p = 1;
    while (p < v) p <<= 1;
    return v == 0 ? 0 : p;
}

// (pitch / 8) rounded up to a multiple of 4, then to the next power of two.
uint32_t SwizzleWidth(uint32_t pitch) { return NextPowerOfTwo(RoundUp(pitch / 8, 4)); }
// A column takes 8 bytes: four rows of two-byte texels. Width 128 gives 1024 bytes; width 4 gives
// 32, rounded up to 128.
uint32_t SwizzleBytes(uint32_t width) { return RoundUp(width * 8, 128); }

} // namespace

// The first frame set stands for all of them. With a 640 x 480 Y plane, 320 x 240 cR and cB planes
// and no A plane, the sizes are 307200 and twice 76800, so frameSize is 460800. The swizzle widths
// are 80 rounded up to 128 and 40 rounded up to 64, so swizzleSize is 1024 + 512 = 1536.
BinkTextureLayout calc_layout(const BINKFRAMEBUFFERS& b) {
    const BINKFRAMEPLANESET& s = b.Frames[0];
    BinkTextureLayout l{};
    l.yaPitch = s.YPlane.Allocate || s.APlane.Allocate ? b.YABufferWidth : 0;
    l.crcbPitch = s.cRPlane.Allocate ? b.cRcBBufferWidth : 0;
    l.yPlaneSize = s.YPlane.Allocate ? RoundUp(l.yaPitch * b.YABufferHeight, 128) : 0;
    l.aPlaneSize = s.APlane.Allocate ? RoundUp(l.yaPitch * b.YABufferHeight, 128) : 0;
    l.crcbPlaneSize = s.cRPlane.Allocate ? RoundUp(l.crcbPitch * b.cRcBBufferHeight, 128) : 0;
    l.frameSize = l.yPlaneSize + l.aPlaneSize + 2 * l.crcbPlaneSize;
    l.yaSwizzleWidth = SwizzleWidth(l.yaPitch);
    l.crcbSwizzleWidth = SwizzleWidth(l.crcbPitch);
    l.swizzleSize = SwizzleBytes(l.yaSwizzleWidth) + SwizzleBytes(l.crcbSwizzleWidth);
    return l;
}

// Unit k is the k-th run of 8 bytes in a linear plane. Read as tiles of 8 x 4 bytes, that run lies
// in tile k / 4 at row k % 4, so each texel holds the distance from where the unit is wanted (j,
// i) to where it is found (c, b), biased by 128. With pitch 640 and width 128, row 1 column 0 has
// k = 80, c = 20, b = 0 and stores (148, 127).
void fill_offset_buffer(unsigned char* image, uint32_t width, uint32_t pitch) {
    std::memset(image, 0, static_cast<size_t>(width) * kSwizzleRows * kTexelBytes);
    const uint32_t columns = pitch / 8;
    uint32_t k = 0;
    for (uint32_t i = 0; i < kSwizzleRows; ++i) {
        for (uint32_t j = 0; j < columns && j < width; ++j, ++k) {
            const uint32_t b = k % 4;
            const uint32_t c = k / 4;
            unsigned char* texel = image + (static_cast<size_t>(i) * width + j) * kTexelBytes;
            // The unsigned difference may wrap below zero, and adding 128 brings it back. Up to
            // width 128 the result stays between 32 and 224, so the byte loses nothing.
            texel[0] = static_cast<unsigned char>(c - j + 128);
            texel[1] = static_cast<unsigned char>(b - i + 128);
        }
    }
}

// The two images must not overlap, since texels are written before later ones are read. Texel x =
// 5, y = 2 goes to tile 1, place 2 * 4 + 1 = 9, which is byte (16 + 9) * 2 = 50.
void swizzle_offsets(unsigned char* tiled, const unsigned char* linear, uint32_t width, uint32_t height) {
    const uint32_t tilesAcross = width / 4;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t tile = (y / 4) * tilesAcross + x / 4;
            const uint32_t within = (y % 4) * 4 + x % 4;
            std::memcpy(tiled + (static_cast<size_t>(tile) * 16 + within) * kTexelBytes,
                        linear + (static_cast<size_t>(y) * width + x) * kTexelBytes, kTexelBytes);
        }
    }
}

void make_swizzler(unsigned char* memory, uint32_t* width, uint32_t* height, uint32_t pitch) {
    const uint32_t w = SwizzleWidth(pitch);
    *width = w;
    *height = kSwizzleRows;
    // The width and height are already reported here, even when no image is written. The upper
    // bound keeps the image within the stack buffer below.
    if (w == 0 || w > kMaxSwizzleWidth) return;
    unsigned char linear[kMaxSwizzleWidth * kSwizzleRows * kTexelBytes];
    fill_offset_buffer(linear, w, pitch);
    swizzle_offsets(memory, linear, w, kSwizzleRows);
    // The image was written through the processor's data cache; the flush puts it in main memory,
    // where the graphics processor reads textures.
    DCFlushRange(memory, w * kSwizzleRows * kTexelBytes);
}

// The decoder must have filled in bink_buffers first, because the sizes, the Allocate flags and
// the number of frame sets come from there.
bool Create_Bink_textures(BinkTextureSet& set) {
    BINKFRAMEBUFFERS& b = set.bink_buffers;
    const BinkTextureLayout l = calc_layout(b);
    if (l.yaPitch > kBinkMaxPitch || b.TotalFrames < 1 || b.TotalFrames > BINKMAXFRAMEBUFFERS) return false;
    // The sum is taken in 64 bits so that a large description cannot wrap into a small request.
    // The extra 127 bytes leave room to move the start up to a 128-byte boundary.
    const uint64_t bytes = static_cast<uint64_t>(l.swizzleSize) + static_cast<uint64_t>(l.frameSize) * b.TotalFrames + 127;
    void* raw = bytes <= UINT32_MAX ? radmalloc(static_cast<uint32_t>(bytes)) : nullptr;
    if (!raw) {
        Free_Bink_textures(set);
        return false;
    }
    // The unaligned address is kept because radfree needs the pointer that radmalloc gave, not the
    // aligned base.
    set.memory = raw;
    set.frameSize = l.frameSize;
    auto* base = reinterpret_cast<unsigned char*>((reinterpret_cast<uintptr_t>(raw) + 127) & ~static_cast<uintptr_t>(127));
    for (int f = 0; f < b.TotalFrames; ++f) {
        unsigned char* p = base + static_cast<size_t>(f) * l.frameSize;
        BINKFRAMEPLANESET& s = b.Frames[f];
        // Planes are packed one after another, and one that is not allocated takes no room. Their
        // sizes are multiples of 128, so each plane starts on a 128-byte boundary. The order and
        // sizes must agree with frameSize in calc_layout, or a set would run into the next.
        auto place = [&p](BINKPLANE& plane, uint32_t pitch, uint32_t size) {
            if (!plane.Allocate) return;
            plane.Buffer = p;
            plane.BufferPitch = pitch;
            p += size;
        };
        place(s.YPlane, l.yaPitch, l.yPlaneSize);
        place(s.APlane, l.yaPitch, l.aPlaneSize);
        place(s.cRPlane, l.crcbPitch, l.crcbPlaneSize);
        place(s.cBPlane, l.crcbPitch, l.crcbPlaneSize);
    }
    // The swizzle textures follow the last frame set; in the 640 x 480 example with two sets they
    // start at byte 921600.
    set.yaSwizzle = base + static_cast<size_t>(l.frameSize) * b.TotalFrames;
    set.crcbSwizzle = set.yaSwizzle + SwizzleBytes(l.yaSwizzleWidth);
    make_swizzler(set.yaSwizzle, &set.yaSwizzleWidth, &set.yaSwizzleHeight, l.yaPitch);
    make_swizzler(set.crcbSwizzle, &set.crcbSwizzleWidth, &set.crcbSwizzleHeight, l.crcbPitch);
    for (bool& pending : set.drawPending) pending = false;
    return true;
}

// The plane and swizzle pointers still name the freed block, so nothing may decode into or draw
// from the set until Create_Bink_textures has succeeded again.
void Free_Bink_textures(BinkTextureSet& set) {
    radfree(set.memory);
    set.memory = nullptr;
}

namespace {

constexpr uint32_t kTileWidth = 8, kTileRows = 4;

// Rearranges a plane's bands of four rows into tiles of 8 x 4 bytes, in place; returns the rows shown.
uint32_t TilePlane(unsigned char* plane, uint32_t pitch, uint32_t rows) {
    // A tile's rows land on source rows that later tiles still need, so each band is copied out
    // before it is rewritten. Tiling a plane twice would scramble it: a frame set may be drawn
    // once per decoded frame.
    unsigned char band[kBinkMaxPitch * kTileRows];
    // The division drops a partial band: 482 rows give 120 bands and 480 rows shown.
    const uint32_t bands = rows / kTileRows;
    for (uint32_t b = 0; b < bands; ++b) {
        unsigned char* at = plane + static_cast<size_t>(b) * pitch * kTileRows;
        std::memcpy(band, at, static_cast<size_t>(pitch) * kTileRows);
        // At pitch 640, row 2 of tile 1 moves from band offset 2 * 640 + 8 = 1288 to (4 + 2) * 8 =
        // 48.
        for (uint32_t tile = 0; tile < pitch / kTileWidth; ++tile)
            for (uint32_t r = 0; r < kTileRows; ++r)
                std::memcpy(at + (tile * kTileRows + r) * kTileWidth, band + r * pitch + tile * kTileWidth, kTileWidth);
    }
    return bands * kTileRows;
}

void LoadPlane(const BINKPLANE& plane, uint32_t rows, GXTexObj& obj, GXTexMapID map) {
    const uint32_t shown = TilePlane(static_cast<unsigned char*>(plane.Buffer), plane.BufferPitch, rows);
    // The texture is as wide as the pitch, not the picture, so the draw must scale its horizontal
    // coordinate to leave out the padding.
    GXInitTexObj(&obj, plane.Buffer, static_cast<uint16_t>(plane.BufferPitch), static_cast<uint16_t>(shown), GX_TF_I8, GX_CLAMP, GX_CLAMP, false);
    GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0.0f, 0.0f, 0.0f, false, false, GX_ANISO_1);
    GXLoadTexObj(&obj, map);
}

// One stage: the previous value (or the register C0 at the first stage) plus or minus the map's
// sample times a konstant colour.
void ConversionStage(uint32_t stage, GXTexMapID map, GXTevColorArg d, GXTevColorArg b, GXTevColorArg c, GXTevOp op, GXTevScale scale,
                     bool clamp, GXTevKColorSel konst) {
    GXSetTevOrder(stage, GX_TEXCOORD0, map, GX_COLOR0A0);
    GXSetTevKColorSel(stage, konst);
    // The hardware blends a and b by c and adds or subtracts the result from d; with a at zero
    // this leaves d plus or minus b * c.
    GXSetTevColorIn(stage, GX_CC_ZERO, b, c, d);
    GXSetTevColorOp(stage, op, GX_TB_ZERO, scale, clamp, GX_TEVPREV);
    // Stage 0 takes the vertex alpha and the later stages hand it on, so the sampled planes do not
    // affect alpha.
    GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, stage == 0 ? GX_CA_RASA : GX_CA_APREV);
    GXSetTevAlphaOp(stage, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, GX_TEVPREV);
}

// Colour from the planes, all at half scale until the last stage doubles them:
//   R = Y + 1.6 cR - 0.8, G = Y + 0.604 - 0.816 cR - 0.392 cB, B = Y + 2 cB - 1.004.
void SetColourConversion() {
    // Constants are halves of the formula's in 255ths: -102 is -0.4, doubled to -0.8, and 204 is
    // 0.8, doubled to 1.6. For Y = cR = cB = 128, red goes 64 - 102 = -38, then + 102 = 64, then
    // doubles to 128, a neutral grey.
    GXSetTevColorS10(GX_TEVREG0, GXColorS10{-102, 77, -128, 0});
    GXSetTevKColor(GX_KCOLOR0, GXColor{204, 0, 0, 0});
    GXSetTevKColor(GX_KCOLOR1, GXColor{0, 104, 0, 0});
    GXSetTevKColor(GX_KCOLOR2, GXColor{0, 0, 255, 0});
    GXSetTevKColor(GX_KCOLOR3, GXColor{0, 50, 0, 0});
    GXSetNumTevStages(5);
    // Clamping waits for the last stage, because a running sum may be negative, such as the -38
    // above, and still end in range.
    ConversionStage(0, GX_TEXMAP0, GX_CC_C0, GX_CC_TEXC, GX_CC_HALF, GX_TEV_ADD, GX_CS_SCALE_1, false, GX_TEV_KCSEL_K0);
    ConversionStage(1, GX_TEXMAP1, GX_CC_CPREV, GX_CC_KONST, GX_CC_TEXC, GX_TEV_ADD, GX_CS_SCALE_1, false, GX_TEV_KCSEL_K0);
    ConversionStage(2, GX_TEXMAP1, GX_CC_CPREV, GX_CC_KONST, GX_CC_TEXC, GX_TEV_SUB, GX_CS_SCALE_1, false, GX_TEV_KCSEL_K1);
    ConversionStage(3, GX_TEXMAP2, GX_CC_CPREV, GX_CC_KONST, GX_CC_TEXC, GX_TEV_ADD, GX_CS_SCALE_1, false, GX_TEV_KCSEL_K2);
    ConversionStage(4, GX_TEXMAP2, GX_CC_CPREV, GX_CC_KONST, GX_CC_TEXC, GX_TEV_SUB, GX_CS_SCALE_2, true, GX_TEV_KCSEL_K3);
}

// The added half rounds to the nearest step, so 0.5 becomes 128.
uint8_t AlphaByte(float alpha) {
    if (alpha >= 1.0f) return 255;
    if (alpha <= 0.0f) return 0;
    return static_cast<uint8_t>(alpha * 255.0f + 0.5f);
}

} // namespace

void Draw_Bink_textures(BinkTextureSet& set, uint32_t width, uint32_t height, float x, float y, float sx, float sy, float alpha) {
    const BINKFRAMEBUFFERS& b = set.bink_buffers;
    const uint32_t current = b.FrameNum;
    if (current >= BINKMAXFRAMEBUFFERS || static_cast<int32_t>(current) >= b.TotalFrames) return;
    // The mark is cleared by iFMVPlay before the decoder writes to this set again.
    set.drawPending[current] = true;
    const BINKFRAMEPLANESET& planes = b.Frames[current];
    if (!planes.YPlane.Buffer || !planes.cRPlane.Buffer || !planes.cBPlane.Buffer) return;
    GXTexObj yTex, crTex, cbTex;
    LoadPlane(planes.YPlane, b.YABufferHeight, yTex, GX_TEXMAP0);
    LoadPlane(planes.cRPlane, b.cRcBBufferHeight, crTex, GX_TEXMAP1);
    LoadPlane(planes.cBPlane, b.cRcBBufferHeight, cbTex, GX_TEXMAP2);
    // The planes' texture coordinates cover the picture's part of each plane.
    const float s1 = planes.YPlane.BufferPitch ? static_cast<float>(width) / static_cast<float>(planes.YPlane.BufferPitch) : 0.0f;
    // This reads the height LoadPlane stored in the texture object, so the planes must be loaded
    // first. One coordinate pair serves all three planes because it is a fraction of each
    // texture's size.
    const float t1 = yTex.height ? static_cast<float>(height) / static_cast<float>(yTex.height) : 0.0f;
    SetColourConversion();

    const uint8_t a = AlphaByte(alpha);
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, false, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetNumTexGens(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    if (planes.APlane.Allocate || a < 255) {
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
    } else {
        GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
    }
    GXSetZMode(false, GX_ALWAYS, false);
    // The attributes enabled here must match what the loop below sends for each corner: position,
    // colour, texture coordinate.
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XY, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    // Corners are cut to whole pixels, the far ones from the unrounded start: x = 10.6 with a
    // scaled width of 100.5 gives 10 and 111.
    const float x0 = static_cast<float>(static_cast<int>(x)), y0 = static_cast<float>(static_cast<int>(y));
    const float x1 = static_cast<float>(static_cast<int>(x + static_cast<float>(width) * sx));
    const float y1 = static_cast<float>(static_cast<int>(y + static_cast<float>(height) * sy));
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    const float corners[4][4] = {{x0, y0, 0.0f, 0.0f}, {x1, y0, s1, 0.0f}, {x1, y1, s1, t1}, {x0, y1, 0.0f, t1}};
    for (const auto& c : corners) {
        GXPosition2f32(c[0], c[1]);
        GXColor4u8(a, a, a, a);
        GXTexCoord2f32(c[2], c[3]);
    }
    GXEnd();
}
