#include "Platform/Console/GX/GXTexSample.h"

#include "Platform/Console/GX/GXSimd.h"

namespace GXInternal {
namespace {

int WrapTexel(int v, int size, GXTexWrapMode mode) {
    if (mode == GX_REPEAT) {
        v %= size;
        return v < 0 ? v + size : v;
    }
    if (mode == GX_MIRROR) {
        const int period = 2 * size;
        v %= period;
        if (v < 0) v += period;
        return v < size ? v : period - 1 - v;
    }
    return v < 0 ? 0 : (v >= size ? size - 1 : v);
}

// A coordinate that is not a number or lies far outside the texture (vertex data is outside data)
// reads as 0.
F4 Sane(F4 c) { return Select((c > -1e6f) & (c < 1e6f), c, F4{}); }

// The largest whole number at most c (c within +-1e6, so the conversion is exact).
I4 FloorToInt(F4 c) {
    const I4 t = __builtin_convertvector(c, I4);
    return t + (__builtin_convertvector(t, F4) > c); // a true lane is -1
}

struct Size {
    int w, h, shiftW;
    bool pow2Repeat; // both wrap by repeating over a power-of-two size: a mask does it
    bool clamp;      // both wrap by clamping: four lanes at a time
};

// Four columns or rows clamped to 0 .. last.
inline I4 ClampedToEdge(I4 v, int last) {
    v = Select(v < I4{}, I4{}, v);
    return Select(v > last, I4{} + last, v);
}

// Four pixels' top-left bilinear corners and their weights in 256ths, from the batch's coordinates
// of pixels i .. i + 3.
inline void BilinearCorners(const PixelBatch& b, int i, I4& cx, I4& cy, I4& wx, I4& wy) {
    const F4 half = F4{} + 0.5f, scale = F4{} + 256.0f;
    const F4 u = Sane(Load<F4>(&b.u[i])) - half, v = Sane(Load<F4>(&b.v[i])) - half;
    cx = FloorToInt(u);
    cy = FloorToInt(v);
    wx = __builtin_convertvector((u - __builtin_convertvector(cx, F4)) * scale, I4);
    wy = __builtin_convertvector((v - __builtin_convertvector(cy, F4)) * scale, I4);
}

// Any wrap: each pixel's texel, or its four bilinear corners, wrapped one by one; `cx` and `cy` are
// four pixels' columns and rows (the top-left corners').
inline void WrappedCorner(PixelBatch& b, const TexPlan& tp, const Size& sz, int i, I4 cx, I4 cy) {
    for (int k = 0; k < 4; ++k) b.corner[0][i + k] = 4 * (WrapTexel(cy[k], sz.h, tp.wrapT) * sz.w + WrapTexel(cx[k], sz.w, tp.wrapS));
}
inline void WrappedCorners(PixelBatch& b, const TexPlan& tp, const Size& sz, int i, I4 cx, I4 cy) {
    for (int k = 0; k < 4; ++k) {
        const int x0 = WrapTexel(cx[k], sz.w, tp.wrapS), y0 = WrapTexel(cy[k], sz.h, tp.wrapT);
        const int x1 = WrapTexel(cx[k] + 1, sz.w, tp.wrapS), y1 = WrapTexel(cy[k] + 1, sz.h, tp.wrapT);
        b.corner[0][i + k] = 4 * (y0 * sz.w + x0);
        b.corner[1][i + k] = 4 * (y0 * sz.w + x1);
        b.corner[2][i + k] = 4 * (y1 * sz.w + x0);
        b.corner[3][i + k] = 4 * (y1 * sz.w + x1);
    }
}

// Four pixels' weights (0..256), each into the four lanes of its pixel: doubled within 32 bits, then
// each 32-bit lane twice; the first pair's and the second's.
inline void WeightPairs(I4 weight, U8& first, U8& second) {
    const I4 twice = weight | weight << 16;
    first = reinterpret_cast<U8>(__builtin_shufflevector(twice, twice, 0, 0, 1, 1));
    second = reinterpret_cast<U8>(__builtin_shufflevector(twice, twice, 2, 2, 3, 3));
}
inline void StoreWeights(Lanes* out, I4 weight) {
    U8 first, second;
    WeightPairs(weight, first, second);
    Store(out[0], first);
    Store(out[2], second);
}

// Two pixels' left and right corners of one row, each right corner the texel after its left one:
// (left of both, right of both), widened to 16 bits a lane.
inline void CornerPairs(const uint8_t* first, const uint8_t* second, U8& left, U8& right) {
    uint64_t a, b;
    std::memcpy(&a, first, 8);
    std::memcpy(&b, second, 8);
    const I4 both = reinterpret_cast<I4>(U2{a, b});
    const B16 bytes = reinterpret_cast<B16>(__builtin_shufflevector(both, both, 0, 2, 1, 3));
    left = reinterpret_cast<U8>(__builtin_shufflevector(bytes, B16{}, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23));
    right = reinterpret_cast<U8>(__builtin_shufflevector(bytes, B16{}, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31));
}

// ((256 - fx) c00 + fx c10) (256 - fy) + ((256 - fx) c01 + fx c11) fy, rounded, over 65536: each
// row's sum fits 16 bits, and the column sum is taken in high and low bytes.
inline S8 Bilinear(U8 c00, U8 c10, U8 c01, U8 c11, U8 fx, U8 fy) {
    const U8 full = U8{} + 256, low = U8{} + 255, round = U8{} + 128;
    const U8 top = c00 * (full - fx) + c10 * fx;
    const U8 bottom = c01 * (full - fx) + c11 * fx;
    const U8 high = (top >> 8) * (full - fy) + (bottom >> 8) * fy;
    const U8 lowSum = (top & low) * (full - fy) + (bottom & low) * fy;
    return reinterpret_cast<S8>((high + (lowSum >> 8) + round) >> 8);
}

// The texels of two pixels at byte offsets `first` and `second`, widened to 16 bits a lane.
inline U8 TexelPair(const uint8_t* texels, int32_t first, int32_t second) {
    uint32_t a, b;
    std::memcpy(&a, texels + first, 4);
    std::memcpy(&b, texels + second, 4);
    const B16 bytes = reinterpret_cast<B16>(U4{a, b, 0, 0});
    return reinterpret_cast<U8>(__builtin_shufflevector(bytes, B16{}, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23));
}

// Two pixels' bilinear sample from texels where each pixel's right and lower corners follow its
// top-left one (at byte offsets `first` and `second`; a row is `stride` bytes).
inline S8 NeighbourBilinear(const uint8_t* texels, int32_t first, int32_t second, int stride, U8 fx, U8 fy) {
    U8 c00, c10, c01, c11;
    CornerPairs(texels + first, texels + second, c00, c10);
    CornerPairs(texels + first + stride, texels + second + stride, c01, c11);
    return Bilinear(c00, c10, c01, c11, fx, fy);
}

// Four pixels' bilinear samples where some corner lies outside a clamped texture: each of the four
// clamped by itself. `cx` and `cy` are the top-left corners, `wx` and `wy` the weights in 256ths.
inline void ClampedBilinear(const uint8_t* texels, const Size& sz, I4 cx, I4 cy, I4 wx, I4 wy, Lanes* out) {
    const I4 x0 = ClampedToEdge(cx, sz.w - 1), x1 = ClampedToEdge(cx + 1, sz.w - 1);
    const I4 y0 = ClampedToEdge(cy, sz.h - 1) * sz.w, y1 = ClampedToEdge(cy + 1, sz.h - 1) * sz.w;
    const I4 c00 = (y0 + x0) << 2, c10 = (y0 + x1) << 2, c01 = (y1 + x0) << 2, c11 = (y1 + x1) << 2;
    U8 fx[2], fy[2];
    WeightPairs(wx, fx[0], fx[1]);
    WeightPairs(wy, fy[0], fy[1]);
    for (int p = 0; p < 2; ++p) {
        const int k = 2 * p;
        Store(out[k], Bilinear(TexelPair(texels, c00[k], c00[k + 1]), TexelPair(texels, c10[k], c10[k + 1]),
                               TexelPair(texels, c01[k], c01[k + 1]), TexelPair(texels, c11[k], c11[k + 1]), fx[p], fy[p]));
    }
}

// Four pixels' lanes at once, for the build made for AVX2 (whose 256-bit registers hold them); only
// ever called there, and taking their vectors by reference, which every build can compile.
using W16 = uint16_t __attribute__((vector_size(32)));
using WS16 = int16_t __attribute__((vector_size(32)));
using W8 = int32_t __attribute__((vector_size(32)));
using WQ = uint64_t __attribute__((vector_size(32)));
using WB = uint8_t __attribute__((vector_size(32)));

// Four pixels' left and right corners of one row (each right corner the texel after its left one),
// at byte offsets `at`, widened to 16 bits a lane.
__attribute__((target("avx2"))) inline void CornerQuads(const uint8_t* texels, I4 at, W16& left, W16& right) {
    uint64_t w[4];
    for (int k = 0; k < 4; ++k) std::memcpy(&w[k], texels + at[k], 8);
    // Each half of the register: two pixels' left corners, then their right ones.
    const W8 words = reinterpret_cast<W8>(WQ{w[0], w[1], w[2], w[3]});
    const WB bytes = reinterpret_cast<WB>(__builtin_shufflevector(words, words, 0, 2, 1, 3, 4, 6, 5, 7));
    left = reinterpret_cast<W16>(__builtin_shufflevector(bytes, WB{}, 0, 32, 1, 33, 2, 34, 3, 35, 4, 36, 5, 37, 6, 38, 7, 39, 16, 48, 17, 49, 18, 50,
                                                         19, 51, 20, 52, 21, 53, 22, 54, 23, 55));
    right = reinterpret_cast<W16>(__builtin_shufflevector(bytes, WB{}, 8, 40, 9, 41, 10, 42, 11, 43, 12, 44, 13, 45, 14, 46, 15, 47, 24, 56, 25,
                                                          57, 26, 58, 27, 59, 28, 60, 29, 61, 30, 62, 31, 63));
}


// Bilinear's arithmetic, four pixels at once, into out[0] to out[3].
__attribute__((target("avx2"))) inline void QuadBilinear(const W16& c00, const W16& c10, const W16& c01, const W16& c11, const W16& fx,
                                                         const W16& fy, Lanes* out) {
    const W16 full = W16{} + 256, low = W16{} + 255, round = W16{} + 128;
    const W16 top = c00 * (full - fx) + c10 * fx;
    const W16 bottom = c01 * (full - fx) + c11 * fx;
    const W16 high = (top >> 8) * (full - fy) + (bottom >> 8) * fy;
    const W16 lowSum = (top & low) * (full - fy) + (bottom & low) * fy;
    const WS16 sample = reinterpret_cast<WS16>((high + (lowSum >> 8) + round) >> 8);
    std::memcpy(out, &sample, sizeof sample);
}

// The sampler of the wraps the game's draws use, four pixels a step from their coordinates to
// their samples: clamped, or repeated over power-of-two sizes; nearest or bilinear.
template <bool kPow2Repeat, bool kBilinear>
void SampleFast(const PixelBatch& b, const DecodedTexture& t, const Size& sz, Lanes* out) {
    const I4 mx = I4{} + (sz.w - 1), my = I4{} + (sz.h - 1);
    // Repeated, the texels with the first column and row repeated (DecodedTexture::repeated) give
    // every corner its right and lower neighbour.
    const uint8_t* texels = kPow2Repeat && kBilinear ? t.repeated : t.texels;
    const int stride = 4 * (kPow2Repeat && kBilinear ? sz.w + 1 : sz.w);
    const int count = b.pixels;
    for (int i = 0; i < count; i += 4) {
        if constexpr (!kBilinear) {
            const I4 cx = FloorToInt(Sane(Load<F4>(&b.u[i]))), cy = FloorToInt(Sane(Load<F4>(&b.v[i])));
            const I4 at = kPow2Repeat ? (((cy & my) << sz.shiftW) + (cx & mx)) << 2
                                      : (ClampedToEdge(cy, sz.h - 1) * sz.w + ClampedToEdge(cx, sz.w - 1)) << 2;
            Store(out[i], TexelPair(texels, at[0], at[1]));
            Store(out[i + 2], TexelPair(texels, at[2], at[3]));
            continue;
        }
        I4 cx, cy, wx, wy;
        BilinearCorners(b, i, cx, cy, wx, wy);
        I4 at;
        if constexpr (kPow2Repeat) {
            const I4 row = cy & my;
            at = ((row << sz.shiftW) + row + (cx & mx)) << 2;
        } else {
            const I4 inside = (cx >= 0) & (cx < sz.w - 1) & (cy >= 0) & (cy < sz.h - 1);
            const U2 insidePairs = reinterpret_cast<U2>(inside);
            if ((insidePairs[0] & insidePairs[1]) != ~uint64_t{0}) {
                ClampedBilinear(texels, sz, cx, cy, wx, wy, out + i);
                continue;
            }
            at = (cy * sz.w + cx) << 2;
        }
        U8 fx[2], fy[2];
        WeightPairs(wx, fx[0], fx[1]);
        WeightPairs(wy, fy[0], fy[1]);
        Store(out[i], NeighbourBilinear(texels, at[0], at[1], stride, fx[0], fy[0]));
        Store(out[i + 2], NeighbourBilinear(texels, at[2], at[3], stride, fx[1], fy[1]));
    }
}

// Eight floats or 32-bit integers, for the build made for AVX2.
using WF = float __attribute__((vector_size(32)));

// The rounding instruction's mode: towards minus infinity, raising no inexact exception.
constexpr int kRoundDown = 0x09;

// Four of eight lanes: the first four (`kHalf` 0) or the last four.
template <int kHalf>
__attribute__((target("avx2"))) inline I4 HalfOf(const W8& v) {
    return __builtin_shufflevector(v, v, 4 * kHalf, 4 * kHalf + 1, 4 * kHalf + 2, 4 * kHalf + 3);
}

// Four pixels' bilinear samples from the top-left corners' byte offsets `at`, where each corner's
// right and lower neighbours follow it (a row is `stride` bytes), all four at once; `qx` and `qy`
// hold each pixel's weights in its four lanes.
__attribute__((target("avx2"))) inline void QuadStep(const uint8_t* texels, int stride, I4 at, const W16& qx, const W16& qy, Lanes* out) {
    W16 c00, c10, c01, c11;
    CornerQuads(texels, at, c00, c10);
    CornerQuads(texels + stride, at, c01, c11);
    QuadBilinear(c00, c10, c01, c11, qx, qy, out);
}

// Weights (0..256) doubled within 32 bits (`twice`), four pixels' of them (the first half of eight,
// or the second) each into the four lanes of its pixel.
template <int kHalf>
__attribute__((target("avx2"))) inline void HalfWeights(const W8& twice, W16& out) {
    constexpr int k = 4 * kHalf;
    out = reinterpret_cast<W16>(__builtin_shufflevector(twice, twice, k, k, k + 1, k + 1, k + 2, k + 2, k + 3, k + 3));
}

// One half (four pixels, from pixel i) of an eight-pixel step of SampleBilinearOctets; `outsideBits`
// has a bit set for each of the eight pixels with a corner outside a clamped texture. The
// rare four with a corner outside work their corners out again from their coordinates, so that the
// step keeps no more of its values in registers than the common case needs.
template <bool kPow2Repeat, int kHalf>
__attribute__((target("avx2"))) inline void OctetHalf(const PixelBatch& b, int i, const uint8_t* texels, int stride, const Size& sz,
                                                      const W8& twiceX, const W8& twiceY, const W8& at, int outsideBits, Lanes* out) {
    if constexpr (!kPow2Repeat) {
        if ((outsideBits >> (4 * kHalf)) & 15) {
            I4 cx, cy, wx, wy;
            BilinearCorners(b, i, cx, cy, wx, wy);
            ClampedBilinear(texels, sz, cx, cy, wx, wy, out);
            return;
        }
    }
    W16 qx, qy;
    HalfWeights<kHalf>(twiceX, qx);
    HalfWeights<kHalf>(twiceY, qy);
    QuadStep(texels, stride, HalfOf<kHalf>(at), qx, qy, out);
}

// The bilinear sampler of SampleFast in the build made for AVX2: the coordinates' arithmetic (the
// same, lane for lane) eight pixels a step, the samples four at once. The batch's slack holds the
// second half of a last step that has only four pixels; its lanes are worked out and not used.
template <bool kPow2Repeat>
__attribute__((target("avx2"))) void SampleBilinearOctets(const PixelBatch& b, const DecodedTexture& t, const Size& sz, Lanes* out) {
    const WF half = WF{} + 0.5f, scale = WF{} + 256.0f, low = WF{} - 1e6f, high = WF{} + 1e6f;
    const W8 mx = W8{} + (sz.w - 1), my = W8{} + (sz.h - 1);
    const uint8_t* texels = kPow2Repeat ? t.repeated : t.texels;
    const int stride = 4 * (kPow2Repeat ? sz.w + 1 : sz.w);
    const int count = b.pixels;
    for (int i = 0; i < count; i += 8) {
        WF u0, v0;
        std::memcpy(&u0, &b.u[i], sizeof u0);
        std::memcpy(&v0, &b.v[i], sizeof v0);
        // As Sane and FloorToInt.
        const WF u = reinterpret_cast<WF>(reinterpret_cast<W8>(u0) & ((u0 > low) & (u0 < high))) - half;
        const WF v = reinterpret_cast<WF>(reinterpret_cast<W8>(v0) & ((v0 > low) & (v0 < high))) - half;
        // The processor's rounding down gives FloorToInt's whole numbers as floats (exact within
        // +-1e6), which convert to the same integers.
        const WF fu = __builtin_ia32_roundps256(u, kRoundDown), fv = __builtin_ia32_roundps256(v, kRoundDown);
        const W8 cx = __builtin_convertvector(fu, W8), cy = __builtin_convertvector(fv, W8);
        const W8 wx = __builtin_convertvector((u - fu) * scale, W8);
        const W8 wy = __builtin_convertvector((v - fv) * scale, W8);
        W8 at, outside{};
        if constexpr (kPow2Repeat) {
            const W8 row = cy & my;
            at = ((row << sz.shiftW) + row + (cx & mx)) << 2;
        } else {
            // A corner lies outside where the column or the row is negative or past the last but one:
            // where one of these is negative (all well within 32 bits), which its sign bit tells.
            outside = cx | cy | ((sz.w - 2) - cx) | ((sz.h - 2) - cy);
            at = (cy * sz.w + cx) << 2;
        }
        const W8 twiceX = wx | wx << 16, twiceY = wy | wy << 16;
        int outsideBits = 0;
        if constexpr (!kPow2Repeat) outsideBits = __builtin_ia32_movmskps256(reinterpret_cast<WF>(outside));
        OctetHalf<kPow2Repeat, 0>(b, i, texels, stride, sz, twiceX, twiceY, at, outsideBits, out + i);
        if (i + 4 < count) OctetHalf<kPow2Repeat, 1>(b, i + 4, texels, stride, sz, twiceX, twiceY, at, outsideBits, out + i + 4);
    }
}

// One texel of a level, its column and row wrapped.
inline const uint8_t* LevelTexel(const DecodedLevel& l, const TexPlan& tp, int x, int y) {
    const int w = static_cast<int>(l.width), h = static_cast<int>(l.height);
    return l.texels + 4 * (static_cast<size_t>(WrapTexel(y, h, tp.wrapT)) * l.width + static_cast<size_t>(WrapTexel(x, w, tp.wrapS)));
}

// The sample of one level at (u, v) in its texels, in the same arithmetic as the samplers above.
void SampleLevel(const DecodedLevel& l, const TexPlan& tp, float u, float v, bool bilinear, int16_t* out) {
    const F4 uv = Sane(F4{u, v, 0.0f, 0.0f}) - (bilinear ? 0.5f : 0.0f);
    const I4 c = FloorToInt(uv);
    if (!bilinear) {
        const uint8_t* t = LevelTexel(l, tp, c[0], c[1]);
        for (int k = 0; k < 4; ++k) out[k] = t[k];
        return;
    }
    const I4 f = __builtin_convertvector((uv - __builtin_convertvector(c, F4)) * 256.0f, I4);
    const int fx = f[0], fy = f[1];
    const uint8_t* c00 = LevelTexel(l, tp, c[0], c[1]);
    const uint8_t* c10 = LevelTexel(l, tp, c[0] + 1, c[1]);
    const uint8_t* c01 = LevelTexel(l, tp, c[0], c[1] + 1);
    const uint8_t* c11 = LevelTexel(l, tp, c[0] + 1, c[1] + 1);
    for (int k = 0; k < 4; ++k) {
        const int top = c00[k] * (256 - fx) + c10[k] * fx, bottom = c01[k] * (256 - fx) + c11[k] * fx;
        const int high = (top >> 8) * (256 - fy) + (bottom >> 8) * fy, low = (top & 255) * (256 - fy) + (bottom & 255) * fy;
        out[k] = static_cast<int16_t>((high + (low >> 8) + 128) >> 8);
    }
}

// Pixel by pixel, through the levels and filters each one's level of detail chooses: the
// magnification filter at 0 or less, else the minification filter; the level of detail kept within
// the texture's range picks the nearest level, or the two around it mixed by its fraction in 256ths.
void SampleLevels(PixelBatch& b, const TexPlan& tp, Lanes* out) {
    const DecodedTexture& t = *tp.texture;
    const int last = t.levels - 1;
    for (int i = 0; i < b.pixels; ++i) {
        const float lod = b.lod[i];
        const bool bilinear = lod > 0.0f ? tp.minBilinear : tp.magBilinear;
        float kept = lod > tp.minLod ? lod : tp.minLod;
        kept = kept < tp.maxLod ? kept : tp.maxLod;
        int level = 0, fraction = 0;
        if (tp.mip == kMipNearest) level = static_cast<int>(kept + 0.5f);
        if (tp.mip == kMipLinear) {
            level = static_cast<int>(kept);
            fraction = static_cast<int>((kept - static_cast<float>(level)) * 256.0f);
        }
        level = level < last ? level : last;
        const DecodedLevel& l = t.level[level];
        const float su = static_cast<float>(l.width) / static_cast<float>(t.width), sv = static_cast<float>(l.height) / static_cast<float>(t.height);
        SampleLevel(l, tp, b.u[i] * su, b.v[i] * sv, bilinear, out[i]);
        if (fraction == 0 || level == last) continue;
        const DecodedLevel& n = t.level[level + 1];
        const float nu = static_cast<float>(n.width) / static_cast<float>(t.width), nv = static_cast<float>(n.height) / static_cast<float>(t.height);
        int16_t next[4];
        SampleLevel(n, tp, b.u[i] * nu, b.v[i] * nv, bilinear, next);
        for (int k = 0; k < 4; ++k) out[i][k] = static_cast<int16_t>((out[i][k] * (256 - fraction) + next[k] * fraction + 128) >> 8);
    }
}

template <bool kOctets>
void SampleOn(PixelBatch& b, const TexPlan& tp, Lanes* out) {
    const int count = b.pixels;
    const DecodedTexture* t = tp.texture;
    if (!t) {
        for (int i = 0; i < count; i += 2) Store(out[i], S8{} + 255);
        return;
    }
    if (tp.lod) {
        SampleLevels(b, tp, out);
        return;
    }
    Size sz{static_cast<int>(t->width), static_cast<int>(t->height), 0, false, tp.wrapS == GX_CLAMP && tp.wrapT == GX_CLAMP};
    while ((1 << sz.shiftW) < sz.w) ++sz.shiftW;
    sz.pow2Repeat = tp.wrapS == GX_REPEAT && tp.wrapT == GX_REPEAT && (sz.w & (sz.w - 1)) == 0 && (sz.h & (sz.h - 1)) == 0;
    if (sz.pow2Repeat) {
        if (!tp.bilinear) SampleFast<true, false>(b, *t, sz, out);
        else if constexpr (kOctets) SampleBilinearOctets<true>(b, *t, sz, out);
        else SampleFast<true, true>(b, *t, sz, out);
        return;
    }
    if (sz.clamp) {
        if (!tp.bilinear) SampleFast<false, false>(b, *t, sz, out);
        else if constexpr (kOctets) SampleBilinearOctets<false>(b, *t, sz, out);
        else SampleFast<false, true>(b, *t, sz, out);
        return;
    }
    const uint8_t* texels = t->texels;
    if (!tp.bilinear) {
        for (int i = 0; i < count; i += 4) {
            const I4 cx = FloorToInt(Sane(Load<F4>(&b.u[i]))), cy = FloorToInt(Sane(Load<F4>(&b.v[i])));
            WrappedCorner(b, tp, sz, i, cx, cy);
        }
        for (int i = 0; i < count; i += 2) Store(out[i], TexelPair(texels, b.corner[0][i], b.corner[0][i + 1]));
        return;
    }
    const F4 half = F4{} + 0.5f, scale = F4{} + 256.0f;
    for (int i = 0; i < count; i += 4) {
        const F4 u = Sane(Load<F4>(&b.u[i])) - half, v = Sane(Load<F4>(&b.v[i])) - half;
        const I4 cx = FloorToInt(u), cy = FloorToInt(v);
        StoreWeights(&b.weightX[i], __builtin_convertvector((u - __builtin_convertvector(cx, F4)) * scale, I4));
        StoreWeights(&b.weightY[i], __builtin_convertvector((v - __builtin_convertvector(cy, F4)) * scale, I4));
        WrappedCorners(b, tp, sz, i, cx, cy);
    }
    for (int i = 0; i < count; i += 2) {
        Store(out[i], Bilinear(TexelPair(texels, b.corner[0][i], b.corner[0][i + 1]), TexelPair(texels, b.corner[1][i], b.corner[1][i + 1]),
                               TexelPair(texels, b.corner[2][i], b.corner[2][i + 1]), TexelPair(texels, b.corner[3][i], b.corner[3][i + 1]),
                               Load<U8>(b.weightX[i]), Load<U8>(b.weightY[i])));
    }
}

__attribute__((target("avx2"), flatten)) void SampleOnAvx2(PixelBatch& b, const TexPlan& tp, Lanes* out) { SampleOn<true>(b, tp, out); }

} // namespace

void SampleTexture(PixelBatch& b, const TexPlan& tp, Lanes* out) {
    if (HostRunsAvx2()) SampleOnAvx2(b, tp, out);
    else SampleOn<false>(b, tp, out);
}

} // namespace GXInternal
