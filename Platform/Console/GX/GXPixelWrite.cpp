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

// P pixels' lanes a step: two in every build, four in the build made for AVX2 (whose 256-bit vectors
// pass between functions by reference only). Every lane's arithmetic is the same at either width.
template <int P>
struct Step;
template <>
struct Step<2> {
    using S = S8;
    using U = U8;
    using B = B8;
};
template <>
struct Step<4> {
    using S = int16_t __attribute__((vector_size(32)));
    using U = uint16_t __attribute__((vector_size(32)));
    using B = uint8_t __attribute__((vector_size(16)));
};

// The step's frame buffer colours widened to 16-bit lanes, and its source colours.
template <int P>
void LoadStep(const Lanes* src, const uint8_t* dst, typename Step<P>::S& s, typename Step<P>::S& d) {
    typename Step<P>::B bytes;
    std::memcpy(&bytes, dst, sizeof bytes);
    d = __builtin_convertvector(bytes, typename Step<P>::S);
    std::memcpy(&s, src, sizeof s);
}

// Each pixel's alpha in all four of its lanes.
template <typename V>
void AlphaOf(const V& v, V& alpha) {
    if constexpr (sizeof(V) == 16) alpha = __builtin_shufflevector(v, v, 3, 3, 3, 3, 7, 7, 7, 7);
    else alpha = __builtin_shufflevector(v, v, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
}

// Blending with factors of 0 or 1: (255 s + 255 d + 127) / 255 is s + d, a saturating sum; `keepS`
// and `keepD` are all ones where the factor is 1.
template <typename S>
void BlendWholeStep(const S& sv, const S& d, const S& keepS, const S& keepD, S& out) {
    const S top = S{} + 255;
    const S v = (sv & keepS) + (d & keepD);
    const S over = v > top;
    out = (top & over) | (v & ~over);
}

template <typename S>
void WholeFactors(const Plan& s, S& keepS, S& keepD) {
    const S all = S{} == S{};
    keepS = s.blendSrc == GX_BL_ONE ? all : S{};
    keepD = s.blendDst == GX_BL_ONE ? all : S{};
}

template <int P>
void BlendWhole(const Plan& s, int n, const Lanes* src, const uint8_t* dst, Lanes* blended) {
    using S = typename Step<P>::S;
    S keepS, keepD;
    WholeFactors(s, keepS, keepD);
    for (int i = 0; i < n; i += P) {
        S sv, d;
        LoadStep<P>(src + i, dst + 4 * i, sv, d);
        S v;
        BlendWholeStep(sv, d, keepS, keepD, v);
        std::memcpy(blended[i], &v, sizeof v);
    }
}

// The common mix by the source's alpha and its inverse, its factors made in the step without asking
// which they are: (s a + d (255 - a) + 127) / 255 in 16 bits.
template <int P>
void BlendBySourceAlphaStep(const typename Step<P>::S& sv, const typename Step<P>::S& d, typename Step<P>::S& out) {
    using S = typename Step<P>::S;
    using U = typename Step<P>::U;
    const S top = S{} + 255;
    S fs;
    AlphaOf(sv, fs);
    const S fd = top - fs;
    const U x = reinterpret_cast<U>(sv) * reinterpret_cast<U>(fs) + reinterpret_cast<U>(d) * reinterpret_cast<U>(fd) + 127;
    out = reinterpret_cast<S>((x + 1 + (x >> 8)) >> 8); // as DivideBy255
}

template <int P>
void BlendBySourceAlpha(int n, const Lanes* src, const uint8_t* dst, Lanes* blended) {
    using S = typename Step<P>::S;
    for (int i = 0; i < n; i += P) {
        S sv, d;
        LoadStep<P>(src + i, dst + 4 * i, sv, d);
        S q;
        BlendBySourceAlphaStep<P>(sv, d, q);
        std::memcpy(blended[i], &q, sizeof q);
    }
}

template <int P>
const Lanes* Blend(PixelBatch& b, const Plan& s, int n, const Lanes* src, const uint8_t* dst) {
    Lanes* const blended = b.blended;
    switch (s.blendMode) {
    case GX_BM_NONE: return src;
    case GX_BM_BLEND:
    case GX_BM_SUBTRACT: {
        const bool subtract = s.blendMode == GX_BM_SUBTRACT;
        // Two (or P) pixels a step; a row's colours and its line in the frame buffer have room for
        // the three pixels past a row's end.
        if (subtract) {
            for (int i = 0; i < n; i += 2) {
                const S8 v = __builtin_convertvector(Load<B8>(dst + 4 * i), S8) - Load<S8>(src[i]);
                Store(blended[i], Select(v > S8{}, v, S8{}));
            }
            return blended;
        }
        if (WholeFactor(s.blendSrc) && WholeFactor(s.blendDst)) {
            BlendWhole<P>(s, n, src, dst, blended);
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
        if (s.blendSrc == GX_BL_SRCALPHA && s.blendDst == GX_BL_INVSRCALPHA) {
            BlendBySourceAlpha<P>(n, src, dst, blended);
            return blended;
        }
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

namespace {

// Four pixels' lanes (each within 0..255) packed into their bytes, for the build made for AVX2 (only
// ever called there): a saturating pack, which keeps such lanes as they are, then the two halves'
// pixels side by side.
__attribute__((target("avx2"))) inline void PackQuad(const Step<4>::S& v, U4& out) {
    using Bytes = char __attribute__((vector_size(32)));
    using Quads = uint64_t __attribute__((vector_size(32)));
    const Quads packed = reinterpret_cast<Quads>(static_cast<Bytes>(__builtin_ia32_packuswb256(v, v)));
    // One permute brings the halves' pixels together in the low 128 bits.
    const Quads together = __builtin_shufflevector(packed, packed, 0, 2, 0, 2);
    out = reinterpret_cast<U4>(__builtin_shufflevector(together, together, 0, 1));
}

// How a draw's write treats its pixels beyond storing the live ones, worked out once per batch from
// its plan so that the steps ask nothing per pixel: whether the frame buffer keeps all eight bits of
// every lane (then packing changes nothing), whether a fixed alpha replaces the pixels', and whether
// depth is written, whole or masked to the buffer's bits.
enum DepthWrite { kDepthNone, kDepthWhole, kDepthMasked };

// Blending done in the write's own steps (the common forms, in the build made for AVX2), or before
// each row's write into the batch's `blended`, or none.
enum BlendStep { kBlendApart, kBlendWhole, kBlendBySourceAlpha };

template <int P, bool kAllBits, bool kFixedAlpha, DepthWrite kDepth, BlendStep kBlend>
void WriteBatchAs(const Plan& plan, PixelBatch& b, const Lanes* color) {
    uint8_t* colors = EfbColor();
    uint32_t* depths = EfbDepth();
    uint32_t written;
    std::memcpy(&written, plan.writtenBytes, 4);
    const U4 writtenLanes = U4{} + written, zMask = U4{} + plan.zMask;
    // Four pixels' colours as the frame buffer keeps them: its bits of each lane, the written alpha.
    const S8 keep = Load<S8>(plan.keepBits), repeat = Load<S8>(plan.repeatBits);
    const S8 alphaLanes = {0, 0, 0, -1, 0, 0, 0, -1}, alphaValue = Splat8(plan.alphaValue);
    using S = typename Step<4>::S;
    const S keep4 = __builtin_shufflevector(keep, keep, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7);
    const S repeat4 = __builtin_shufflevector(repeat, repeat, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7);
    const S alphaLanes4 = __builtin_shufflevector(alphaLanes, alphaLanes, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7);
    const S alphaValue4 = S{} + plan.alphaValue;
    S keepS{}, keepD{};
    if constexpr (kBlend == kBlendWhole) WholeFactors(plan, keepS, keepD);
    auto pack = [&](const Lanes* c, const uint8_t* under) {
        if constexpr (P == 4) {
            S v;
            if constexpr (kBlend == kBlendApart) {
                std::memcpy(&v, c, sizeof v);
            } else {
                S sv, d;
                LoadStep<4>(c, under, sv, d);
                if constexpr (kBlend == kBlendWhole) BlendWholeStep(sv, d, keepS, keepD, v);
                else BlendBySourceAlphaStep<4>(sv, d, v);
            }
            if constexpr (kFixedAlpha) v = (alphaValue4 & alphaLanes4) | (v & ~alphaLanes4);
            U4 packed;
            if constexpr (kAllBits) {
                PackQuad(v, packed);
            } else {
                const S kept = v & keep4;
                PackQuad(kept + ((kept * repeat4) >> 8), packed);
            }
            return packed;
        }
        auto two = [&](S8 v) {
            if constexpr (kFixedAlpha) v = Select(alphaLanes, alphaValue, v);
            if constexpr (!kAllBits) {
                const S8 kept = v & keep;
                v = kept + ((kept * repeat) >> 8);
            }
            const B8 packed = __builtin_convertvector(v, B8);
            uint64_t bytes;
            std::memcpy(&bytes, &packed, 8);
            return bytes;
        };
        return reinterpret_cast<U4>(U2{two(Load<S8>(c[0])), two(Load<S8>(c[2]))});
    };
    const bool blend = plan.blend;
    for (int r = 0; r < b.rows; ++r) {
        const BatchRow& row = b.row[r];
        const size_t at = static_cast<size_t>(row.y) * kEfbStride + static_cast<size_t>(row.x);
        const int n = row.n;
        uint8_t* dst = colors + 4 * at;
        uint32_t* zbuf = depths + at;
        const uint32_t* z = &b.z[row.first];
        uint32_t* alive = &b.alive[row.first];
        const Lanes* src = blend && kBlend == kBlendApart ? Blend<P>(b, plan, n, color + row.first, dst) : color + row.first;
        // Four pixels a step; past the row's end nothing is alive (the last step's lanes beyond it
        // hold the next row's), and its line has slack for the pixels rewritten unchanged there.
        auto step = [&](int i, U4 live) {
            const U4 old = Load<U4>(dst + 4 * i), mask = writtenLanes & live;
            Store(dst + 4 * i, (old & ~mask) | (pack(src + i, dst + 4 * i) & mask));
            // Depths are below 2^24, so a whole 24-bit depth needs no mask.
            if constexpr (kDepth == kDepthWhole) Store(zbuf + i, (Load<U4>(zbuf + i) & ~live) | (Load<U4>(z + i) & live));
            if constexpr (kDepth == kDepthMasked) Store(zbuf + i, (Load<U4>(zbuf + i) & ~live) | (Load<U4>(z + i) & zMask & live));
        };
        int i = 0;
        for (; i + 4 <= n; i += 4) step(i, Load<U4>(alive + i));
        if (i < n) step(i, Load<U4>(alive + i) & reinterpret_cast<U4>(LaneIndices() < n - i));
    }
}

template <int P, bool kAllBits, bool kFixedAlpha, DepthWrite kDepth>
void WriteBatchWithDepth(const Plan& plan, PixelBatch& b, const Lanes* color) {
    const bool blend = plan.blendMode == GX_BM_BLEND;
    if (P == 4 && blend && WholeFactor(plan.blendSrc) && WholeFactor(plan.blendDst))
        WriteBatchAs<P, kAllBits, kFixedAlpha, kDepth, kBlendWhole>(plan, b, color);
    else if (P == 4 && blend && plan.blendSrc == GX_BL_SRCALPHA && plan.blendDst == GX_BL_INVSRCALPHA)
        WriteBatchAs<P, kAllBits, kFixedAlpha, kDepth, kBlendBySourceAlpha>(plan, b, color);
    else WriteBatchAs<P, kAllBits, kFixedAlpha, kDepth, kBlendApart>(plan, b, color);
}

template <int P, bool kAllBits, bool kFixedAlpha>
void WriteBatchWithAlpha(const Plan& plan, PixelBatch& b, const Lanes* color) {
    if (!plan.zWrite) WriteBatchWithDepth<P, kAllBits, kFixedAlpha, kDepthNone>(plan, b, color);
    else if (plan.zMask == 0xFFFFFFu) WriteBatchWithDepth<P, kAllBits, kFixedAlpha, kDepthWhole>(plan, b, color);
    else WriteBatchWithDepth<P, kAllBits, kFixedAlpha, kDepthMasked>(plan, b, color);
}

template <int P>
void WriteBatchOn(const Plan& plan, PixelBatch& b, const Lanes* color) {
    bool allBits = true;
    for (int k = 0; k < 4; ++k) allBits = allBits && plan.keepBits[k] == 0xFF;
    if (allBits && plan.fixedAlpha) WriteBatchWithAlpha<P, true, true>(plan, b, color);
    else if (allBits) WriteBatchWithAlpha<P, true, false>(plan, b, color);
    else if (plan.fixedAlpha) WriteBatchWithAlpha<P, false, true>(plan, b, color);
    else WriteBatchWithAlpha<P, false, false>(plan, b, color);
}

// Kept out of the shading's body, so that the registers of each are allotted for its own loops.
__attribute__((target("avx2"), flatten, noinline)) void WriteBatchOnAvx2(const Plan& plan, PixelBatch& b, const Lanes* color) { WriteBatchOn<4>(plan, b, color); }

} // namespace

void WriteBatch(const Plan& plan, PixelBatch& b, const Lanes* color) {
    if (HostRunsAvx2()) WriteBatchOnAvx2(plan, b, color);
    else WriteBatchOn<2>(plan, b, color);
}

void WriteBatchDepth(const Plan& plan, PixelBatch& b) {
    uint8_t* colors = EfbColor();
    uint32_t* depths = EfbDepth();
    // The fixed alpha as the frame buffer keeps it, in the pixel's alpha byte.
    const int kept = plan.alphaValue & plan.keepBits[3];
    const uint8_t alphaBytes[4] = {0, 0, 0, static_cast<uint8_t>(kept + ((kept * plan.repeatBits[3]) >> 8))};
    uint32_t written, alphaWord;
    std::memcpy(&written, plan.writtenBytes, 4);
    std::memcpy(&alphaWord, alphaBytes, 4);
    const U4 writtenLanes = U4{} + written, alpha = U4{} + alphaWord, zMask = U4{} + plan.zMask;
    const bool writeAlpha = written != 0, writeDepth = plan.zWrite;
    for (int r = 0; r < b.rows; ++r) {
        const BatchRow& row = b.row[r];
        const size_t at = static_cast<size_t>(row.y) * kEfbStride + static_cast<size_t>(row.x);
        const int n = row.n;
        uint8_t* dst = colors + 4 * at;
        uint32_t* zbuf = depths + at;
        const uint32_t* z = &b.z[row.first];
        const uint32_t* alive = &b.alive[row.first];
        // Four pixels a step, the last masked by the row's end; the line has slack past it.
        auto step = [&](int i, U4 live) {
            if (writeAlpha) {
                const U4 mask = writtenLanes & live;
                Store(dst + 4 * i, (Load<U4>(dst + 4 * i) & ~mask) | (alpha & mask));
            }
            if (writeDepth) Store(zbuf + i, (Load<U4>(zbuf + i) & ~live) | (Load<U4>(z + i) & zMask & live));
        };
        int i = 0;
        for (; i + 4 <= n; i += 4) step(i, Load<U4>(alive + i));
        if (i < n) step(i, Load<U4>(alive + i) & reinterpret_cast<U4>(LaneIndices() < n - i));
    }
}

} // namespace GXInternal
