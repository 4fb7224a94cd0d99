#include "Platform/Console/GX/GXFrameBuffer.h"

#include "Platform/Console/GX/GXCallLog.h"
#include "Platform/Console/GX/GXEfb.h"
#include "Platform/Console/GX/GXSimd.h"
#include "Platform/Console/GX/GXState.h"
#include "Platform/Console/GX/GXTexFormat.h"
#include "Platform/Console/GX/GXTiles.h"
#include "Platform/Console/GX/GXWorkers.h"
#include "Platform/Console/GX/GXYuvLine.h"

#include <algorithm>

#include <cassert>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace GXInternal {
namespace {

uint8_t gEfbColor[kEfbStride * kEfbHeight * 4];
uint32_t gEfbDepth[kEfbStride * kEfbHeight];

// Lines a part of a copy or a clear takes: smaller parts cost more to hand out than they save.
constexpr int kPartLines = 16;

int PartsOf(int lines) { return (lines + kPartLines - 1) / kPartLines; }

// A copy rectangle within the EFB.
struct Rect {
    int left, top, width, height;
};

struct EfbFill {
    Rect r;
    GXColor color;
    uint32_t z;
};

void FillPart(void* job, int index, PixelBatch&) {
    const EfbFill f = *static_cast<const EfbFill*>(job);
    // One line of the colour and one of the depth, copied to every line.
    uint8_t colors[4 * kEfbWidth];
    uint32_t depths[kEfbWidth];
    for (int x = 0; x < f.r.width; ++x) {
        std::memcpy(colors + 4 * x, &f.color, 4);
        depths[x] = f.z;
    }
    const int top = f.r.top + index * kPartLines, bottom = std::min(top + kPartLines, f.r.top + f.r.height);
    for (int y = top; y < bottom; ++y) {
        const size_t first = static_cast<size_t>(y) * kEfbStride + static_cast<size_t>(f.r.left);
        std::memcpy(gEfbColor + 4 * first, colors, 4 * static_cast<size_t>(f.r.width));
        std::memcpy(gEfbDepth + first, depths, sizeof *depths * static_cast<size_t>(f.r.width));
    }
}

// Sets the rectangle to the colour and depth, after the draws given before.
void FillRect(const Rect& r, GXColor color, uint32_t z) {
    FinishDraws();
    EfbFill f = {r, color, z};
    RunJob(PartsOf(r.height), FillPart, &f);
}

} // namespace

uint8_t* EfbColor() { return gEfbColor; }
uint32_t* EfbDepth() { return gEfbDepth; }

void ClearEfb(GXColor color, uint32_t z) { FillRect({0, 0, kEfbWidth, kEfbHeight}, color, z & 0xFFFFFF); }

} // namespace GXInternal

using GXInternal::Pipe;

namespace {

using GXInternal::Rect;

Rect Clipped(const int* r) {
    Rect c = {r[0], r[1], r[2], r[3]};
    if (c.left > GXInternal::kEfbWidth) c.left = GXInternal::kEfbWidth;
    if (c.top > GXInternal::kEfbHeight) c.top = GXInternal::kEfbHeight;
    if (c.left + c.width > GXInternal::kEfbWidth) c.width = GXInternal::kEfbWidth - c.left;
    if (c.top + c.height > GXInternal::kEfbHeight) c.height = GXInternal::kEfbHeight - c.top;
    return c;
}

void ClearRect(const Rect& r) { GXInternal::FillRect(r, Pipe().copyClearColor, Pipe().copyClearZ); }

// The mean of a 2 x 2 box of the frame buffer (columns c0, c1 of the rows upper and lower), rounded,
// into out's four bytes.
void BoxMean(const uint8_t* upper, const uint8_t* lower, int c0, int c1, uint8_t* out) {
    uint32_t p[4];
    std::memcpy(&p[0], upper + 4 * c0, 4);
    std::memcpy(&p[1], upper + 4 * c1, 4);
    std::memcpy(&p[2], lower + 4 * c0, 4);
    std::memcpy(&p[3], lower + 4 * c1, 4);
    using GXInternal::B16;
    using GXInternal::U8;
    const B16 bytes = GXInternal::Load<B16>(p);
    const U8 upperPair = reinterpret_cast<U8>(__builtin_shufflevector(bytes, B16{}, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23));
    const U8 lowerPair = reinterpret_cast<U8>(__builtin_shufflevector(bytes, B16{}, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31));
    const U8 columns = upperPair + lowerPair;
    const U8 sum = (columns + __builtin_shufflevector(columns, columns, 4, 5, 6, 7, 0, 1, 2, 3) + 2) >> 2;
    for (int k = 0; k < 4; ++k) out[k] = static_cast<uint8_t>(sum[k]);
}

// Two neighbouring boxes, columns first to first + 3 of the rows upper and lower, the same means
// into out's eight bytes.
void TwoBoxMeans(const uint8_t* upper, const uint8_t* lower, int first, uint8_t* out) {
    using GXInternal::B16;
    using GXInternal::U8;
    const B16 u = GXInternal::Load<B16>(upper + 4 * first), l = GXInternal::Load<B16>(lower + 4 * first);
    const U8 left = reinterpret_cast<U8>(__builtin_shufflevector(u, B16{}, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23)) +
                    reinterpret_cast<U8>(__builtin_shufflevector(l, B16{}, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23));
    const U8 right = reinterpret_cast<U8>(__builtin_shufflevector(u, B16{}, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31)) +
                     reinterpret_cast<U8>(__builtin_shufflevector(l, B16{}, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31));
    const U8 sum = (__builtin_shufflevector(left, right, 0, 1, 2, 3, 8, 9, 10, 11) + __builtin_shufflevector(left, right, 4, 5, 6, 7, 12, 13, 14, 15) + 2) >> 2;
    GXInternal::Store(out, __builtin_convertvector(sum, GXInternal::B8));
}

// The copy's own working memory, on the host's heap like the decoded textures: kept from copy to
// copy and grown when a larger one comes.
uint8_t* CopyRoom(size_t bytes) {
    static uint8_t* room = nullptr;
    static size_t capacity = 0;
    if (bytes > capacity) {
        void* grown = std::realloc(room, bytes);
        if (!grown) return nullptr;
        room = static_cast<uint8_t*>(grown);
        capacity = bytes;
    }
    return room;
}

// The display copy, in parts of lines.
struct DisplayCopy {
    Rect src;
    int stride;
    float yScale;
    int lines;
    uint8_t* out;
    bool filter;        // the vertical filter changes the lines
    uint32_t weight[3]; // its weights of the lines above, at and below, in 64ths
};

const uint8_t* EfbRow(const DisplayCopy& c, int y) { return GXInternal::EfbColor() + 4 * (y * GXInternal::kEfbStride + c.src.left); }

// N bytes' lanes a step: eight in every build, widened to 16 bits; thirty-two in the build made for
// AVX2 (whose 256-bit vectors appear only in functions made for it), each 16-bit lane holding a
// weight. Every lane's arithmetic is the same at either width.
template <int N>
struct FilterStep;
template <>
struct FilterStep<8> {
    using B = GXInternal::B8;
    using W = GXInternal::U8;
};
template <>
struct FilterStep<32> {
    using B = uint8_t __attribute__((vector_size(32)));
    using W = uint16_t __attribute__((vector_size(32)));
};

// The 16-bit lanes of each 128-bit half's low eight bytes and of its high eight (the unpacks against
// zero), for the build made for AVX2 (only ever called there).
__attribute__((target("avx2"))) inline void Widen(const FilterStep<32>::B& v, FilterStep<32>::W& low, FilterStep<32>::W& high) {
    using W = FilterStep<32>::W;
    const FilterStep<32>::B zero{};
    low = reinterpret_cast<W>(__builtin_shufflevector(v, zero, 0, 32, 1, 32, 2, 32, 3, 32, 4, 32, 5, 32, 6, 32, 7, 32, 16, 32, 17, 32, 18, 32, 19, 32, 20,
                                                      32, 21, 32, 22, 32, 23, 32));
    high = reinterpret_cast<W>(__builtin_shufflevector(v, zero, 8, 32, 9, 32, 10, 32, 11, 32, 12, 32, 13, 32, 14, 32, 15, 32, 24, 32, 25, 32, 26, 32,
                                                       27, 32, 28, 32, 29, 32, 30, 32, 31, 32));
}

// Thirty-two lanes of the filter's step, for the build made for AVX2: the sums (at most 1023) packed
// back to bytes by the saturating pack, which keeps them within 255 and, half by half, puts the low
// and the high eight back in their order.
__attribute__((target("avx2"))) inline void FilterThirtyTwo(const uint8_t* above, const uint8_t* at, const uint8_t* below, const FilterStep<32>::W& a0,
                                                            const FilterStep<32>::W& a1, const FilterStep<32>::W& a2, uint8_t* out) {
    using B = FilterStep<32>::B;
    using W = FilterStep<32>::W;
    using H = int16_t __attribute__((vector_size(32)));
    B u, m, d;
    std::memcpy(&u, above, sizeof u);
    std::memcpy(&m, at, sizeof m);
    std::memcpy(&d, below, sizeof d);
    W uLow, uHigh, mLow, mHigh, dLow, dHigh;
    Widen(u, uLow, uHigh);
    Widen(m, mLow, mHigh);
    Widen(d, dLow, dHigh);
    const W low = (a0 * uLow + a1 * mLow + a2 * dLow) >> 6, high = (a0 * uHigh + a1 * mHigh + a2 * dHigh) >> 6;
    const auto packed = __builtin_ia32_packuswb256(reinterpret_cast<H>(low), reinterpret_cast<H>(high));
    std::memcpy(out, &packed, sizeof packed);
}

// A line through the vertical filter: each lane the weighted sum of the lines above, at and below
// it (the copy's first and last lines standing for those beyond them), in 64ths, truncated and kept
// within 255. Alpha goes through too: the external frame buffer has none.
template <int N>
void FilterLine(const DisplayCopy& c, int sy, int pixels, uint8_t* out) {
    using B = typename FilterStep<N>::B;
    using W = typename FilterStep<N>::W;
    const int last = c.src.top + c.src.height - 1;
    const uint8_t* above = EfbRow(c, sy > c.src.top ? sy - 1 : sy);
    const uint8_t* at = EfbRow(c, sy);
    const uint8_t* below = EfbRow(c, sy < last ? sy + 1 : sy);
    const uint32_t w0 = c.weight[0], w1 = c.weight[1], w2 = c.weight[2];
    const int bytes = 4 * pixels;
    int i = 0;
    // N lanes a step in 16 bits, which hold the sum while the weights add up to at most 257.
    if (w0 + w1 + w2 <= 257) {
        const W a0 = W{} + static_cast<uint16_t>(w0), a1 = W{} + static_cast<uint16_t>(w1), a2 = W{} + static_cast<uint16_t>(w2);
        const W top = W{} + 255;
        for (; i + N <= bytes; i += N) {
            if constexpr (N == 32) {
                FilterThirtyTwo(above + i, at + i, below + i, a0, a1, a2, out + i);
            } else {
                const W sum = (a0 * __builtin_convertvector(GXInternal::Load<B>(above + i), W) + a1 * __builtin_convertvector(GXInternal::Load<B>(at + i), W) +
                               a2 * __builtin_convertvector(GXInternal::Load<B>(below + i), W)) >> 6;
                const W over = reinterpret_cast<W>(sum > top);
                GXInternal::Store(out + i, __builtin_convertvector((sum & ~over) | (top & over), B));
            }
        }
    }
    for (; i < bytes; ++i) {
        const uint32_t v = (w0 * above[i] + w1 * at[i] + w2 * below[i]) >> 6;
        out[i] = static_cast<uint8_t>(v < 255 ? v : 255);
    }
}

template <int N>
void DisplayCopyPartAs(void* job, int index) {
    const DisplayCopy c = *static_cast<const DisplayCopy*>(job);
    const int first = index * GXInternal::kPartLines, end = std::min(first + GXInternal::kPartLines, c.lines);
    for (int y = first; y < end; ++y) {
        int sy = c.src.top + static_cast<int>(static_cast<float>(y) / c.yScale);
        if (sy >= c.src.top + c.src.height) sy = c.src.top + c.src.height - 1;
        const uint8_t* row = EfbRow(c, sy);
        uint8_t* line = c.out + static_cast<size_t>(y) * c.stride * 2;
        const int pixels = c.src.width < c.stride ? c.src.width : c.stride;
        uint8_t filtered[4 * GXInternal::kEfbWidth];
        if (c.filter && pixels > 0) {
            FilterLine<N>(c, sy, pixels, filtered);
            row = filtered;
        }
        GXInternal::ConvertLineToYuv(row, pixels > 0 ? pixels / 2 : 0, line);
    }
}

void DisplayCopyPart(void* job, int index, GXInternal::PixelBatch&) { DisplayCopyPartAs<8>(job, index); }

// A texture copy, in parts of tile rows: each part gathers its lines of texels from the frame buffer
// and encodes them.
struct TextureCopy {
    Rect src;
    int w, h, step;
    GXTexFmt format;
    uint8_t* rgba;
    uint8_t* out;
    int tileRows; // a part's
};

void TextureCopyPart(void* job, int index, GXInternal::PixelBatch&) {
    const TextureCopy c = *static_cast<const TextureCopy*>(job);
    const int tileHeight = GXTex::FormatTile(c.format).height;
    const int firstRow = index * c.tileRows;
    const int endRow = std::min(firstRow + c.tileRows, static_cast<int>(GXTex::TileRows(static_cast<uint32_t>(c.h), c.format)));
    const int right = c.src.left + c.src.width - 1, last = c.src.top + c.src.height - 1;
    for (int y = firstRow * tileHeight; y < std::min(endRow * tileHeight, c.h); ++y) {
        const int top = c.src.top + y * c.step;
        const uint8_t* upper = GXInternal::EfbColor() + 4 * static_cast<size_t>(std::min(top, last)) * GXInternal::kEfbStride;
        const uint8_t* lower = GXInternal::EfbColor() + 4 * static_cast<size_t>(std::min(top + c.step - 1, last)) * GXInternal::kEfbStride;
        uint8_t* out = c.rgba + 4 * static_cast<size_t>(y) * static_cast<size_t>(c.w);
        // The columns within the source a span at a time; past its right edge, its last column.
        int x = 0;
        if (c.step == 1) {
            x = std::clamp(right - c.src.left + 1, 0, c.w);
            std::memcpy(out, upper + 4 * c.src.left, 4 * static_cast<size_t>(x));
        } else {
            for (; x + 1 < c.w && c.src.left + 2 * x + 3 <= right; x += 2) TwoBoxMeans(upper, lower, c.src.left + 2 * x, out + 4 * x);
        }
        for (; x < c.w; ++x) {
            const int first = c.src.left + x * c.step;
            if (c.step == 1) std::memcpy(out + 4 * x, upper + 4 * std::min(first, right), 4);
            else BoxMean(upper, lower, std::min(first, right), std::min(first + 1, right), out + 4 * x);
        }
    }
    GXTex::EncodeTileRows(c.rgba, static_cast<uint32_t>(c.w), static_cast<uint32_t>(c.h), c.format, c.out, static_cast<uint32_t>(firstRow),
                          static_cast<uint32_t>(endRow));
}

// The copies' parts built for processors that run AVX2 (see HostRunsAvx2), chosen once a copy.
__attribute__((target("avx2"), flatten)) void DisplayCopyPartOnAvx2(void* job, int index, GXInternal::PixelBatch&) { DisplayCopyPartAs<32>(job, index); }
__attribute__((target("avx2"), flatten)) void TextureCopyPartOnAvx2(void* job, int index, GXInternal::PixelBatch& b) { TextureCopyPart(job, index, b); }

} // namespace

void GXSetCopyClear(GXColor color, uint32_t z) {
    GX_LOG_CALL("GXSetCopyClear %u %u %u %u 0x%06x", color.r, color.g, color.b, color.a, z);
    Pipe().copyClearColor = color;
    Pipe().copyClearZ = z & 0xFFFFFF;
}

void GXSetDispCopySrc(uint16_t left, uint16_t top, uint16_t width, uint16_t height) {
    GX_LOG_CALL("GXSetDispCopySrc %u %u %u %u", left, top, width, height);
    int* r = Pipe().dispCopySrc;
    r[0] = left;
    r[1] = top;
    r[2] = width;
    r[3] = height;
}

void GXSetDispCopyDst(uint16_t width, uint16_t height) {
    GX_LOG_CALL("GXSetDispCopyDst %u %u", width, height);
    Pipe().dispCopyDst[0] = width;
    Pipe().dispCopyDst[1] = height;
}

uint32_t GXSetDispCopyYScale(float yScale) {
    GX_LOG_CALL("GXSetDispCopyYScale %g", static_cast<double>(yScale));
    Pipe().dispCopyYScale = yScale > 0.0f ? yScale : 1.0f;
    const float lines = std::floor(static_cast<float>(Pipe().dispCopySrc[3]) * Pipe().dispCopyYScale + 0.5f);
    return static_cast<uint32_t>(lines);
}

float GXGetYScaleFactor(uint16_t efbHeight, uint16_t xfbHeight) {
    return efbHeight == 0 ? 1.0f : static_cast<float>(xfbHeight) / static_cast<float>(efbHeight);
}

void GXSetCopyFilter(bool antiAlias, const uint8_t[12][2], bool verticalFilter, const uint8_t vfilter[7]) {
    GX_LOG_CALL("GXSetCopyFilter %d %d", antiAlias, verticalFilter);
    GXInternal::State& s = Pipe();
    s.copyVFilter = verticalFilter && vfilter;
    for (int k = 0; k < 7; ++k) s.copyVCoef[k] = static_cast<uint8_t>(s.copyVFilter ? vfilter[k] & 63 : 0);
}

void GXSetDispCopyGamma(float gamma) { GX_LOG_CALL("GXSetDispCopyGamma %g", static_cast<double>(gamma)); }

void GXCopyDisp(void* destination, bool clear) {
    GX_LOG_CALL("GXCopyDisp %d", clear);
    if (GetGXCallLog().RecordOnly()) return;
    GXInternal::FinishDraws();
    const GXInternal::State& s = Pipe();
    const uint8_t* k = s.copyVCoef;
    DisplayCopy copy = {Clipped(s.dispCopySrc), s.dispCopyDst[0], s.dispCopyYScale, 0, static_cast<uint8_t*>(destination), false, {}};
    copy.weight[0] = k[0] + k[1];
    copy.weight[1] = k[2] + k[3] + k[4];
    copy.weight[2] = k[5] + k[6];
    copy.filter = s.copyVFilter && !(copy.weight[0] == 0 && copy.weight[1] == 64 && copy.weight[2] == 0);
    copy.lines = static_cast<int>(std::floor(static_cast<float>(copy.src.height) * s.dispCopyYScale + 0.5f));
    GXInternal::RunJob(GXInternal::PartsOf(copy.lines), GXInternal::HostRunsAvx2() ? DisplayCopyPartOnAvx2 : DisplayCopyPart, &copy);
    if (clear) ClearRect(copy.src);
}

void GXSetTexCopySrc(uint16_t left, uint16_t top, uint16_t width, uint16_t height) {
    GX_LOG_CALL("GXSetTexCopySrc %u %u %u %u", left, top, width, height);
    int* r = Pipe().texCopySrc;
    r[0] = left;
    r[1] = top;
    r[2] = width;
    r[3] = height;
}

void GXSetTexCopyDst(uint16_t width, uint16_t height, GXTexFmt format, bool mipmap) {
    GX_LOG_CALL("GXSetTexCopyDst %u %u %d %d", width, height, format, mipmap);
    assert(GXTex::IsKnownFormat(format));
    Pipe().texCopyDst[0] = width;
    Pipe().texCopyDst[1] = height;
    Pipe().texCopyFmt = format;
    Pipe().texCopyMipmap = mipmap;
}

void GXCopyTex(void* destination, bool clear) {
    GX_LOG_CALL("GXCopyTex %d", clear);
    if (GetGXCallLog().RecordOnly()) return;
    GXInternal::FinishDraws();
    const GXInternal::State& s = Pipe();
    TextureCopy copy = {Clipped(s.texCopySrc), s.texCopyDst[0], s.texCopyDst[1], s.texCopyMipmap ? 2 : 1, s.texCopyFmt, nullptr,
                        static_cast<uint8_t*>(destination), 1};
    if (copy.w <= 0 || copy.h <= 0 || copy.src.width <= 0 || copy.src.height <= 0) return;
    copy.rgba = CopyRoom(static_cast<size_t>(copy.w) * static_cast<size_t>(copy.h) * 4);
    if (!copy.rgba) return;
    const uint32_t tileHeight = GXTex::FormatTile(copy.format).height;
    copy.tileRows = static_cast<int>((GXInternal::kPartLines + tileHeight - 1) / tileHeight);
    const int tileRows = static_cast<int>(GXTex::TileRows(static_cast<uint32_t>(copy.h), copy.format));
    GXInternal::RunJob((tileRows + copy.tileRows - 1) / copy.tileRows, GXInternal::HostRunsAvx2() ? TextureCopyPartOnAvx2 : TextureCopyPart, &copy);
    if (clear) ClearRect(copy.src);
}

GXColor GXPeekColor(uint16_t x, uint16_t y) {
    GXInternal::FinishDraws();
    GXColor c = {0, 0, 0, 0};
    if (x < GXInternal::kEfbWidth && y < GXInternal::kEfbHeight) std::memcpy(&c, GXInternal::EfbColor() + 4 * (y * GXInternal::kEfbStride + x), 4);
    return c;
}

uint32_t GXPeekZ(uint16_t x, uint16_t y) {
    GXInternal::FinishDraws();
    return x < GXInternal::kEfbWidth && y < GXInternal::kEfbHeight ? GXInternal::EfbDepth()[y * GXInternal::kEfbStride + x] : 0;
}
