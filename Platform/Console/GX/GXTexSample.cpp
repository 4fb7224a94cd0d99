#include "Platform/Console/GX/GXTexSample.h"

#include "Platform/Console/GX/GXSimd.h"

namespace GXInternal {
namespace {

// Byte offsets of each pixel's texel corners (top left, top right, bottom left, bottom right) and
// its bilinear weights in 256ths, in each of its four lanes.
alignas(16) int32_t gCorner[4][kBatchSlots];
alignas(16) Lanes gWeightX[kBatchSlots], gWeightY[kBatchSlots];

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
};

// The corners' byte offsets of four pixels; `cx` and `cy` are the top-left corner's columns and rows.
template <bool kPow2Repeat, int kCorners>
inline void Corners(const TexPlan& tp, const Size& sz, int i, I4 cx, I4 cy) {
    if (kPow2Repeat) {
        const I4 mx = I4{} + (sz.w - 1), my = I4{} + (sz.h - 1);
        const I4 x0 = cx & mx, y0 = (cy & my) << sz.shiftW;
        Store(&gCorner[0][i], (y0 + x0) << 2);
        if (kCorners == 1) return;
        const I4 x1 = (cx + 1) & mx, y1 = ((cy + 1) & my) << sz.shiftW;
        Store(&gCorner[1][i], (y0 + x1) << 2);
        Store(&gCorner[2][i], (y1 + x0) << 2);
        Store(&gCorner[3][i], (y1 + x1) << 2);
        return;
    }
    for (int k = 0; k < 4; ++k) {
        const int x0 = WrapTexel(cx[k], sz.w, tp.wrapS), y0 = WrapTexel(cy[k], sz.h, tp.wrapT);
        gCorner[0][i + k] = 4 * (y0 * sz.w + x0);
        if (kCorners == 1) continue;
        const int x1 = WrapTexel(cx[k] + 1, sz.w, tp.wrapS), y1 = WrapTexel(cy[k] + 1, sz.h, tp.wrapT);
        gCorner[1][i + k] = 4 * (y0 * sz.w + x1);
        gCorner[2][i + k] = 4 * (y1 * sz.w + x0);
        gCorner[3][i + k] = 4 * (y1 * sz.w + x1);
    }
}

template <bool kPow2Repeat>
void PrepareNearest(const PixelBatch& b, const TexPlan& tp, const Size& sz) {
    for (int i = 0; i < b.pixels; i += 4) {
        const I4 cx = FloorToInt(Sane(Load<F4>(&b.u[i]))), cy = FloorToInt(Sane(Load<F4>(&b.v[i])));
        Corners<kPow2Repeat, 1>(tp, sz, i, cx, cy);
    }
}

// Four pixels' weights (0..256), each into the four lanes of its pixel: doubled within 32 bits, then
// each 32-bit lane twice.
inline void StoreWeights(Lanes* out, I4 weight) {
    const I4 twice = weight | weight << 16;
    Store(out[0], __builtin_shufflevector(twice, twice, 0, 0, 1, 1));
    Store(out[2], __builtin_shufflevector(twice, twice, 2, 2, 3, 3));
}

template <bool kPow2Repeat>
void PrepareBilinear(const PixelBatch& b, const TexPlan& tp, const Size& sz) {
    const F4 half = F4{} + 0.5f, scale = F4{} + 256.0f;
    for (int i = 0; i < b.pixels; i += 4) {
        const F4 u = Sane(Load<F4>(&b.u[i])) - half, v = Sane(Load<F4>(&b.v[i])) - half;
        const I4 cx = FloorToInt(u), cy = FloorToInt(v);
        StoreWeights(&gWeightX[i], __builtin_convertvector((u - __builtin_convertvector(cx, F4)) * scale, I4));
        StoreWeights(&gWeightY[i], __builtin_convertvector((v - __builtin_convertvector(cy, F4)) * scale, I4));
        Corners<kPow2Repeat, 4>(tp, sz, i, cx, cy);
    }
}

// The texels of two neighbouring pixels at one corner, widened to 16 bits a lane.
inline U8 TexelPair(const uint8_t* texels, const int32_t* corner, int i) {
    uint32_t first, second;
    std::memcpy(&first, texels + corner[i], 4);
    std::memcpy(&second, texels + corner[i + 1], 4);
    const B16 bytes = reinterpret_cast<B16>(U4{first, second, 0, 0});
    return reinterpret_cast<U8>(__builtin_shufflevector(bytes, B16{}, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23));
}

} // namespace

void SampleTexture(PixelBatch& b, const TexPlan& tp, Lanes* out) {
    const int count = b.pixels;
    const DecodedTexture* t = tp.texture;
    if (!t) {
        for (int i = 0; i < count; i += 2) Store(out[i], S8{} + 255);
        return;
    }
    Size sz{static_cast<int>(t->width), static_cast<int>(t->height), 0, false};
    while ((1 << sz.shiftW) < sz.w) ++sz.shiftW;
    sz.pow2Repeat = tp.wrapS == GX_REPEAT && tp.wrapT == GX_REPEAT && (sz.w & (sz.w - 1)) == 0 && (sz.h & (sz.h - 1)) == 0;
    const uint8_t* texels = t->texels;
    if (!tp.bilinear) {
        if (sz.pow2Repeat) PrepareNearest<true>(b, tp, sz);
        else PrepareNearest<false>(b, tp, sz);
        for (int i = 0; i < count; i += 2) Store(out[i], reinterpret_cast<S8>(TexelPair(texels, gCorner[0], i)));
        return;
    }
    if (sz.pow2Repeat) PrepareBilinear<true>(b, tp, sz);
    else PrepareBilinear<false>(b, tp, sz);
    const U8 full = U8{} + 256, low = U8{} + 255, round = U8{} + 128;
    for (int i = 0; i < count; i += 2) {
        const U8 fx = Load<U8>(gWeightX[i]), fy = Load<U8>(gWeightY[i]);
        // ((256 - fx) c00 + fx c10) (256 - fy) + ((256 - fx) c01 + fx c11) fy, rounded, over 65536:
        // each row's sum fits 16 bits, and the column sum is taken in high and low bytes.
        const U8 top = TexelPair(texels, gCorner[0], i) * (full - fx) + TexelPair(texels, gCorner[1], i) * fx;
        const U8 bottom = TexelPair(texels, gCorner[2], i) * (full - fx) + TexelPair(texels, gCorner[3], i) * fx;
        const U8 high = (top >> 8) * (full - fy) + (bottom >> 8) * fy;
        const U8 lowSum = (top & low) * (full - fy) + (bottom & low) * fy;
        Store(out[i], reinterpret_cast<S8>((high + (lowSum >> 8) + round) >> 8));
    }
}

} // namespace GXInternal
