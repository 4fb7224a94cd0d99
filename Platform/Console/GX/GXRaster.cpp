#include "Platform/Console/GX/GXRaster.h"

#include "Platform/Console/GX/GXEfb.h"
#include "Platform/Console/GX/GXState.h"
#include "Platform/Console/GX/GXTextureCache.h"

#include <cmath>
#include <cstring>

namespace GXInternal {
namespace {

constexpr int kSpan = kEfbWidth;
constexpr float kGuardBand = 16.0f; // clip-space x and y are kept within 16 w
constexpr int kMaxPolygon = 3 + 6;

// ---- Per-draw plan ---------------------------------------------------------------------------------

// One TEV input: lane k of pixel i reads base[i * stride + lane[k]].
struct TevInput {
    const int16_t* base;
    int stride;
    uint8_t lane[4];
};

struct StagePlan {
    int texSlot;  // index into the sampled textures, -1 none
    int channel;  // 0, 1 or -1 (zero)
    int8_t rasSwap[4], texSwap[4];
    const TevStage* stage;
    int16_t konst[4]; // the stage's constant, per lane
};

struct TexPlan {
    const DecodedTexture* texture;
    int coord;     // texture coordinate index
    bool affineQ;  // q is 1 for every vertex: the texture coordinate divides by w only
    bool bilinear;
    GXTexWrapMode wrapS, wrapT;
};

struct Plan {
    int attrs;
    int stages;
    StagePlan stage[GX_MAX_TEVSTAGE];
    int textures;
    TexPlan tex[GX_MAX_TEVSTAGE];
    bool useColor[2];
    bool zEarly, zLate;
} gPlan;

// ---- Span work arrays ------------------------------------------------------------------------------
uint32_t gZ[kSpan];
uint8_t gAlive[kSpan];
float gW[kSpan];
alignas(16) int16_t gRas[2][kSpan][4];
alignas(16) int16_t gTex[GX_MAX_TEVSTAGE][kSpan][4];
alignas(16) int16_t gReg[4][kSpan][4];
int16_t gRegConst[4][4];
int16_t gConstOne[4] = {255, 255, 255, 255};
int16_t gConstHalf[4] = {128, 128, 128, 128};
int16_t gConstZero[4] = {0, 0, 0, 0};
int16_t gBlended[kSpan][4], gFactorS[kSpan][4], gFactorD[kSpan][4];

struct Planes {
    // value = start + dx * (px - x0) + dy * (py - y0), over attr/w, then 1/w, then depth.
    float x0, y0;
    float a0[kMaxAttrs + 2], dx[kMaxAttrs + 2], dy[kMaxAttrs + 2];
};

template <typename Cmp>
void DepthTestSpan(int n, const uint32_t* zbuf, Cmp cmp) {
    for (int i = 0; i < n; ++i) gAlive[i] = static_cast<uint8_t>(gAlive[i] & cmp(gZ[i], zbuf[i]));
}

void DepthTest(int n, const uint32_t* zbuf) {
    switch (Pipe().zFunc) {
    case GX_NEVER: std::memset(gAlive, 0, static_cast<size_t>(n)); break;
    case GX_LESS: DepthTestSpan(n, zbuf, [](uint32_t a, uint32_t b) { return a < b; }); break;
    case GX_EQUAL: DepthTestSpan(n, zbuf, [](uint32_t a, uint32_t b) { return a == b; }); break;
    case GX_LEQUAL: DepthTestSpan(n, zbuf, [](uint32_t a, uint32_t b) { return a <= b; }); break;
    case GX_GREATER: DepthTestSpan(n, zbuf, [](uint32_t a, uint32_t b) { return a > b; }); break;
    case GX_NEQUAL: DepthTestSpan(n, zbuf, [](uint32_t a, uint32_t b) { return a != b; }); break;
    case GX_GEQUAL: DepthTestSpan(n, zbuf, [](uint32_t a, uint32_t b) { return a >= b; }); break;
    case GX_ALWAYS: break;
    }
}

bool CompareAlpha(GXCompare c, int a, int ref) {
    switch (c) {
    case GX_NEVER: return false;
    case GX_LESS: return a < ref;
    case GX_EQUAL: return a == ref;
    case GX_LEQUAL: return a <= ref;
    case GX_GREATER: return a > ref;
    case GX_NEQUAL: return a != ref;
    case GX_GEQUAL: return a >= ref;
    case GX_ALWAYS: return true;
    }
    return true;
}

int Wrap(int v, int size, GXTexWrapMode mode) {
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

// Samples one texture over the span into out.
void SampleSpan(const TexPlan& tp, const Planes& pl, int x, int y, int n, int16_t (*out)[4]) {
    const DecodedTexture* t = tp.texture;
    if (!t) {
        for (int i = 0; i < n; ++i) out[i][0] = out[i][1] = out[i][2] = out[i][3] = 255;
        return;
    }
    const int base = kColorAttrs + 3 * tp.coord;
    const float px = static_cast<float>(x) + 0.5f - pl.x0, py = static_cast<float>(y) + 0.5f - pl.y0;
    const float s0 = pl.a0[base] + pl.dx[base] * px + pl.dy[base] * py;
    const float t0 = pl.a0[base + 1] + pl.dx[base + 1] * px + pl.dy[base + 1] * py;
    const float q0 = pl.a0[base + 2] + pl.dx[base + 2] * px + pl.dy[base + 2] * py;
    const float ds = pl.dx[base], dt = pl.dx[base + 1], dq = pl.dx[base + 2];
    const int w = static_cast<int>(t->width), h = static_cast<int>(t->height);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    const uint8_t* texels = t->texels;
    const bool simpleWrap = tp.wrapS == GX_REPEAT && tp.wrapT == GX_REPEAT && (w & (w - 1)) == 0 && (h & (h - 1)) == 0;
    for (int i = 0; i < n; ++i) {
        if (!gAlive[i]) continue;
        const float fi = static_cast<float>(i);
        const float rq = tp.affineQ ? gW[i] : 1.0f / (q0 + dq * fi);
        float u = (s0 + ds * fi) * rq * fw, v = (t0 + dt * fi) * rq * fh;
        if (!(u > -1e6f && u < 1e6f)) u = 0.0f;
        if (!(v > -1e6f && v < 1e6f)) v = 0.0f;
        if (!tp.bilinear) {
            int tx = static_cast<int>(std::floor(u)), ty = static_cast<int>(std::floor(v));
            if (simpleWrap) {
                tx &= w - 1;
                ty &= h - 1;
            } else {
                tx = Wrap(tx, w, tp.wrapS);
                ty = Wrap(ty, h, tp.wrapT);
            }
            const uint8_t* c = texels + 4 * (ty * w + tx);
            out[i][0] = c[0];
            out[i][1] = c[1];
            out[i][2] = c[2];
            out[i][3] = c[3];
            continue;
        }
        u -= 0.5f;
        v -= 0.5f;
        const float fu = std::floor(u), fv = std::floor(v);
        const int fx = static_cast<int>((u - fu) * 256.0f), fy = static_cast<int>((v - fv) * 256.0f);
        int x0 = static_cast<int>(fu), y0 = static_cast<int>(fv);
        int x1 = x0 + 1, y1 = y0 + 1;
        if (simpleWrap) {
            x0 &= w - 1;
            x1 &= w - 1;
            y0 &= h - 1;
            y1 &= h - 1;
        } else {
            x0 = Wrap(x0, w, tp.wrapS);
            x1 = Wrap(x1, w, tp.wrapS);
            y0 = Wrap(y0, h, tp.wrapT);
            y1 = Wrap(y1, h, tp.wrapT);
        }
        const uint8_t* c00 = texels + 4 * (y0 * w + x0);
        const uint8_t* c10 = texels + 4 * (y0 * w + x1);
        const uint8_t* c01 = texels + 4 * (y1 * w + x0);
        const uint8_t* c11 = texels + 4 * (y1 * w + x1);
        for (int k = 0; k < 4; ++k) {
            const int top = c00[k] * (256 - fx) + c10[k] * fx;
            const int bottom = c01[k] * (256 - fx) + c11[k] * fx;
            out[i][k] = static_cast<int16_t>((top * (256 - fy) + bottom * fy + 32768) >> 16);
        }
    }
}

int16_t KonstLane(uint8_t sel, int lane) {
    const State& s = Pipe();
    if (sel <= GX_TEV_KCSEL_1_8) return static_cast<int16_t>(((8 - sel) * 255 + 4) / 8);
    const uint8_t* c;
    if (sel <= GX_TEV_KCSEL_K3) {
        c = &s.kColors[sel - GX_TEV_KCSEL_K0].r;
        return c[lane];
    }
    const int group = (sel - GX_TEV_KCSEL_K0_R) / 4; // 0 r, 1 g, 2 b, 3 a
    c = &s.kColors[(sel - GX_TEV_KCSEL_K0_R) % 4].r;
    return c[group];
}

// Whether a register's lanes hold per-pixel values yet in this span.
bool gRegLive[4];

// Per-pixel lanes of `base` through a swap table; the alpha form reads the swapped alpha in every lane.
TevInput Swapped(const int16_t* base, const int8_t* swap, bool alpha) {
    TevInput in{base, 4, {static_cast<uint8_t>(swap[0]), static_cast<uint8_t>(swap[1]), static_cast<uint8_t>(swap[2]), static_cast<uint8_t>(swap[3])}};
    if (alpha) in.lane[0] = in.lane[1] = in.lane[2] = in.lane[3];
    return in;
}

TevInput ColorInput(uint8_t arg, const StagePlan& sp, int stageIndex) {
    auto reg = [&](int r, bool alpha) {
        TevInput in = gRegLive[r] ? TevInput{&gReg[r][0][0], 4, {0, 1, 2, 3}} : TevInput{gRegConst[r], 0, {0, 1, 2, 3}};
        if (alpha) in.lane[0] = in.lane[1] = in.lane[2] = 3;
        return in;
    };
    switch (arg) {
    case GX_CC_CPREV: return reg(0, false);
    case GX_CC_APREV: return reg(0, true);
    case GX_CC_C0: return reg(1, false);
    case GX_CC_A0: return reg(1, true);
    case GX_CC_C1: return reg(2, false);
    case GX_CC_A1: return reg(2, true);
    case GX_CC_C2: return reg(3, false);
    case GX_CC_A2: return reg(3, true);
    case GX_CC_TEXC:
    case GX_CC_TEXA:
        if (sp.texSlot < 0) return {gConstOne, 0, {0, 1, 2, 3}};
        return Swapped(&gTex[stageIndex][0][0], sp.texSwap, arg == GX_CC_TEXA);
    case GX_CC_RASC:
    case GX_CC_RASA:
        if (sp.channel < 0) return {gConstZero, 0, {0, 1, 2, 3}};
        return Swapped(&gRas[sp.channel][0][0], sp.rasSwap, arg == GX_CC_RASA);
    case GX_CC_ONE: return {gConstOne, 0, {0, 1, 2, 3}};
    case GX_CC_HALF: return {gConstHalf, 0, {0, 1, 2, 3}};
    case GX_CC_KONST: return {sp.konst, 0, {0, 1, 2, 3}};
    default: return {gConstZero, 0, {0, 1, 2, 3}};
    }
}

TevInput AlphaInput(uint8_t arg, const StagePlan& sp, int stageIndex) {
    static constexpr uint8_t kColorOfAlpha[8] = {GX_CC_APREV, GX_CC_A0, GX_CC_A1, GX_CC_A2, GX_CC_TEXA, GX_CC_RASA, GX_CC_KONST, GX_CC_ZERO};
    return ColorInput(kColorOfAlpha[arg & 7], sp, stageIndex);
}

void MakeLive(int r, int n) {
    if (gRegLive[r]) return;
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 4; ++k) gReg[r][i][k] = gRegConst[r][k];
    gRegLive[r] = true;
}

void RunStage(int index, int n) {
    const StagePlan& sp = gPlan.stage[index];
    const TevStage& st = *sp.stage;
    TevInput in[4][4]; // [input a..d][lane]
    for (int j = 0; j < 4; ++j) {
        const TevInput c = ColorInput(st.colorIn[j], sp, index);
        const TevInput a = AlphaInput(st.alphaIn[j], sp, index);
        for (int k = 0; k < 3; ++k) in[j][k] = c;
        in[j][3] = a;
    }
    int sign[4], bias[4], mul[4], shr[4], lo[4], hi[4];
    for (int k = 0; k < 4; ++k) {
        const bool alpha = k == 3;
        const uint8_t op = alpha ? st.alphaOp : st.colorOp;
        const uint8_t b = alpha ? st.alphaBias : st.colorBias;
        const uint8_t sc = alpha ? st.alphaScale : st.colorScale;
        const bool clamp = alpha ? st.alphaClamp : st.colorClamp;
        sign[k] = op == GX_TEV_SUB ? -1 : 1;
        bias[k] = b == GX_TB_ADDHALF ? 128 : (b == GX_TB_SUBHALF ? -128 : 0);
        mul[k] = sc == GX_CS_SCALE_2 ? 2 : (sc == GX_CS_SCALE_4 ? 4 : 1);
        shr[k] = sc == GX_CS_DIVIDE_2 ? 1 : 0;
        lo[k] = clamp ? 0 : -1024;
        hi[k] = clamp ? 255 : 1023;
    }
    MakeLive(st.colorReg, n);
    MakeLive(st.alphaReg, n);
    int16_t* outC = &gReg[st.colorReg][0][0];
    int16_t* outA = &gReg[st.alphaReg][0][0];
    for (int i = 0; i < n; ++i) {
        if (!gAlive[i]) continue;
        int result[4];
        for (int k = 0; k < 4; ++k) {
            const int a = in[0][k].base[i * in[0][k].stride + in[0][k].lane[k]] & 255;
            const int b = in[1][k].base[i * in[1][k].stride + in[1][k].lane[k]] & 255;
            int c = in[2][k].base[i * in[2][k].stride + in[2][k].lane[k]] & 255;
            const int d = in[3][k].base[i * in[3][k].stride + in[3][k].lane[k]];
            c += c >> 7;
            const int lerp = (a * (256 - c) + b * c) >> 8;
            int v = ((d + sign[k] * lerp + bias[k]) * mul[k]) >> shr[k];
            v = v < lo[k] ? lo[k] : (v > hi[k] ? hi[k] : v);
            result[k] = v;
        }
        outC[4 * i] = static_cast<int16_t>(result[0]);
        outC[4 * i + 1] = static_cast<int16_t>(result[1]);
        outC[4 * i + 2] = static_cast<int16_t>(result[2]);
        outA[4 * i + 3] = static_cast<int16_t>(result[3]);
    }
}

void FillFactor(GXBlendFactor f, const int16_t (*src)[4], const uint8_t* dst, int n, int16_t (*out)[4]) {
    for (int i = 0; i < n; ++i) {
        const uint8_t* d = dst + 4 * i;
        int16_t* o = out[i];
        switch (f) {
        case GX_BL_ZERO: o[0] = o[1] = o[2] = o[3] = 0; break;
        case GX_BL_ONE: o[0] = o[1] = o[2] = o[3] = 255; break;
        case GX_BL_SRCCLR: std::memcpy(o, src[i], sizeof(int16_t) * 4); break;
        case GX_BL_INVSRCCLR:
            for (int k = 0; k < 4; ++k) o[k] = static_cast<int16_t>(255 - src[i][k]);
            break;
        case GX_BL_SRCALPHA: o[0] = o[1] = o[2] = o[3] = src[i][3]; break;
        case GX_BL_INVSRCALPHA: o[0] = o[1] = o[2] = o[3] = static_cast<int16_t>(255 - src[i][3]); break;
        case GX_BL_DSTALPHA: o[0] = o[1] = o[2] = o[3] = d[3]; break;
        case GX_BL_INVDSTALPHA: o[0] = o[1] = o[2] = o[3] = static_cast<int16_t>(255 - d[3]); break;
        case GX_BL_DSTCLR:
            for (int k = 0; k < 4; ++k) o[k] = d[k];
            break;
        case GX_BL_INVDSTCLR:
            for (int k = 0; k < 4; ++k) o[k] = static_cast<int16_t>(255 - d[k]);
            break;
        }
    }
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

// Blends the span's colour (in src) with the frame buffer and writes it.
void WriteSpan(int n, const int16_t (*src)[4], uint8_t* dst, uint32_t* zbuf) {
    const State& s = Pipe();
    // The colour to write: the span's own unless blending makes another.
    const int16_t(*color)[4] = src;
    switch (s.blendMode) {
    case GX_BM_NONE: break;
    case GX_BM_BLEND:
    case GX_BM_SUBTRACT: {
        const bool subtract = s.blendMode == GX_BM_SUBTRACT;
        if (!subtract) {
            FillFactor(s.blendSrc, src, dst, n, gFactorS);
            FillFactor(s.blendDst, src, dst, n, gFactorD);
        }
        for (int i = 0; i < n; ++i) {
            const uint8_t* d = dst + 4 * i;
            for (int k = 0; k < 4; ++k) {
                int v = subtract ? d[k] - src[i][k] : (src[i][k] * gFactorS[i][k] + d[k] * gFactorD[i][k] + 127) / 255;
                gBlended[i][k] = static_cast<int16_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
            }
        }
        color = gBlended;
        break;
    }
    case GX_BM_LOGIC:
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < 4; ++k) gBlended[i][k] = static_cast<int16_t>(LogicOp(s.logicOp, src[i][k], dst[4 * i + k]) & 255);
        color = gBlended;
        break;
    }
    const bool rgb = s.colorUpdate;
    const bool hasAlpha = s.pixelFmt == GX_PF_RGBA6_Z24;
    const bool alpha = s.alphaUpdate && hasAlpha;
    // Bits kept of each lane by the frame buffer format; the dropped bits repeat the kept top bits.
    int bits[4] = {8, 8, 8, 8};
    if (s.pixelFmt == GX_PF_RGBA6_Z24) bits[0] = bits[1] = bits[2] = bits[3] = 6;
    if (s.pixelFmt == GX_PF_RGB565_Z16) {
        bits[0] = bits[2] = 5;
        bits[1] = 6;
    }
    auto quantise = [&](int v, int k) {
        const int kept = (v >> (8 - bits[k])) << (8 - bits[k]);
        return static_cast<uint8_t>(kept | kept >> bits[k]);
    };
    const bool zWrite = s.zEnable && s.zUpdate;
    const uint32_t zMask = s.pixelFmt == GX_PF_RGB565_Z16 ? 0xFFFF00u : 0xFFFFFFu;
    for (int i = 0; i < n; ++i) {
        if (!gAlive[i]) continue;
        uint8_t* d = dst + 4 * i;
        if (rgb)
            for (int k = 0; k < 3; ++k) d[k] = quantise(color[i][k], k);
        if (alpha) d[3] = quantise(s.dstAlphaEnable ? s.dstAlpha : color[i][3], 3);
        else if (!hasAlpha) d[3] = 255;
        if (zWrite) zbuf[i] = gZ[i] & zMask;
    }
}

void ShadeSpan(const Planes& pl, int y, int xl, int xr) {
    const State& s = Pipe();
    const int n = xr - xl + 1;
    const float px = static_cast<float>(xl) + 0.5f - pl.x0, py = static_cast<float>(y) + 0.5f - pl.y0;
    const int zi = gPlan.attrs + 1, wi = gPlan.attrs;
    const float z0 = pl.a0[zi] + pl.dx[zi] * px + pl.dy[zi] * py, dz = pl.dx[zi];
    for (int i = 0; i < n; ++i) {
        // Written so that a value that is not a number (vertex data is outside data) becomes 0.
        float z = z0 + dz * static_cast<float>(i);
        z = !(z > 0.0f) ? 0.0f : (z > 16777215.0f ? 16777215.0f : z);
        gZ[i] = static_cast<uint32_t>(z);
    }
    std::memset(gAlive, 1, static_cast<size_t>(n));
    uint8_t* dst = EfbColor() + 4 * (y * kEfbWidth + xl);
    uint32_t* zbuf = EfbDepth() + y * kEfbWidth + xl;
    if (gPlan.zEarly) {
        DepthTest(n, zbuf);
        if (std::memchr(gAlive, 1, static_cast<size_t>(n)) == nullptr) return;
    }
    const float w0 = pl.a0[wi] + pl.dx[wi] * px + pl.dy[wi] * py, dw = pl.dx[wi];
    for (int i = 0; i < n; ++i) gW[i] = 1.0f / (w0 + dw * static_cast<float>(i));
    for (int c = 0; c < 2; ++c) {
        if (!gPlan.useColor[c]) continue;
        float start[4], step[4];
        for (int k = 0; k < 4; ++k) {
            start[k] = pl.a0[4 * c + k] + pl.dx[4 * c + k] * px + pl.dy[4 * c + k] * py;
            step[k] = pl.dx[4 * c + k];
        }
        for (int i = 0; i < n; ++i) {
            const float fi = static_cast<float>(i);
            for (int k = 0; k < 4; ++k) {
                const float v = (start[k] + step[k] * fi) * gW[i];
                gRas[c][i][k] = static_cast<int16_t>(!(v > 0.0f) ? 0 : (v > 255.0f ? 255 : static_cast<int>(v + 0.5f)));
            }
        }
    }
    for (int t = 0; t < gPlan.stages; ++t) {
        const StagePlan& sp = gPlan.stage[t];
        if (sp.texSlot >= 0) SampleSpan(gPlan.tex[sp.texSlot], pl, xl, y, n, gTex[t]);
    }
    for (int r = 0; r < 4; ++r) {
        gRegLive[r] = false;
        for (int k = 0; k < 4; ++k) gRegConst[r][k] = (&s.tevRegs[r].r)[k];
    }
    for (int t = 0; t < gPlan.stages; ++t) RunStage(t, n);
    const TevStage& last = *gPlan.stage[gPlan.stages - 1].stage;
    int16_t(*out)[4] = gReg[last.colorReg];
    if (last.alphaReg != last.colorReg)
        for (int i = 0; i < n; ++i) out[i][3] = gReg[last.alphaReg][i][3];
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 4; ++k) out[i][k] = static_cast<int16_t>(out[i][k] < 0 ? 0 : (out[i][k] > 255 ? 255 : out[i][k]));
    if (s.alphaComp[0] != GX_ALWAYS || s.alphaComp[1] != GX_ALWAYS || s.alphaOp != GX_AOP_OR) {
        for (int i = 0; i < n; ++i) {
            const bool p0 = CompareAlpha(s.alphaComp[0], out[i][3], s.alphaRef[0]);
            const bool p1 = CompareAlpha(s.alphaComp[1], out[i][3], s.alphaRef[1]);
            bool pass = true;
            switch (s.alphaOp) {
            case GX_AOP_AND: pass = p0 && p1; break;
            case GX_AOP_OR: pass = p0 || p1; break;
            case GX_AOP_XOR: pass = p0 != p1; break;
            case GX_AOP_XNOR: pass = p0 == p1; break;
            }
            gAlive[i] = static_cast<uint8_t>(gAlive[i] & pass);
        }
    }
    if (gPlan.zLate) DepthTest(n, zbuf);
    WriteSpan(n, out, dst, zbuf);
}

int64_t FloorDiv(int64_t n, int64_t d) { // d > 0
    return n >= 0 ? n / d : -((-n + d - 1) / d);
}
int64_t CeilDiv(int64_t n, int64_t d) { // d > 0
    return n >= 0 ? (n + d - 1) / d : -((-n) / d);
}

struct ScreenVertex {
    int64_t x, y; // 28.4 fixed point
    float fx, fy;
    float attr[kMaxAttrs + 2];
};

void RasteriseTriangle(const ScreenVertex* v0, const ScreenVertex* v1, const ScreenVertex* v2) {
    const int64_t area = (v1->x - v0->x) * (v2->y - v0->y) - (v2->x - v0->x) * (v1->y - v0->y);
    if (area == 0) return;
    if (area < 0) {
        const ScreenVertex* t = v1;
        v1 = v2;
        v2 = t;
    }
    const ScreenVertex* v[3] = {v0, v1, v2};
    // Attribute planes.
    Planes pl;
    pl.x0 = v0->fx;
    pl.y0 = v0->fy;
    const float e1x = v1->fx - v0->fx, e1y = v1->fy - v0->fy, e2x = v2->fx - v0->fx, e2y = v2->fy - v0->fy;
    const float det = e1x * e2y - e2x * e1y;
    if (det == 0.0f) return;
    const float inv = 1.0f / det;
    const int count = gPlan.attrs + 2;
    for (int k = 0; k < count; ++k) {
        const float d1 = v1->attr[k] - v0->attr[k], d2 = v2->attr[k] - v0->attr[k];
        pl.a0[k] = v0->attr[k];
        pl.dx[k] = (d1 * e2y - d2 * e1y) * inv;
        pl.dy[k] = (d2 * e1x - d1 * e2x) * inv;
    }
    // Edge functions E(p) = A (px - ax) + B (py - ay), inside where E >= 0 (or > 0 off the owned edges).
    int64_t A[3], B[3], ax[3], ay[3], bias[3];
    for (int e = 0; e < 3; ++e) {
        const ScreenVertex* a = v[e];
        const ScreenVertex* b = v[(e + 1) % 3];
        A[e] = -(b->y - a->y);
        B[e] = b->x - a->x;
        ax[e] = a->x;
        ay[e] = a->y;
        bias[e] = (A[e] > 0 || (A[e] == 0 && B[e] > 0)) ? 0 : 1;
    }
    const State& s = Pipe();
    int minX = s.scissor[0], minY = s.scissor[1];
    int maxX = s.scissor[0] + s.scissor[2] - 1, maxY = s.scissor[1] + s.scissor[3] - 1;
    if (minX < 0) minX = 0;
    if (minY < 0) minY = 0;
    if (maxX > kEfbWidth - 1) maxX = kEfbWidth - 1;
    if (maxY > kEfbHeight - 1) maxY = kEfbHeight - 1;
    int64_t lowY = v0->y, highY = v0->y;
    for (const ScreenVertex* p : v) {
        lowY = p->y < lowY ? p->y : lowY;
        highY = p->y > highY ? p->y : highY;
    }
    const int64_t rowFirst = FloorDiv(lowY - 8, 16) , rowLast = FloorDiv(highY - 8, 16) + 1;
    const int y0 = static_cast<int>(rowFirst < minY ? minY : rowFirst);
    const int y1 = static_cast<int>(rowLast > maxY ? maxY : rowLast);
    for (int y = y0; y <= y1; ++y) {
        const int64_t py = 16 * int64_t{y} + 8;
        int64_t xl = minX, xr = maxX;
        for (int e = 0; e < 3; ++e) {
            // A (16 x + 8 - ax) + B (py - ay) >= bias  <=>  16 A x >= bias - B (py - ay) - A (8 - ax)
            const int64_t need = bias[e] - B[e] * (py - ay[e]) - A[e] * (8 - ax[e]);
            const int64_t d = 16 * A[e];
            if (d > 0) {
                const int64_t lo = CeilDiv(need, d);
                xl = lo > xl ? lo : xl;
            } else if (d < 0) {
                const int64_t hi = FloorDiv(-need, -d);
                xr = hi < xr ? hi : xr;
            } else if (need > 0) {
                xr = xl - 1;
            }
        }
        if (xl <= xr) ShadeSpan(pl, y, static_cast<int>(xl), static_cast<int>(xr));
    }
}

float Dot4(const float* p, const float* v) { return p[0] * v[0] + p[1] * v[1] + p[2] * v[2] + p[3] * v[3]; }

// False when the position is not a number or lies beyond any screen (positions come from outside
// data, and clipping values near the float range can overflow).
bool ProjectToScreen(const ClipVertex& c, ScreenVertex& s) {
    const State& st = Pipe();
    const Viewport& vp = st.viewport;
    const float invW = 1.0f / c.clip[3];
    const float sx = vp.x + vp.w * 0.5f * (1.0f + c.clip[0] * invW);
    const float sy = vp.y + vp.jitterY + vp.h * 0.5f * (1.0f - c.clip[1] * invW);
    constexpr float kBeyondAnyScreen = 1.0e7f;
    if (!(std::fabs(sx) < kBeyondAnyScreen && std::fabs(sy) < kBeyondAnyScreen)) return false;
    s.x = static_cast<int64_t>(std::lround(sx * 16.0f));
    s.y = static_cast<int64_t>(std::lround(sy * 16.0f));
    s.fx = static_cast<float>(s.x) / 16.0f;
    s.fy = static_cast<float>(s.y) / 16.0f;
    for (int k = 0; k < gPlan.attrs; ++k) s.attr[k] = c.attr[k] * invW;
    s.attr[gPlan.attrs] = invW;
    float depth = vp.nearZ + (c.clip[2] * invW + 1.0f) * (vp.farZ - vp.nearZ);
    depth = depth * st.zScale + st.zOffset;
    s.attr[gPlan.attrs + 1] = depth * 16777215.0f;
    return true;
}

} // namespace

void BeginDraw() {
    const State& s = Pipe();
    Plan& p = gPlan;
    p.attrs = AttrsInUse();
    p.stages = s.numTevStages;
    p.textures = 0;
    p.useColor[0] = p.useColor[1] = false;
    for (int t = 0; t < p.stages; ++t) {
        const TevStage& st = s.tev[t];
        StagePlan& sp = p.stage[t];
        sp.stage = &st;
        sp.channel = -1;
        if (st.channel == GX_COLOR0 || st.channel == GX_ALPHA0 || st.channel == GX_COLOR0A0) sp.channel = 0;
        if (st.channel == GX_COLOR1 || st.channel == GX_ALPHA1 || st.channel == GX_COLOR1A1) sp.channel = 1;
        if (sp.channel >= s.numChans) sp.channel = -1;
        if (sp.channel >= 0) p.useColor[sp.channel] = true;
        for (int k = 0; k < 4; ++k) {
            sp.rasSwap[k] = static_cast<int8_t>(s.swapTable[st.rasSwap & 3][k] & 3);
            sp.texSwap[k] = static_cast<int8_t>(s.swapTable[st.texSwap & 3][k] & 3);
            sp.konst[k] = KonstLane(k == 3 ? st.kAlphaSel : st.kColorSel, k);
        }
        sp.texSlot = -1;
        if (st.texMap < GX_MAX_TEXMAP && st.texCoord < s.numTexGens) {
            TexPlan& tp = p.tex[p.textures];
            tp.texture = DecodedMap(st.texMap);
            tp.coord = st.texCoord;
            const TexGen& g = s.texGens[st.texCoord];
            const float* row2 = s.postMem[g.postMtx - GX_PTTEXMTX0 + 2];
            tp.affineQ = g.type == GX_TG_MTX2x4 && !g.normalize && row2[0] == 0.0f && row2[1] == 0.0f && row2[2] == 1.0f && row2[3] == 0.0f;
            const GXTexObj& obj = s.texMaps[st.texMap];
            tp.bilinear = obj.magFilter != GX_NEAR;
            tp.wrapS = obj.wrapS < GX_MAX_TEXWRAPMODE ? obj.wrapS : GX_CLAMP;
            tp.wrapT = obj.wrapT < GX_MAX_TEXWRAPMODE ? obj.wrapT : GX_CLAMP;
            sp.texSlot = p.textures++;
        }
    }
    p.zEarly = s.zEnable && s.zCompBeforeTex;
    p.zLate = s.zEnable && !s.zCompBeforeTex;
}

void DrawTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, bool noCull) {
    const State& s = Pipe();
    if (s.cullMode == GX_CULL_ALL && !noCull) return;
    // Clip planes as (x, y, z, w) weights; inside where the dot product is >= 0.
    static const float kPlanes[6][4] = {
        {0, 0, 1, 1},  {0, 0, -1, 0}, {-1, 0, 0, kGuardBand}, {1, 0, 0, kGuardBand},
        {0, -1, 0, kGuardBand}, {0, 1, 0, kGuardBand},
    };
    ClipVertex buffers[2][kMaxPolygon];
    const ClipVertex* in[kMaxPolygon] = {&a, &b, &c};
    int count = 3;
    int which = 0;
    const int attrs = gPlan.attrs;
    for (const float* plane : kPlanes) {
        bool allIn = true;
        float d[kMaxPolygon];
        for (int i = 0; i < count; ++i) {
            d[i] = Dot4(plane, in[i]->clip);
            allIn = allIn && d[i] >= 0.0f;
        }
        if (allIn) continue;
        ClipVertex* out = buffers[which];
        which ^= 1;
        int outCount = 0;
        for (int i = 0; i < count; ++i) {
            const int j = (i + 1) % count;
            // A convex polygon gains at most one corner a plane; rounding on degenerate input can
            // make more, and such a polygon is dropped rather than written past the buffer.
            const int adds = (d[i] >= 0.0f) + ((d[i] >= 0.0f) != (d[j] >= 0.0f));
            if (outCount + adds > kMaxPolygon) return;
            if (d[i] >= 0.0f) out[outCount++] = *in[i];
            if ((d[i] >= 0.0f) != (d[j] >= 0.0f)) {
                // In double: differences of floats near the float range would overflow.
                const double t = double{d[i]} / (double{d[i]} - double{d[j]});
                auto lerp = [t](float a, float b) { return static_cast<float>(a + t * (double{b} - double{a})); };
                ClipVertex& v = out[outCount++];
                for (int k = 0; k < 4; ++k) v.clip[k] = lerp(in[i]->clip[k], in[j]->clip[k]);
                for (int k = 0; k < attrs; ++k) v.attr[k] = lerp(in[i]->attr[k], in[j]->attr[k]);
            }
        }
        count = outCount;
        if (count < 3) return;
        for (int i = 0; i < count; ++i) in[i] = &out[i];
    }
    ScreenVertex sv[kMaxPolygon];
    for (int i = 0; i < count; ++i) {
        if (!(in[i]->clip[3] > 0.0f)) return;
        if (!ProjectToScreen(*in[i], sv[i])) return;
    }
    // Winding on the screen (y down): positive is clockwise, the front face.
    int64_t twiceArea = 0;
    for (int i = 0; i < count; ++i) {
        const int j = (i + 1) % count;
        twiceArea += sv[i].x * sv[j].y - sv[j].x * sv[i].y;
    }
    if (!noCull) {
        if (s.cullMode == GX_CULL_BACK && twiceArea < 0) return;
        if (s.cullMode == GX_CULL_FRONT && twiceArea > 0) return;
    }
    for (int i = 1; i + 1 < count; ++i) RasteriseTriangle(&sv[0], &sv[i], &sv[i + 1]);
}

void DrawLine(const ClipVertex& a, const ClipVertex& b) {
    const State& s = Pipe();
    const Viewport& vp = s.viewport;
    if (!(a.clip[3] > 0.0f) || !(b.clip[3] > 0.0f)) return;
    // Screen direction, and the half width across it in pixels.
    const float ax = a.clip[0] / a.clip[3] * vp.w * 0.5f, ay = -a.clip[1] / a.clip[3] * vp.h * 0.5f;
    const float bx = b.clip[0] / b.clip[3] * vp.w * 0.5f, by = -b.clip[1] / b.clip[3] * vp.h * 0.5f;
    float dx = bx - ax, dy = by - ay;
    const float len = std::sqrt(dx * dx + dy * dy);
    if (len == 0.0f) return;
    const float half = static_cast<float>(s.lineWidth) / 12.0f;
    const float nx = -dy / len * half, ny = dx / len * half;
    auto offset = [&](const ClipVertex& v, float sign) {
        ClipVertex o = v;
        o.clip[0] += sign * nx * 2.0f / vp.w * v.clip[3];
        o.clip[1] -= sign * ny * 2.0f / vp.h * v.clip[3];
        return o;
    };
    const ClipVertex a0 = offset(a, 1.0f), a1 = offset(a, -1.0f), b0 = offset(b, 1.0f), b1 = offset(b, -1.0f);
    DrawTriangle(a0, b0, b1, true);
    DrawTriangle(a0, b1, a1, true);
}

void DrawPoint(const ClipVertex& a) {
    const State& s = Pipe();
    const Viewport& vp = s.viewport;
    const float half = static_cast<float>(s.pointSize) / 12.0f;
    auto corner = [&](float sx, float sy) {
        ClipVertex o = a;
        o.clip[0] += sx * half * 2.0f / vp.w * a.clip[3];
        o.clip[1] -= sy * half * 2.0f / vp.h * a.clip[3];
        return o;
    };
    const ClipVertex c00 = corner(-1, -1), c10 = corner(1, -1), c11 = corner(1, 1), c01 = corner(-1, 1);
    DrawTriangle(c00, c10, c11, true);
    DrawTriangle(c00, c11, c01, true);
}

} // namespace GXInternal
