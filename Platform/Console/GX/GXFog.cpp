/*
 * Computes fog in two steps: the plan reduces the pipe's fog state to a few constants once, then
 * the batch pass turns each pixel's depth into a fraction in 256ths and blends with it. The
 * exponential types share one lookup table, built on first use.
 */
#include "Platform/Console/GX/GXFog.h"

#include "Platform/Console/GX/GXState.h"

#include <cmath>

namespace GXInternal {
namespace {

// 2^-x in 256ths, rounded, for x in 256ths from 0 up to 16 (beyond it the fraction rounds to 0).
constexpr int kExpSteps = 16 * 256 + 1;
struct ExpTable {
    uint16_t v[kExpSteps];
    ExpTable() {
        for (int k = 0; k < kExpSteps; ++k) v[k] = static_cast<uint16_t>(std::lround(256.0 * std::exp2(-k / 256.0)));
    }
};

int PowerOfHalf(float x) {
    static const ExpTable table;
    // Written as a negation so that a NaN also takes this branch and never reaches the table
    // index.
    if (!(x > 0.0f)) return 256;
    // Keeps the index in range: just under 16, rounding gives at most 4096, the table's last
    // entry.
    if (x >= 16.0f) return 0;
    return table.v[static_cast<int>(x * 256.0f + 0.5f)];
}

// The fraction of fog in 256ths.
int Fraction(uint8_t fn, float ze) {
    const float near = ze > 0.0f ? ze : 0.0f, far = 1.0f - ze > 0.0f ? 1.0f - ze : 0.0f;
    switch (fn) {
    case GX_FOG_EXP: return 256 - PowerOfHalf(8.0f * near);
    case GX_FOG_EXP2: return 256 - PowerOfHalf(8.0f * near * near);
    case GX_FOG_REVEXP: return PowerOfHalf(8.0f * far);
    case GX_FOG_REVEXP2: return PowerOfHalf(8.0f * far * far);
    default: break;
    }
    return near >= 1.0f ? 256 : static_cast<int>(near * 256.0f + 0.5f);
}

} // namespace

void PlanFog(FogPlan& p) {
    const Fog& f = Pipe().fog;
    // Cleared first, so each early return leaves fog off; the constants may then be unset and must
    // not be used.
    p.on = false;
    p.fn = f.type;
    if (p.fn < GX_FOG_LIN || p.fn > GX_FOG_REVEXP2) return;
    const float range = f.endZ - f.startZ, depth = f.farZ - f.nearZ;
    if (range == 0.0f || depth == 0.0f) return;
    p.a = f.farZ * f.nearZ / (depth * range);
    p.b = f.farZ / depth;
    p.c = f.startZ / range;
    if (!std::isfinite(p.a) || !std::isfinite(p.b) || !std::isfinite(p.c)) return;
    p.on = true;
    p.range = f.rangeAdj;
    p.center = f.center;
    // Table factors are in 256ths, so 256 leaves the distance unscaled.
    for (int i = 0; i < kFogAdjBands; ++i) p.adj[i] = p.range ? static_cast<float>(f.table.r[i]) / 256.0f : 1.0f;
    p.color[0] = f.color.r;
    p.color[1] = f.color.g;
    p.color[2] = f.color.b;
}

void FogBatch(const PixelBatch& b, const FogPlan& p, Lanes* color) {
    constexpr float kDepthUnit = 1.0f / 16777215.0f;
    for (int r = 0; r < b.rows; ++r) {
        const BatchRow& row = b.row[r];
        for (int i = 0; i < row.n; ++i) {
            const int at = row.first + i;
            const float z = static_cast<float>(b.z[at]) * kDepthUnit;
            // Bands mirror about the centre: with centre 320, columns 250 and 390 are both 70
            // away, in band 2.
            const int off = row.x + i - p.center, band = (off < 0 ? -off : off) / kFogAdjBand;
            const float ze = p.a * p.adj[band < kFogAdjBands ? band : kFogAdjBands - 1] / (p.b - z) - p.c;
            const int f = Fraction(p.fn, ze);
            // The weights add up to 256, so a fraction of 0 keeps the colour exactly and 256 gives
            // exactly the fog colour.
            for (int k = 0; k < 3; ++k) color[at][k] = static_cast<int16_t>((color[at][k] * (256 - f) + p.color[k] * f + 128) >> 8);
        }
    }
}

} // namespace GXInternal
