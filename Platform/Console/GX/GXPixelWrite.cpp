#include "Platform/Console/GX/GXPixelWrite.h"

#include "Platform/Console/GX/GXEfb.h"
#include "Platform/Console/GX/GXSimd.h"
#include "Platform/Console/GX/GXState.h"

namespace GXInternal {
namespace {

// One factor of two pixels' lanes (0..255), from their source colours and the frame buffer's.
inline S8 FactorOf(GXBlendFactor f, S8 s, S8 d) {
    const S8 top = Splat8(255);
    switch (f) {
    case GX_BL_ZERO: return S8{};
    case GX_BL_ONE: return top;
    case GX_BL_SRCCLR: return s;
    case GX_BL_INVSRCCLR: return top - s;
    case GX_BL_SRCALPHA: return __builtin_shufflevector(s, s, 3, 3, 3, 3, 7, 7, 7, 7);
    case GX_BL_INVSRCALPHA: return top - __builtin_shufflevector(s, s, 3, 3, 3, 3, 7, 7, 7, 7);
    case GX_BL_DSTALPHA: return __builtin_shufflevector(d, d, 3, 3, 3, 3, 7, 7, 7, 7);
    case GX_BL_INVDSTALPHA: return top - __builtin_shufflevector(d, d, 3, 3, 3, 3, 7, 7, 7, 7);
    case GX_BL_DSTCLR: return d;
    case GX_BL_INVDSTCLR: return top - d;
    }
    return S8{};
}

// The first and the second pixel's lanes of two, each widened to 32 bits.
U4 WideLow(S8 v) { return __builtin_convertvector(__builtin_shufflevector(v, v, 0, 1, 2, 3), U4); }
U4 WideHigh(S8 v) { return __builtin_convertvector(__builtin_shufflevector(v, v, 4, 5, 6, 7), U4); }

// Whether the factor is 0 or 1 whatever the colours.
bool WholeFactor(GXBlendFactor f) { return f == GX_BL_ZERO || f == GX_BL_ONE; }

// Whether the two factors never sum past 255: one is zero, or each is the other's inverse.
bool NarrowFactors(GXBlendFactor a, GXBlendFactor b) {
    if (a == GX_BL_ZERO || b == GX_BL_ZERO) return true;
    auto inverse = [](GXBlendFactor f, GXBlendFactor g) {
        return (f == GX_BL_SRCCLR && g == GX_BL_INVSRCCLR) || (f == GX_BL_SRCALPHA && g == GX_BL_INVSRCALPHA) ||
               (f == GX_BL_DSTALPHA && g == GX_BL_INVDSTALPHA) || (f == GX_BL_DSTCLR && g == GX_BL_INVDSTCLR);
    };
    return inverse(a, b) || inverse(b, a);
}

// x / 255 rounded down, for x up to 255 x 255 + 127 (exact over that range).
U8 DivideBy255(U8 x) { return (x + 1 + (x >> 8)) >> 8; }

// x / 255 rounded down, for x up to 2 x 255 x 255 + 127: the multiply's estimate is the quotient or
// one more, which the check takes back.
U4 DivideBy255(U4 x) {
    const U4 q = (x * 32897u) >> 23;
    return q + reinterpret_cast<U4>(q * 255u > x); // a true lane is all ones: minus one
}

int LogicOp(GXLogicOp op, int s, int d) {
    switch (op) {
    case GX_LO_CLEAR: return 0;
    case GX_LO_AND: return s & d;
    case GX_LO_REVAND: return s & ~d;
    case GX_LO_COPY: return s;
    case GX_LO_INVAND: return ~s & d;
    case GX_LO_NOOP: return d;
    case GX_LO_XOR: return s ^ d;
    case GX_LO_OR: return s | d;
    case GX_LO_NOR: return ~(s | d);
    case GX_LO_EQUIV: return ~(s ^ d);
    case GX_LO_INV: return ~d;
    case GX_LO_REVOR: return s | ~d;
    case GX_LO_INVCOPY: return ~s;
    case GX_LO_INVOR: return ~s | d;
    case GX_LO_NAND: return ~(s & d);
    case GX_LO_SET: return 255;
    }
    return s;
}

// The colour the blend mode makes of the row's colours and the frame buffer's.
const Lanes* Blend(PixelBatch& b, const Plan& s, int n, const Lanes* src, const uint8_t* dst) {
    Lanes* const blended = b.blended;
    switch (s.blendMode) {
    case GX_BM_NONE: return src;
    case GX_BM_BLEND:
    case GX_BM_SUBTRACT: {
        const bool subtract = s.blendMode == GX_BM_SUBTRACT;
        // Two pixels a step; a row's colours and its line in the frame buffer have room for the
        // pixel past an odd row's end.
        if (subtract) {
            for (int i = 0; i < n; i += 2) {
                const S8 v = __builtin_convertvector(Load<B8>(dst + 4 * i), S8) - Load<S8>(src[i]);
                Store(blended[i], Select(v > S8{}, v, S8{}));
            }
            return blended;
        }
        if (WholeFactor(s.blendSrc) && WholeFactor(s.blendDst)) {
            // (255 s + 255 d + 127) / 255 is s + d: a saturating sum.
            const S8 keepS = Splat8(s.blendSrc == GX_BL_ONE ? -1 : 0), keepD = Splat8(s.blendDst == GX_BL_ONE ? -1 : 0), top = Splat8(255);
            for (int i = 0; i < n; i += 2) {
                const S8 d = __builtin_convertvector(Load<B8>(dst + 4 * i), S8);
                const S8 v = (Load<S8>(src[i]) & keepS) + (d & keepD);
                Store(blended[i], Select(v > top, top, v));
            }
            return blended;
        }
        // With one factor one, (255 x + y f + 127) / 255 is x + (y f + 127) / 255: the other side's
        // product in 16 bits, then a saturating sum.
        if (s.blendSrc == GX_BL_ONE || s.blendDst == GX_BL_ONE) {
            const bool srcWhole = s.blendSrc == GX_BL_ONE;
            const GXBlendFactor other = srcWhole ? s.blendDst : s.blendSrc;
            const S8 top = Splat8(255);
            for (int i = 0; i < n; i += 2) {
                const S8 sv = Load<S8>(src[i]), d = __builtin_convertvector(Load<B8>(dst + 4 * i), S8);
                const S8 whole = srcWhole ? sv : d, part = srcWhole ? d : sv;
                const U8 product = reinterpret_cast<U8>(part) * reinterpret_cast<U8>(FactorOf(other, sv, d)) + 127;
                const S8 v = whole + reinterpret_cast<S8>(DivideBy255(product));
                Store(blended[i], Select(v > top, top, v));
            }
            return blended;
        }
        // (s fs + d fd + 127) / 255, rounded down and at most 255: within 16 bits when the factors
        // never sum past 255, else in 32.
        const bool narrow = NarrowFactors(s.blendSrc, s.blendDst);
        const U4 top = U4{} + 255, round = U4{} + 127;
        for (int i = 0; i < n; i += 2) {
            const S8 sv = Load<S8>(src[i]), d = __builtin_convertvector(Load<B8>(dst + 4 * i), S8);
            const S8 fs = FactorOf(s.blendSrc, sv, d), fd = FactorOf(s.blendDst, sv, d);
            if (narrow) {
                const U8 x = reinterpret_cast<U8>(sv) * reinterpret_cast<U8>(fs) + reinterpret_cast<U8>(d) * reinterpret_cast<U8>(fd) + 127;
                Store(blended[i], reinterpret_cast<S8>(DivideBy255(x)));
                continue;
            }
            const U4 lo = DivideBy255(WideLow(sv) * WideLow(fs) + WideLow(d) * WideLow(fd) + round);
            const U4 hi = DivideBy255(WideHigh(sv) * WideHigh(fs) + WideHigh(d) * WideHigh(fd) + round);
            Store(blended[i], __builtin_convertvector(Select(lo > top, top, lo), S4));
            Store(blended[i + 1], __builtin_convertvector(Select(hi > top, top, hi), S4));
        }
        return blended;
    }
    case GX_BM_LOGIC:
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < 4; ++k) blended[i][k] = static_cast<int16_t>(LogicOp(s.logicOp, src[i][k], dst[4 * i + k]) & 255);
        return blended;
    }
    return src;
}

} // namespace

void AlphaTestBatch(PixelBatch& b, const Plan& plan, const Lanes* color) {
    for (int i = 0; i < b.pixels; ++i) b.alive[i] &= 0u - plan.alphaPass[color[i][3]];
}

void WriteBatch(const Plan& plan, PixelBatch& b, const Lanes* color) {
    uint8_t* colors = EfbColor();
    uint32_t* depths = EfbDepth();
    uint32_t written;
    std::memcpy(&written, plan.writtenBytes, 4);
    const U4 writtenLanes = U4{} + written, zMask = U4{} + plan.zMask;
    // Four pixels' colours as the frame buffer keeps them: its bits of each lane, the written alpha.
    const S8 keep = Load<S8>(plan.keepBits), repeat = Load<S8>(plan.repeatBits);
    const S8 alphaLanes = {0, 0, 0, -1, 0, 0, 0, -1}, alphaValue = Splat8(plan.alphaValue);
    auto pack = [&](const Lanes* c) {
        auto two = [&](S8 v) {
            if (plan.fixedAlpha) v = Select(alphaLanes, alphaValue, v);
            const S8 kept = v & keep;
            const B8 packed = __builtin_convertvector(kept + ((kept * repeat) >> 8), B8);
            uint64_t bytes;
            std::memcpy(&bytes, &packed, 8);
            return bytes;
        };
        return reinterpret_cast<U4>(U2{two(Load<S8>(c[0])), two(Load<S8>(c[2]))});
    };
    for (int r = 0; r < b.rows; ++r) {
        const BatchRow& row = b.row[r];
        const size_t at = static_cast<size_t>(row.y) * kEfbStride + static_cast<size_t>(row.x);
        const int n = row.n;
        uint8_t* dst = colors + 4 * at;
        uint32_t* zbuf = depths + at;
        const uint32_t* z = &b.z[row.first];
        uint32_t* alive = &b.alive[row.first];
        const Lanes* src = plan.blend ? Blend(b, plan, n, color + row.first, dst) : color + row.first;
        // Four pixels a step; past the row's end nothing is alive, and its line has slack for the
        // pixels rewritten unchanged there.
        for (int i = 0; i < n; i += 4) {
            const U4 live = Load<U4>(alive + i) & reinterpret_cast<U4>(LaneIndices() < n - i);
            const U4 old = Load<U4>(dst + 4 * i), mask = writtenLanes & live;
            Store(dst + 4 * i, (old & ~mask) | (pack(src + i) & mask));
            if (plan.zWrite) Store(zbuf + i, (Load<U4>(zbuf + i) & ~live) | (Load<U4>(z + i) & zMask & live));
        }
    }
}

} // namespace GXInternal
