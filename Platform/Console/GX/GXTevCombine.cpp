#include "Platform/Console/GX/GXTevCombine.h"

#include "Platform/Console/GX/GXSimd.h"

namespace GXInternal {
namespace {

// Zero in every lane of every pixel, for inputs that read zero (never written).
const Lanes gZeros[kBatchSlots] = {};

// Four pixels' lanes at once, for the build made for AVX2 (whose 256-bit registers hold them); only
// ever called there.
using WS16 = int16_t __attribute__((vector_size(32)));
using WU16 = uint16_t __attribute__((vector_size(32)));

__attribute__((target("avx2"))) inline WS16 LoadQuad(const Lanes* p) {
    WS16 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
__attribute__((target("avx2"))) inline void StoreQuad(Lanes* p, WS16 v) { std::memcpy(p, &v, sizeof v); }
// Two pixels' lanes, repeated for the next two.
__attribute__((target("avx2"))) inline WS16 Twice(const int16_t* lanes) {
    const S8 v = Load<S8>(lanes);
    return __builtin_shufflevector(v, v, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7);
}
__attribute__((target("avx2"))) inline WS16 SelectQuad(WS16 mask, WS16 a, WS16 b) { return (a & mask) | (b & ~mask); }

// Every pixel's lanes the constant `pattern` (two pixels' lanes), two pixels a step, or four in the
// build made for AVX2.
__attribute__((target("avx2"))) inline void FillQuads(Lanes* out, const S8& pattern, int count) {
    const WS16 quad = __builtin_shufflevector(pattern, pattern, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7);
    for (int i = 0; i < count; i += 4) StoreQuad(out + i, quad);
}
template <bool kQuads>
void Fill(Lanes* out, const S8& pattern, int count) {
    if constexpr (kQuads) FillQuads(out, pattern, count);
    else
        for (int i = 0; i < count; i += 2) Store(out[i], pattern);
}

struct Source {
    const int16_t* base;
    int stride; // 4 for per-pixel lanes, 0 for a constant
};

Source Resolve(const TevPart& part, const PixelBatch& b, const Plan& plan, const bool* live) {
    switch (part.source) {
    case kTevReg: return live[part.index] ? Source{&b.reg[part.index][0][0], 4} : Source{plan.regConst[part.index], 0};
    case kTevTex: return {&b.tex[part.index][0][0], 4};
    case kTevRas: return {&b.ras[part.index][0][0], 4};
    case kTevConst: break;
    }
    return {part.value, 0};
}

// Colour lanes from `c` (straight, or its alpha in every lane, or a constant) and the alpha lane from
// `a` (straight or a constant), four pixels a step; `constant` holds the constants' lanes.
template <bool kColorPixels, bool kColorAlpha, bool kAlphaPixels>
__attribute__((target("avx2"))) void MixQuadsAs(const int16_t* c, const int16_t* a, const S8& constant, int count, Lanes* scratch) {
    const WS16 k = __builtin_shufflevector(constant, constant, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7);
    const WS16 alphaLanes = {0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1};
    for (int i = 0; i < count; i += 4) {
        WS16 cv = k, av = k;
        if constexpr (kColorPixels) {
            cv = LoadQuad(reinterpret_cast<const Lanes*>(c) + i);
            if constexpr (kColorAlpha) cv = __builtin_shufflevector(cv, cv, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
        }
        if constexpr (kAlphaPixels) av = LoadQuad(reinterpret_cast<const Lanes*>(a) + i);
        StoreQuad(scratch + i, SelectQuad(alphaLanes, av, cv));
    }
}

// A loop for each way the sources mix, so that no step asks; one of them at least is pixels.
__attribute__((target("avx2"))) void MixQuads(const int16_t* c, bool colorPixels, bool colorAlpha, const int16_t* a, bool alphaPixels,
                                              const S8& constant, int count, Lanes* scratch) {
    if (!colorPixels) {
        MixQuadsAs<false, false, true>(c, a, constant, count, scratch);
    } else if (colorAlpha) {
        if (alphaPixels) MixQuadsAs<true, true, true>(c, a, constant, count, scratch);
        else MixQuadsAs<true, true, false>(c, a, constant, count, scratch);
    } else {
        if (alphaPixels) MixQuadsAs<true, false, true>(c, a, constant, count, scratch);
        else MixQuadsAs<true, false, false>(c, a, constant, count, scratch);
    }
}

// The input's lanes as one array of pixels: the source itself when it already is one, else gathered
// into `scratch`.
template <bool kQuads>
const Lanes* Gather(const TevPart& color, const TevPart& alpha, const PixelBatch& b, const Plan& plan, const bool* live, int count,
                    Lanes* scratch) {
    const Source c = Resolve(color, b, plan, live), a = Resolve(alpha, b, plan, live);
    const bool straight = color.lane[0] == 0 && color.lane[1] == 1 && color.lane[2] == 2 && alpha.lane[3] == 3;
    if (straight && c.base == a.base && c.stride == 4) return reinterpret_cast<const Lanes*>(c.base);
    if (c.stride == 0 && a.stride == 0) {
        if (c.base[color.lane[0]] == 0 && c.base[color.lane[1]] == 0 && c.base[color.lane[2]] == 0 && a.base[alpha.lane[3]] == 0) return gZeros;
        const int16_t l0 = c.base[color.lane[0]], l1 = c.base[color.lane[1]], l2 = c.base[color.lane[2]], l3 = a.base[alpha.lane[3]];
        const S8 pattern = {l0, l1, l2, l3, l0, l1, l2, l3};
        Fill<kQuads>(scratch, pattern, count);
        return scratch;
    }
    // Colour lanes straight or all the alpha, from pixels or a constant, and the alpha straight from
    // pixels or a constant: two pixels a step.
    const bool colorStraight = color.lane[0] == 0 && color.lane[1] == 1 && color.lane[2] == 2;
    const bool colorAlpha = color.lane[0] == 3 && color.lane[1] == 3 && color.lane[2] == 3;
    if ((c.stride == 0 || colorStraight || colorAlpha) && (a.stride == 0 || alpha.lane[3] == 3)) {
        const int16_t k0 = c.base[color.lane[0]], k1 = c.base[color.lane[1]], k2 = c.base[color.lane[2]], k3 = a.base[alpha.lane[3]];
        const S8 constant = {k0, k1, k2, k3, k0, k1, k2, k3};
        if constexpr (kQuads) {
            MixQuads(c.base, c.stride != 0, colorAlpha, a.base, a.stride != 0, constant, count, scratch);
            return scratch;
        }
        const S8 alphaLanes = {0, 0, 0, -1, 0, 0, 0, -1};
        for (int i = 0; i < count; i += 2) {
            S8 cv = constant, av = constant;
            if (c.stride != 0) cv = Load<S8>(c.base + 4 * i);
            if (colorAlpha && c.stride != 0) cv = __builtin_shufflevector(cv, cv, 3, 3, 3, 3, 7, 7, 7, 7);
            if (a.stride != 0) av = Load<S8>(a.base + 4 * i);
            Store(scratch[i], Select(alphaLanes, av, cv));
        }
        return scratch;
    }
    for (int i = 0; i < count; ++i) {
        const int16_t* cp = c.base + i * c.stride;
        scratch[i][0] = cp[color.lane[0]];
        scratch[i][1] = cp[color.lane[1]];
        scratch[i][2] = cp[color.lane[2]];
        scratch[i][3] = a.base[i * a.stride + alpha.lane[3]];
    }
    return scratch;
}

template <bool kQuads>
void MakeLive(PixelBatch& b, const Plan& plan, bool* live, int r, int count) {
    if (live[r]) return;
    const int16_t* c = plan.regConst[r];
    const S8 pattern = {c[0], c[1], c[2], c[3], c[0], c[1], c[2], c[3]};
    Fill<kQuads>(b.reg[r], pattern, count);
    live[r] = true;
}

// Whether lane k passes compare `mode` (bit 0: equal, else greater; bits 1-2: red, green and red,
// blue green and red, or the lane itself). The colour lanes of a and b are the ones compared, also
// for the alpha lane's wider compares.
bool ComparePasses(int mode, const int16_t* a, const int16_t* b, int k) {
    auto value = [mode, k](const int16_t* in) {
        switch (mode >> 1) {
        case 0: return in[0] & 255;
        case 1: return (in[1] & 255) << 8 | (in[0] & 255);
        case 2: return (in[2] & 255) << 16 | (in[1] & 255) << 8 | (in[0] & 255);
        default: return in[k] & 255;
        }
    };
    return (mode & 1) ? value(a) == value(b) : value(a) > value(b);
}

// A stage with a compare op in any lane, pixel by pixel: d + c where the compare passes; the lanes
// that add or subtract take the arithmetic of the vector steps.
void RunCompareStage(const Lanes* const* in, const StagePlan& sp, Lanes* outC, Lanes* outA, int count) {
    for (int i = 0; i < count; ++i) {
        const int16_t *a = in[0][i], *b = in[1][i], *c = in[2][i], *d = in[3][i];
        int16_t v[4];
        for (int k = 0; k < 4; ++k) {
            int sum;
            if (sp.compareOf[k] >= 0) {
                sum = d[k] + (ComparePasses(sp.compareOf[k], a, b, k) ? c[k] & 255 : 0);
            } else {
                const int weight = (c[k] & 255) + ((c[k] & 255) >> 7);
                const int lerp = ((a[k] & 255) * (256 - weight) + (b[k] & 255) * weight) >> 8;
                sum = (d[k] + sp.sign[k] * lerp + sp.bias[k]) * sp.mul[k];
                if (sp.halve[k]) sum >>= 1;
            }
            v[k] = static_cast<int16_t>(sum < sp.lo[k] ? sp.lo[k] : (sum > sp.hi[k] ? sp.hi[k] : sum));
        }
        for (int k = 0; k < 3; ++k) outC[i][k] = v[k];
        outA[i][3] = v[3];
    }
}

// The lerp's forms: c reads zero, so that it is a itself; a reads zero, so that it is b c alone; any;
// and b c alone with nothing added, scaled or clamped (the stage's product).
enum LerpForm { kLerpSum, kLerpScale, kLerpAny, kLerpProduct };

// out = clamp(((d + sign lerp + bias) mul) >> halve), two pixels a step.
template <LerpForm kForm>
void RunArithmetic(const Lanes* const* in, const StagePlan& sp, Lanes* outC, Lanes* outA, int count) {
    const S8 alphaLanes = {0, 0, 0, -1, 0, 0, 0, -1};
    const S8 sign = Load<S8>(sp.sign), bias = Load<S8>(sp.bias), mul = Load<S8>(sp.mul), halve = Load<S8>(sp.halve);
    const S8 lo = Load<S8>(sp.lo), hi = Load<S8>(sp.hi);
    const U8 byte = U8{} + 255, full = U8{} + 256;
    for (int i = 0; i < count; i += 2) {
        S8 lerp;
        if constexpr (kForm == kLerpSum) {
            lerp = Load<S8>(in[0][i]) & reinterpret_cast<S8>(byte);
        } else if constexpr (kForm == kLerpScale) {
            U8 c = Load<U8>(in[2][i]) & byte;
            c += c >> 7;
            lerp = reinterpret_cast<S8>(((Load<U8>(in[1][i]) & byte) * c) >> 8);
        } else {
            // The weighted sum stays within 16 bits unsigned: (256 - c) a + c b <= 256 * 255.
            const U8 a = Load<U8>(in[0][i]) & byte, bb = Load<U8>(in[1][i]) & byte;
            U8 c = Load<U8>(in[2][i]) & byte;
            c += c >> 7;
            lerp = reinterpret_cast<S8>((a * (full - c) + bb * c) >> 8);
        }
        const S8 d = Load<S8>(in[3][i]);
        S8 v = (d + sign * lerp + bias) * mul;
        v = Select(halve, v >> 1, v);
        v = Select(v < lo, lo, v);
        v = Select(v > hi, hi, v);
        if (outC == outA) {
            Store(outC[i], v);
        } else {
            Store(outC[i], Select(alphaLanes, Load<S8>(outC[i]), v));
            Store(outA[i], Select(alphaLanes, v, Load<S8>(outA[i])));
        }
    }
}


// RunArithmetic four pixels a step; kOneRegister when the colour and the alpha go to one register.
// kBytes when b and c lie within 0..255, so that keeping their low bytes would change nothing.
template <LerpForm kForm, bool kOneRegister, bool kBytes = false>
__attribute__((target("avx2"))) void RunArithmeticQuadsInto(const Lanes* const* in, const StagePlan& sp, Lanes* outC, Lanes* outA, int count) {
    const WS16 alphaLanes = {0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1};
    const WS16 sign = Twice(sp.sign), bias = Twice(sp.bias), mul = Twice(sp.mul), halve = Twice(sp.halve), lo = Twice(sp.lo), hi = Twice(sp.hi);
    const WS16 byte = WS16{} + 255, full = WS16{} + 256;
    for (int i = 0; i < count; i += 4) {
        WS16 lerp;
        if constexpr (kForm == kLerpSum) {
            lerp = LoadQuad(in[0] + i) & byte;
        } else if constexpr (kForm == kLerpScale || kForm == kLerpProduct) {
            WS16 c = LoadQuad(in[2] + i), bb = LoadQuad(in[1] + i);
            if constexpr (!kBytes) {
                c &= byte;
                bb &= byte;
            }
            c += c >> 7;
            // Products and sums of at most 256 * 255 in 16 bits, shifted as unsigned.
            lerp = reinterpret_cast<WS16>(reinterpret_cast<WU16>(bb * c) >> 8);
        } else {
            const WS16 a = LoadQuad(in[0] + i) & byte, bb = LoadQuad(in[1] + i) & byte;
            WS16 c = LoadQuad(in[2] + i) & byte;
            c += c >> 7;
            lerp = reinterpret_cast<WS16>(reinterpret_cast<WU16>(a * (full - c) + bb * c) >> 8);
        }
        WS16 v = lerp;
        if constexpr (kForm != kLerpProduct) {
            v = (LoadQuad(in[3] + i) + sign * lerp + bias) * mul;
            v = SelectQuad(halve, v >> 1, v);
            v = SelectQuad(v < lo, lo, v);
            v = SelectQuad(v > hi, hi, v);
        }
        if constexpr (kOneRegister) {
            StoreQuad(outC + i, v);
        } else {
            StoreQuad(outC + i, SelectQuad(alphaLanes, LoadQuad(outC + i), v));
            StoreQuad(outA + i, SelectQuad(alphaLanes, v, LoadQuad(outA + i)));
        }
    }
}

template <LerpForm kForm>
void RunArithmeticQuads(const Lanes* const* in, const StagePlan& sp, Lanes* outC, Lanes* outA, int count) {
    // The product into one register, its inputs bytes: textures and colour channels multiplied.
    if (kForm == kLerpProduct && outC == outA && sp.bytesBC) RunArithmeticQuadsInto<kForm, true, true>(in, sp, outC, outA, count);
    else if (outC == outA) RunArithmeticQuadsInto<kForm, true>(in, sp, outC, outA, count);
    else RunArithmeticQuadsInto<kForm, false>(in, sp, outC, outA, count);
}

template <bool kQuads>
void RunStage(PixelBatch& b, const Plan& plan, const StagePlan& sp, bool* live, int count) {
    const Lanes* in[4];
    // A sum reads neither b nor c, a scale not a.
    for (int j = 0; j < 4; ++j) {
        const bool unread = (sp.sum && (j == 1 || j == 2)) || (sp.scale && j == 0);
        in[j] = unread ? gZeros : Gather<kQuads>(sp.color[j], sp.alpha[j], b, plan, live, count, b.in[j]);
    }
    // A stage writing all four lanes to one register needs none of its earlier values.
    if (sp.colorReg == sp.alphaReg) live[sp.colorReg] = true;
    MakeLive<kQuads>(b, plan, live, sp.colorReg, count);
    MakeLive<kQuads>(b, plan, live, sp.alphaReg, count);
    const S8 alphaLanes = {0, 0, 0, -1, 0, 0, 0, -1};
    Lanes* outC = b.reg[sp.colorReg];
    Lanes* outA = b.reg[sp.alphaReg];
    if (sp.compare) {
        RunCompareStage(in, sp, outC, outA, count);
        return;
    }
    if constexpr (kQuads) {
        if (sp.product) RunArithmeticQuads<kLerpProduct>(in, sp, outC, outA, count);
        else if (sp.sum) RunArithmeticQuads<kLerpSum>(in, sp, outC, outA, count);
        else if (sp.scale) RunArithmeticQuads<kLerpScale>(in, sp, outC, outA, count);
        else RunArithmeticQuads<kLerpAny>(in, sp, outC, outA, count);
        return;
    }
    if (sp.product) {
        // (256 - c) 0 + c b over 256, with c's 255 counted as 256: at most 255.
        const U8 byte = U8{} + 255;
        for (int i = 0; i < count; i += 2) {
            U8 c = Load<U8>(in[2][i]) & byte;
            c += c >> 7;
            const S8 v = reinterpret_cast<S8>(((Load<U8>(in[1][i]) & byte) * c) >> 8);
            if (outC == outA) {
                Store(outC[i], v);
            } else {
                Store(outC[i], Select(alphaLanes, Load<S8>(outC[i]), v));
                Store(outA[i], Select(alphaLanes, v, Load<S8>(outA[i])));
            }
        }
        return;
    }
    if (sp.sum) RunArithmetic<kLerpSum>(in, sp, outC, outA, count);
    else if (sp.scale) RunArithmetic<kLerpScale>(in, sp, outC, outA, count);
    else RunArithmetic<kLerpAny>(in, sp, outC, outA, count);
}

template <bool kQuads>
Lanes* CombineTevOn(PixelBatch& b, const Plan& plan) {
    const int count = b.pixels;
    bool live[4] = {false, false, false, false};
    const StagePlan& last = plan.stage[plan.stages - 1];
    for (int t = 0; t + 1 < plan.stages; ++t) RunStage<kQuads>(b, plan, plan.stage[t], live, count);
    // A last stage that passes its d on into one register: d's pixels are the colour, where they are
    // the batch's own (a texture's, a channel's, or gathered into its scratch).
    if (last.passD && last.colorReg == last.alphaReg) {
        const Lanes* d = Gather<kQuads>(last.color[3], last.alpha[3], b, plan, live, count, b.in[3]);
        if (d != gZeros) return const_cast<Lanes*>(d);
    }
    RunStage<kQuads>(b, plan, last, live, count);
    Lanes* out = b.reg[last.colorReg];
    const S8 alphaLanes = {0, 0, 0, -1, 0, 0, 0, -1};
    const S8 zero = S8{}, top = S8{} + 255;
    // Already within 0..255 in one register: every lane's bounds are those.
    const U2 otherBounds = reinterpret_cast<U2>((Load<S8>(last.lo) != zero) | (Load<S8>(last.hi) != top));
    if (last.alphaReg == last.colorReg && (otherBounds[0] | otherBounds[1]) == 0) return out;
    for (int i = 0; i < count; i += 2) {
        S8 v = Load<S8>(out[i]);
        if (last.alphaReg != last.colorReg) v = Select(alphaLanes, Load<S8>(b.reg[last.alphaReg][i]), v);
        v = Select(v < zero, zero, v);
        Store(out[i], Select(v > top, top, v));
    }
    return out;
}

__attribute__((target("avx2"), flatten)) Lanes* CombineTevOnAvx2(PixelBatch& b, const Plan& plan) { return CombineTevOn<true>(b, plan); }

} // namespace

Lanes* CombineTev(PixelBatch& b, const Plan& plan) {
    return HostRunsAvx2() ? CombineTevOnAvx2(b, plan) : CombineTevOn<false>(b, plan);
}

} // namespace GXInternal
