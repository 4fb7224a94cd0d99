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

// The sampler of the wraps the game's draws use, four pixels a step from their coordinates to
// their samples: clamped, or repeated over power-of-two sizes; nearest or bilinear.
template <bool kPow2Repeat, bool kBilinear>
void SampleFast(const PixelBatch& b, const DecodedTexture& t, const Size& sz, Lanes* out) {
    const F4 offset = F4{} + (kBilinear ? 0.5f : 0.0f), scale = F4{} + 256.0f;
    const I4 mx = I4{} + (sz.w - 1), my = I4{} + (sz.h - 1);
    // Repeated, the texels with the first column and row repeated (DecodedTexture::repeated) give
    // every corner its right and lower neighbour.
    const uint8_t* texels = kPow2Repeat && kBilinear ? t.repeated : t.texels;
    const int stride = 4 * (kPow2Repeat && kBilinear ? sz.w + 1 : sz.w);
    for (int i = 0; i < b.pixels; i += 4) {
        const F4 u = Sane(Load<F4>(&b.u[i])) - offset, v = Sane(Load<F4>(&b.v[i])) - offset;
        const I4 cx = FloorToInt(u), cy = FloorToInt(v);
        if constexpr (!kBilinear) {
            const I4 at = kPow2Repeat ? (((cy & my) << sz.shiftW) + (cx & mx)) << 2
                                      : (ClampedToEdge(cy, sz.h - 1) * sz.w + ClampedToEdge(cx, sz.w - 1)) << 2;
            Store(out[i], TexelPair(texels, at[0], at[1]));
            Store(out[i + 2], TexelPair(texels, at[2], at[3]));
            continue;
        }
        U8 fx[2], fy[2];
        WeightPairs(__builtin_convertvector((u - __builtin_convertvector(cx, F4)) * scale, I4), fx[0], fx[1]);
        WeightPairs(__builtin_convertvector((v - __builtin_convertvector(cy, F4)) * scale, I4), fy[0], fy[1]);
        I4 at;
        if constexpr (kPow2Repeat) {
            const I4 row = cy & my;
            at = ((row << sz.shiftW) + row + (cx & mx)) << 2;
        } else {
            const I4 inside = (cx >= 0) & (cx < sz.w - 1) & (cy >= 0) & (cy < sz.h - 1);
            if (!(inside[0] & inside[1] & inside[2] & inside[3])) {
                // Some corner lies outside: each of the four clamped by itself.
                const I4 x0 = ClampedToEdge(cx, sz.w - 1), x1 = ClampedToEdge(cx + 1, sz.w - 1);
                const I4 y0 = ClampedToEdge(cy, sz.h - 1) * sz.w, y1 = ClampedToEdge(cy + 1, sz.h - 1) * sz.w;
                const I4 c00 = (y0 + x0) << 2, c10 = (y0 + x1) << 2, c01 = (y1 + x0) << 2, c11 = (y1 + x1) << 2;
                for (int p = 0; p < 2; ++p) {
                    const int k = 2 * p;
                    Store(out[i + k], Bilinear(TexelPair(texels, c00[k], c00[k + 1]), TexelPair(texels, c10[k], c10[k + 1]),
                                               TexelPair(texels, c01[k], c01[k + 1]), TexelPair(texels, c11[k], c11[k + 1]), fx[p], fy[p]));
                }
                continue;
            }
            at = (cy * sz.w + cx) << 2;
        }
        Store(out[i], NeighbourBilinear(texels, at[0], at[1], stride, fx[0], fy[0]));
        Store(out[i + 2], NeighbourBilinear(texels, at[2], at[3], stride, fx[1], fy[1]));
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

} // namespace

void SampleTexture(PixelBatch& b, const TexPlan& tp, Lanes* out) {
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
        if (tp.bilinear) SampleFast<true, true>(b, *t, sz, out);
        else SampleFast<true, false>(b, *t, sz, out);
        return;
    }
    if (sz.clamp) {
        if (tp.bilinear) SampleFast<false, true>(b, *t, sz, out);
        else SampleFast<false, false>(b, *t, sz, out);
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

} // namespace GXInternal
