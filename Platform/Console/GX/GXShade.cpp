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

// An attribute's value at the row's first pixel and its step along the row.
struct RowStart {
    float px, py; // the first pixel's centre from the planes' origin
    float At(const Planes& pl, int k) const { return pl.a0[k] + pl.dx[k] * px + pl.dy[k] * py; }
};

RowStart StartOf(const Planes& pl, const BatchRow& row) {
    return {static_cast<float>(row.x) + 0.5f - pl.x0, static_cast<float>(row.y) + 0.5f - pl.y0};
}

// 1 / w and, unless the draw reads no depth (no depth test, no fog), depth in 24 bits, four pixels
// at a time; each pixel alive where it passes the draw's depth test, or every one without a test.
// True when some pixel is alive.
template <bool kDepth, typename Pass>
bool InterpolateDepthAs(PixelBatch& b, const Planes& pl, const Plan& plan, Pass pass) {
    const int zi = plan.attrs + 1, wi = plan.attrs;
    const F4 top = F4{} + 16777215.0f;
    const uint32_t* depth = EfbDepth();
    I4 any = I4{};
    for (int r = 0; r < b.rows; ++r) {
        const BatchRow& row = b.row[r];
        const RowStart rs = StartOf(pl, row);
        const float z0 = rs.At(pl, zi), dz = pl.dx[zi], w0 = rs.At(pl, wi), dw = pl.dx[wi];
        const uint32_t* zbuf = depth + row.y * kEfbStride + row.x;
        for (int i = 0; i < row.n; i += 4) {
            const int at = row.first + i;
            const F4 fi = LaneOffsets() + static_cast<float>(i);
            Store(&b.w[at], 1.0f / (w0 + dw * fi));
            if constexpr (!kDepth) {
                const I4 alive = LaneIndices() < row.n - i;
                any |= alive;
                Store(&b.alive[at], alive);
                continue;
            }
            // Written so that a value that is not a number (vertex data is outside data) becomes 0.
            F4 zf = z0 + dz * fi;
            zf = Select(zf > F4{}, zf, F4{});
            zf = Select(zf > top, top, zf);
            const I4 z = __builtin_convertvector(zf, I4);
            Store(&b.z[at], z);
            // Lanes past the row's end are not alive (its line has slack for their reads).
            const I4 alive = pass(z, Load<I4>(zbuf + i)) & (LaneIndices() < row.n - i);
            any |= alive;
            Store(&b.alive[at], alive);
        }
    }
    return (any[0] | any[1] | any[2] | any[3]) != 0;
}

bool InterpolateDepth(PixelBatch& b, const Planes& pl, const Plan& plan) {
    if (!plan.zTest && !plan.fog.on) return InterpolateDepthAs<false>(b, pl, plan, [](auto z, auto) { return z == z; });
    // Depths are below 2^24, so signed comparisons order them. z != z is never true, z == z always,
    // in the form (a lane mask or a truth value) the other tests give.
    switch (plan.zTest ? plan.zFunc : GX_ALWAYS) {
    case GX_NEVER: return InterpolateDepthAs<true>(b, pl, plan, [](auto z, auto) { return z != z; });
    case GX_LESS: return InterpolateDepthAs<true>(b, pl, plan, [](auto z, auto old) { return z < old; });
    case GX_EQUAL: return InterpolateDepthAs<true>(b, pl, plan, [](auto z, auto old) { return z == old; });
    case GX_LEQUAL: return InterpolateDepthAs<true>(b, pl, plan, [](auto z, auto old) { return z <= old; });
    case GX_GREATER: return InterpolateDepthAs<true>(b, pl, plan, [](auto z, auto old) { return z > old; });
    case GX_NEQUAL: return InterpolateDepthAs<true>(b, pl, plan, [](auto z, auto old) { return z != old; });
    case GX_GEQUAL: return InterpolateDepthAs<true>(b, pl, plan, [](auto z, auto old) { return z >= old; });
    case GX_ALWAYS: break;
    }
    return InterpolateDepthAs<true>(b, pl, plan, [](auto z, auto) { return z == z; });
}

// Colour channel c's lanes, rounded and clamped to 0..255, worked out lane by lane for four pixels
// at a time and then interleaved pixel by pixel.
void InterpolateColor(PixelBatch& b, const Planes& pl, int c) {
    const F4 top = F4{} + 255.0f, half = F4{} + 0.5f;
    for (int r = 0; r < b.rows; ++r) {
        const BatchRow& row = b.row[r];
        const RowStart rs = StartOf(pl, row);
        float start[4], step[4];
        for (int k = 0; k < 4; ++k) {
            start[k] = rs.At(pl, 4 * c + k);
            step[k] = pl.dx[4 * c + k];
        }
        for (int i = 0; i < row.n; i += 4) {
            const int at = row.first + i;
            const F4 fi = LaneOffsets() + static_cast<float>(i), w = Load<F4>(&b.w[at]);
            auto lane = [&](int k) {
                F4 v = (start[k] + step[k] * fi) * w;
                v = Select(v > F4{}, v, F4{});
                v = Select(v > top, top, v);
                return __builtin_convertvector(v + half, I4);
            };
            // Lanes of 0..255: two to a 32-bit word give 16-bit lanes (r, g) and (b, a) of each pixel.
            const I4 rg = lane(0) | lane(1) << 16, ba = lane(2) | lane(3) << 16;
            Store(b.ras[c][at], __builtin_shufflevector(rg, ba, 0, 4, 1, 5));
            Store(b.ras[c][at + 2], __builtin_shufflevector(rg, ba, 2, 6, 3, 7));
        }
    }
}

// One texture's coordinates in texels.
void InterpolateTexCoord(PixelBatch& b, const Planes& pl, const TexPlan& tp) {
    const int base = kColorAttrs + 3 * tp.coord;
    const float fw = static_cast<float>(tp.texture->width), fh = static_cast<float>(tp.texture->height);
    for (int r = 0; r < b.rows; ++r) {
        const BatchRow& row = b.row[r];
        const RowStart rs = StartOf(pl, row);
        const float s0 = rs.At(pl, base), t0 = rs.At(pl, base + 1), q0 = rs.At(pl, base + 2);
        const float ds = pl.dx[base], dt = pl.dx[base + 1], dq = pl.dx[base + 2];
        for (int i = 0; i < row.n; i += 4) {
            const int at = row.first + i;
            const F4 fi = LaneOffsets() + static_cast<float>(i);
            const F4 rq = tp.affineQ ? Load<F4>(&b.w[at]) : 1.0f / (q0 + dq * fi);
            Store(&b.u[at], (s0 + ds * fi) * rq * fw);
            Store(&b.v[at], (t0 + dt * fi) * rq * fh);
        }
    }
}

// One texture's level of detail: log2 of the larger of the texel distances that a step of one pixel
// across and one down covers, plus the bias. With u = fw s / q from the planes of s and q (q is 1 / w
// when the coordinate divides by w only), du/dx = fw (ds/dx - (s / q) dq/dx) / q, and so on.
void InterpolateTexLod(PixelBatch& b, const Planes& pl, const TexPlan& tp, int wi) {
    const int base = kColorAttrs + 3 * tp.coord, qi = tp.affineQ ? wi : base + 2;
    const float fw = static_cast<float>(tp.texture->width), fh = static_cast<float>(tp.texture->height);
    const float dsx = pl.dx[base], dsy = pl.dy[base], dtx = pl.dx[base + 1], dty = pl.dy[base + 1], dqx = pl.dx[qi], dqy = pl.dy[qi];
    for (int r = 0; r < b.rows; ++r) {
        const BatchRow& row = b.row[r];
        const RowStart rs = StartOf(pl, row);
        const float s0 = rs.At(pl, base), t0 = rs.At(pl, base + 1), q0 = rs.At(pl, qi);
        for (int i = 0; i < row.n; i += 4) {
            const int at = row.first + i;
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

} // namespace

void ShadeBatch(PixelBatch& b, const Plan& plan, const Planes& pl) {
    if (InterpolateDepth(b, pl, plan)) {
        for (int c = 0; c < 2; ++c)
            if (plan.useColor[c]) InterpolateColor(b, pl, c);
        for (int t = 0; t < plan.stages; ++t) {
            const StagePlan& sp = plan.stage[t];
            if (sp.texSlot < 0) continue;
            const TexPlan& tp = plan.tex[sp.texSlot];
            if (tp.texture) InterpolateTexCoord(b, pl, tp);
            if (tp.lod) InterpolateTexLod(b, pl, tp, plan.attrs);
            SampleTexture(b, tp, b.tex[t]);
        }
        Lanes* color = CombineTev(b, plan);
        if (plan.alphaTest) AlphaTestBatch(b, plan, color);
        if (plan.fog.on) FogBatch(b, plan.fog, color);
        WriteBatch(plan, b, color);
    }
    b.rows = 0;
    b.pixels = 0;
}

} // namespace GXInternal
