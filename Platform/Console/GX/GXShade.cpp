#include "Platform/Console/GX/GXShade.h"

#include "Platform/Console/GX/GXEfb.h"
#include "Platform/Console/GX/GXFog.h"
#include "Platform/Console/GX/GXPixelBatch.h"
#include "Platform/Console/GX/GXPixelPlan.h"
#include "Platform/Console/GX/GXPixelWrite.h"
#include "Platform/Console/GX/GXSimd.h"
#include "Platform/Console/GX/GXTevCombine.h"
#include "Platform/Console/GX/GXTexSample.h"

#include <cmath>

namespace GXInternal {
namespace {

// An attribute's value at the row's first pixel.
float At(const Planes& pl, const BatchRow& row, int k) { return pl.a0[k] + pl.dx[k] * row.px + pl.dy[k] * row.py; }

// Four neighbouring attributes' values at the row's first pixel, in the same arithmetic.
F4 At4(const Planes& pl, const BatchRow& row, int k) {
    return Load<F4>(&pl.a0[k]) + Load<F4>(&pl.dx[k]) * row.px + Load<F4>(&pl.dy[k]) * row.py;
}

// N pixels' floats and 32-bit integers a step: four in every build, eight in the build made for AVX2
// (whose 256-bit vectors pass between functions by reference only). Every lane's arithmetic is the
// same at either width, so both draw the same bytes.
template <int N>
struct Wide;
template <>
struct Wide<4> {
    using F = F4;
    using I = I4;
};
template <>
struct Wide<8> {
    using F = float __attribute__((vector_size(32)));
    using I = int32_t __attribute__((vector_size(32)));
};

// 0, 1, .. N - 1 as integers and as floats: the lanes' offsets along a row.
template <int N>
void LaneSteps(typename Wide<N>::I& indices, typename Wide<N>::F& offsets) {
    for (int k = 0; k < N; ++k) indices[k] = k;
    offsets = __builtin_convertvector(indices, typename Wide<N>::F);
}

// x in every lane (a copy: adding it to zero would turn -0 into +0, which takes an addition).
template <typename F>
void Splat(float x, F& v) {
    for (int k = 0; k < static_cast<int>(sizeof(F) / sizeof(float)); ++k) v[k] = x;
}

// Lane by lane, v kept within lo .. hi; a value that is not a number becomes lo. The processor's
// maximum (v > lo ? v : lo, taking lo where v is not a number) and minimum (v < hi ? v : hi) do it
// in one instruction each.
inline void Clamp(F4& v, const F4& lo, const F4& hi) { v = __builtin_ia32_minps(__builtin_ia32_maxps(v, lo), hi); }
__attribute__((target("avx2"))) inline void Clamp(Wide<8>::F& v, const Wide<8>::F& lo, const Wide<8>::F& hi) {
    v = __builtin_ia32_minps256(__builtin_ia32_maxps256(v, lo), hi);
}

// Where depth z passes the draw's test against the buffer's `old` (both below 2^24, so signed
// comparisons order them), as a lane mask.
template <GXCompare kFunc, typename I>
void KeepPassing(const I& z, const I& old, I& alive) {
    if constexpr (kFunc == GX_NEVER) alive &= z != z;
    else if constexpr (kFunc == GX_LESS) alive &= z < old;
    else if constexpr (kFunc == GX_EQUAL) alive &= z == old;
    else if constexpr (kFunc == GX_LEQUAL) alive &= z <= old;
    else if constexpr (kFunc == GX_GREATER) alive &= z > old;
    else if constexpr (kFunc == GX_NEQUAL) alive &= z != old;
    else if constexpr (kFunc == GX_GEQUAL) alive &= z >= old;
}

// 1 / w and, unless the draw reads no depth (no depth test, no fog), depth in 24 bits, N pixels at
// a time; each pixel alive where it passes the draw's depth test, or every one without a test.
// True when some pixel is alive. A step's lanes past its row's end write into the next row's
// slots, which that row writes again, or into the batch's slack.
template <int N, bool kDepth, GXCompare kFunc>
bool InterpolateDepthAs(PixelBatch& b, const Plan& plan) {
    using F = typename Wide<N>::F;
    using I = typename Wide<N>::I;
    I indices{}, any{};
    F offsets;
    LaneSteps<N>(indices, offsets);
    const int zi = plan.attrs + 1, wi = plan.attrs;
    const F bottom = F{}, top = F{} + 16777215.0f;
    const uint32_t* depth = EfbDepth();
    for (int r = 0; r < b.rows; ++r) {
        const BatchRow& row = b.row[r];
        const Planes& pl = b.planes[row.triangle];
        // Copied, since the steps' stores could otherwise be taken to change them.
        const int n = row.n, first = row.first;
        const float z0 = At(pl, row, zi), dz = pl.dx[zi], w0 = At(pl, row, wi), dw = pl.dx[wi];
        const uint32_t* zbuf = depth + row.y * kEfbStride + row.x;
        // The step's pixels' offsets along the row, as floats (whole numbers, so adding N is exact)
        // and as integers.
        F fi = offsets;
        I lanes = indices;
        const I end = I{} + n;
        // A row has one pixel at least, so its first step needs no test.
        int i = 0;
        do {
            const int at = first + i;
            const F w = 1.0f / (w0 + dw * fi);
            std::memcpy(&b.w[at], &w, sizeof w);
            // Lanes past the row's end are not alive.
            I alive = lanes < end;
            if constexpr (kDepth) {
                // Written so that a value that is not a number (vertex data is outside data) becomes 0.
                F zf = z0 + dz * fi;
                Clamp(zf, bottom, top);
                const I z = __builtin_convertvector(zf, I);
                std::memcpy(&b.z[at], &z, sizeof z);
                // The buffer is read four pixels past the row's last at most: its line has slack for
                // three, and an eight-pixel step whose second half lies wholly past it reads only the first.
                I old = I{};
                if (N == 4 || i + 4 < n) std::memcpy(&old, zbuf + i, sizeof old);
                else std::memcpy(&old, zbuf + i, sizeof(I4));
                KeepPassing<kFunc>(z, old, alive);
            }
            if constexpr (kDepth) any |= alive;
            std::memcpy(&b.alive[at], &alive, sizeof alive);
            fi += static_cast<float>(N);
            lanes += N;
        } while ((i += N) < n);
    }
    // Without a depth test every row's first pixel is alive, and a batch has a row at least.
    if constexpr (!kDepth) return true;
    for (int k = 0; k < N; ++k)
        if (any[k]) return true;
    return false;
}

template <int N>
bool InterpolateDepth(PixelBatch& b, const Plan& plan) {
    if (!plan.zTest && !plan.fog.on) return InterpolateDepthAs<N, false, GX_ALWAYS>(b, plan);
    switch (plan.zTest ? plan.zFunc : GX_ALWAYS) {
    case GX_NEVER: return InterpolateDepthAs<N, true, GX_NEVER>(b, plan);
    case GX_LESS: return InterpolateDepthAs<N, true, GX_LESS>(b, plan);
    case GX_EQUAL: return InterpolateDepthAs<N, true, GX_EQUAL>(b, plan);
    case GX_LEQUAL: return InterpolateDepthAs<N, true, GX_LEQUAL>(b, plan);
    case GX_GREATER: return InterpolateDepthAs<N, true, GX_GREATER>(b, plan);
    case GX_NEQUAL: return InterpolateDepthAs<N, true, GX_NEQUAL>(b, plan);
    case GX_GEQUAL: return InterpolateDepthAs<N, true, GX_GEQUAL>(b, plan);
    case GX_ALWAYS: break;
    }
    return InterpolateDepthAs<N, true, GX_ALWAYS>(b, plan);
}

// The 16-bit lanes (r, g) and (b, a) of eight pixels' colour, rounded and clamped to 0..255 as the
// four-wide steps do, for the build made for AVX2: only the top is clamped before rounding, to 255
// (the minimum keeps a value that is not a number as it is); what rounds below 0, and a value that
// is not a number (which converts to the most negative integer), packs to 0 by the packs' unsigned
// saturation.
// `s` and `d` hold the row's start and step of each lane (red, green, blue, alpha) in all eight floats.
__attribute__((target("avx2"))) inline void PackedLanes(const Wide<8>::F& s0, const Wide<8>::F& s1, const Wide<8>::F& s2, const Wide<8>::F& s3,
                                                        const Wide<8>::F& d0, const Wide<8>::F& d1, const Wide<8>::F& d2, const Wide<8>::F& d3,
                                                        const Wide<8>::F& fi, const Wide<8>::F& w, Wide<8>::I& rg, Wide<8>::I& ba) {
    using F = Wide<8>::F;
    using I = Wide<8>::I;
    using H = int16_t __attribute__((vector_size(32)));
    const F top = F{} + 255.0f, half = F{} + 0.5f;
    // The processor's conversion, which gives the most negative integer for what it cannot convert.
    const I r = __builtin_ia32_cvttps2dq256(__builtin_ia32_minps256(top, (s0 + d0 * fi) * w) + half);
    const I g = __builtin_ia32_cvttps2dq256(__builtin_ia32_minps256(top, (s1 + d1 * fi) * w) + half);
    const I bl = __builtin_ia32_cvttps2dq256(__builtin_ia32_minps256(top, (s2 + d2 * fi) * w) + half);
    const I a = __builtin_ia32_cvttps2dq256(__builtin_ia32_minps256(top, (s3 + d3 * fi) * w) + half);
    // Each half of the registers: four pixels' red then blue, and their green then alpha.
    const H rb = reinterpret_cast<H>(__builtin_ia32_packusdw256(r, bl));
    const H ga = reinterpret_cast<H>(__builtin_ia32_packusdw256(g, a));
    rg = reinterpret_cast<I>(__builtin_shufflevector(rb, ga, 0, 16, 1, 17, 2, 18, 3, 19, 8, 24, 9, 25, 10, 26, 11, 27));
    ba = reinterpret_cast<I>(__builtin_shufflevector(rb, ga, 4, 20, 5, 21, 6, 22, 7, 23, 12, 28, 13, 29, 14, 30, 15, 31));
}

// Colour channel c's lanes, rounded and clamped to 0..255, worked out lane by lane for N pixels at
// a time and then interleaved pixel by pixel.
template <int N>
void InterpolateColor(PixelBatch& b, int c) {
    using F = typename Wide<N>::F;
    using I = typename Wide<N>::I;
    I indices{};
    F offsets;
    LaneSteps<N>(indices, offsets);
    const F bottom = F{}, top = F{} + 255.0f, half = F{} + 0.5f;
    for (int r = 0; r < b.rows; ++r) {
        const BatchRow& row = b.row[r];
        const Planes& pl = b.planes[row.triangle];
        // Copied, since the steps' stores could otherwise be taken to change them.
        const int n = row.n, first = row.first;
        // Each lane's start and step along the row, in every float of a vector: named one by one, so
        // that they stay in registers over the row's steps.
        const F4 start = At4(pl, row, 4 * c);
        const float* step = &pl.dx[4 * c];
        F s0, s1, s2, s3, d0, d1, d2, d3;
        Splat(start[0], s0);
        Splat(start[1], s1);
        Splat(start[2], s2);
        Splat(start[3], s3);
        Splat(step[0], d0);
        Splat(step[1], d1);
        Splat(step[2], d2);
        Splat(step[3], d3);
        F fi = offsets;
        int i = 0;
        do {
            const int at = first + i;
            F w;
            std::memcpy(&w, &b.w[at], sizeof w);
            I rg, ba;
            if constexpr (N == 4) {
                auto lane = [&](const F& s, const F& d) {
                    F v = (s + d * fi) * w;
                    Clamp(v, bottom, top);
                    return __builtin_convertvector(v + half, I);
                };
                // Lanes of 0..255: two to a 32-bit word give 16-bit lanes (r, g) and (b, a) of each pixel.
                rg = lane(s0, d0) | lane(s1, d1) << 16;
                ba = lane(s2, d2) | lane(s3, d3) << 16;
            } else {
                PackedLanes(s0, s1, s2, s3, d0, d1, d2, d3, fi, w, rg, ba);
            }
            if constexpr (N == 4) {
                const I first = __builtin_shufflevector(rg, ba, 0, 4, 1, 5), second = __builtin_shufflevector(rg, ba, 2, 6, 3, 7);
                std::memcpy(b.ras[c][at], &first, sizeof first);
                std::memcpy(b.ras[c][at + 2], &second, sizeof second);
            } else {
                const I first = __builtin_shufflevector(rg, ba, 0, 8, 1, 9, 2, 10, 3, 11);
                const I second = __builtin_shufflevector(rg, ba, 4, 12, 5, 13, 6, 14, 7, 15);
                std::memcpy(b.ras[c][at], &first, sizeof first);
                std::memcpy(b.ras[c][at + 4], &second, sizeof second);
            }
            fi += static_cast<float>(N);
        } while ((i += N) < n);
    }
}

// One texture's coordinates in texels; with kAffineQ, q is 1 at every vertex and the coordinate
// divides by w alone.
template <int N, bool kAffineQ>
void InterpolateTexCoordAs(PixelBatch& b, const TexPlan& tp) {
    using F = typename Wide<N>::F;
    using I = typename Wide<N>::I;
    I indices{};
    F offsets;
    LaneSteps<N>(indices, offsets);
    const int base = kColorAttrs + 3 * tp.coord;
    const float fw = static_cast<float>(tp.texture->width), fh = static_cast<float>(tp.texture->height);
    for (int r = 0; r < b.rows; ++r) {
        const BatchRow& row = b.row[r];
        const Planes& pl = b.planes[row.triangle];
        // Copied, since the steps' stores could otherwise be taken to change them.
        const int n = row.n, first = row.first;
        // The coordinate's s, t and q lie side by side (the planes have room for a fourth).
        const F4 stq = At4(pl, row, base);
        const float s0 = stq[0], t0 = stq[1], q0 = stq[2];
        const float ds = pl.dx[base], dt = pl.dx[base + 1], dq = pl.dx[base + 2];
        F fi = offsets;
        int i = 0;
        do {
            const int at = first + i;
            F rq;
            if constexpr (kAffineQ) std::memcpy(&rq, &b.w[at], sizeof rq);
            else rq = 1.0f / (q0 + dq * fi);
            const F u = (s0 + ds * fi) * rq * fw, v = (t0 + dt * fi) * rq * fh;
            std::memcpy(&b.u[at], &u, sizeof u);
            std::memcpy(&b.v[at], &v, sizeof v);
            fi += static_cast<float>(N);
        } while ((i += N) < n);
    }
}

template <int N>
void InterpolateTexCoord(PixelBatch& b, const TexPlan& tp) {
    if (tp.affineQ) InterpolateTexCoordAs<N, true>(b, tp);
    else InterpolateTexCoordAs<N, false>(b, tp);
}

// One texture's level of detail: log2 of the larger of the texel distances that a step of one pixel
// across and one down covers, plus the bias. With u = fw s / q from the planes of s and q (q is 1 / w
// when the coordinate divides by w only), du/dx = fw (ds/dx - (s / q) dq/dx) / q, and so on.
void InterpolateTexLod(PixelBatch& b, const TexPlan& tp, int wi) {
    const int base = kColorAttrs + 3 * tp.coord, qi = tp.affineQ ? wi : base + 2;
    const float fw = static_cast<float>(tp.texture->width), fh = static_cast<float>(tp.texture->height);
    for (int r = 0; r < b.rows; ++r) {
        const BatchRow& row = b.row[r];
        const Planes& pl = b.planes[row.triangle];
        // Copied, since the steps' stores could otherwise be taken to change them.
        const int n = row.n, first = row.first;
        const float dsx = pl.dx[base], dsy = pl.dy[base], dtx = pl.dx[base + 1], dty = pl.dy[base + 1], dqx = pl.dx[qi], dqy = pl.dy[qi];
        const float s0 = At(pl, row, base), t0 = At(pl, row, base + 1), q0 = At(pl, row, qi);
        for (int i = 0; i < n; i += 4) {
            const int at = first + i;
            const F4 fi = LaneOffsets() + static_cast<float>(i);
            const F4 rq = 1.0f / (q0 + dqx * fi), s = (s0 + dsx * fi) * rq, t = (t0 + dtx * fi) * rq;
            const F4 dudx = fw * (dsx - s * dqx) * rq, dvdx = fh * (dtx - t * dqx) * rq;
            const F4 dudy = fw * (dsy - s * dqy) * rq, dvdy = fh * (dty - t * dqy) * rq;
            const F4 across = dudx * dudx + dvdx * dvdx, down = dudy * dudy + dvdy * dvdy;
            const F4 rho2 = Select(across > down, across, down);
            for (int k = 0; k < 4; ++k) b.lod[at + k] = 0.5f * std::log2(rho2[k]) + tp.lodBias;
        }
    }
}

template <int N>
void ShadeBatchOn(PixelBatch& b, const Plan& plan) {
    if (InterpolateDepth<N>(b, plan)) {
        if (plan.depthOnly) {
            WriteBatchDepth(plan, b);
            return;
        }
        for (int c = 0; c < 2; ++c)
            if (plan.useColor[c]) InterpolateColor<N>(b, c);
        for (int t = 0; t < plan.stages; ++t) {
            const StagePlan& sp = plan.stage[t];
            if (sp.texSlot < 0) continue;
            const TexPlan& tp = plan.tex[sp.texSlot];
            if (tp.texture) InterpolateTexCoord<N>(b, tp);
            if (tp.lod) InterpolateTexLod(b, tp, plan.attrs);
            SampleTexture(b, tp, b.tex[t]);
        }
        Lanes* color = CombineTev(b, plan);
        if (plan.alphaTest) AlphaTestBatch(b, plan, color);
        if (plan.fog.on) FogBatch(b, plan.fog, color);
        WriteBatch(plan, b, color);
    }
}

__attribute__((target("avx2"), flatten)) void ShadeBatchOnAvx2(PixelBatch& b, const Plan& plan) { ShadeBatchOn<8>(b, plan); }

} // namespace

void ShadeBatch(PixelBatch& b) {
    if (b.rows == 0) return;
    if (HostRunsAvx2()) ShadeBatchOnAvx2(b, *b.plan);
    else ShadeBatchOn<4>(b, *b.plan);
    for (int r = 0; r < b.rows; ++r) {
        b.lineFirst[b.row[r].y] = kEfbWidth;
        b.lineLast[b.row[r].y] = -1;
    }
    b.rows = 0;
    b.pixels = 0;
    b.triangles = 0;
}

} // namespace GXInternal
