#include "Platform/Console/GX/GXPixelWrite.h"

#include "Platform/Console/GX/GXSimd.h"
#include "Platform/Console/GX/GXState.h"

namespace GXInternal {
namespace {

alignas(16) Lanes gBlended[kEfbWidth], gFactorS[kEfbWidth], gFactorD[kEfbWidth];

template <typename Cmp>
void DepthTestEach(int n, const uint32_t* z, const uint32_t* zbuf, uint8_t* alive, Cmp cmp) {
    for (int i = 0; i < n; ++i) alive[i] = static_cast<uint8_t>(alive[i] & cmp(z[i], zbuf[i]));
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

void FillFactor(GXBlendFactor f, const Lanes* src, const uint8_t* dst, int n, Lanes* out) {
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

// The colour the blend mode makes of the row's colours and the frame buffer's.
const Lanes* Blend(int n, const Lanes* src, const uint8_t* dst) {
    const State& s = Pipe();
    switch (s.blendMode) {
    case GX_BM_NONE: return src;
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
                const int v = subtract ? d[k] - src[i][k] : (src[i][k] * gFactorS[i][k] + d[k] * gFactorD[i][k] + 127) / 255;
                gBlended[i][k] = static_cast<int16_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
            }
        }
        return gBlended;
    }
    case GX_BM_LOGIC:
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < 4; ++k) gBlended[i][k] = static_cast<int16_t>(LogicOp(s.logicOp, src[i][k], dst[4 * i + k]) & 255);
        return gBlended;
    }
    return src;
}

} // namespace

void DepthTestRow(int n, const uint32_t* z, const uint32_t* zbuf, uint8_t* alive) {
    switch (Pipe().zFunc) {
    case GX_NEVER: std::memset(alive, 0, static_cast<size_t>(n)); break;
    case GX_LESS: DepthTestEach(n, z, zbuf, alive, [](uint32_t a, uint32_t b) { return a < b; }); break;
    case GX_EQUAL: DepthTestEach(n, z, zbuf, alive, [](uint32_t a, uint32_t b) { return a == b; }); break;
    case GX_LEQUAL: DepthTestEach(n, z, zbuf, alive, [](uint32_t a, uint32_t b) { return a <= b; }); break;
    case GX_GREATER: DepthTestEach(n, z, zbuf, alive, [](uint32_t a, uint32_t b) { return a > b; }); break;
    case GX_NEQUAL: DepthTestEach(n, z, zbuf, alive, [](uint32_t a, uint32_t b) { return a != b; }); break;
    case GX_GEQUAL: DepthTestEach(n, z, zbuf, alive, [](uint32_t a, uint32_t b) { return a >= b; }); break;
    case GX_ALWAYS: break;
    }
}

void AlphaTestBatch(PixelBatch& b, const Lanes* color) {
    const State& s = Pipe();
    for (int i = 0; i < b.pixels; ++i) {
        const bool p0 = CompareAlpha(s.alphaComp[0], color[i][3], s.alphaRef[0]);
        const bool p1 = CompareAlpha(s.alphaComp[1], color[i][3], s.alphaRef[1]);
        bool pass = true;
        switch (s.alphaOp) {
        case GX_AOP_AND: pass = p0 && p1; break;
        case GX_AOP_OR: pass = p0 || p1; break;
        case GX_AOP_XOR: pass = p0 != p1; break;
        case GX_AOP_XNOR: pass = p0 == p1; break;
        }
        b.alive[i] = static_cast<uint8_t>(b.alive[i] & pass);
    }
}

void WriteRow(int n, const Lanes* src, const uint32_t* z, const uint8_t* alive, uint8_t* dst, uint32_t* zbuf) {
    const State& s = Pipe();
    const Lanes* color = Blend(n, src, dst);
    const bool hasAlpha = s.pixelFmt == GX_PF_RGBA6_Z24;
    const bool alpha = s.alphaUpdate && hasAlpha;
    // Bits kept of each lane by the frame buffer format; the dropped bits repeat the kept top bits:
    // kept + kept >> bits, which is kept + (kept * 2^(8 - bits)) >> 8 for the 5 to 8 bits kept.
    int bits[4] = {8, 8, 8, 8};
    if (s.pixelFmt == GX_PF_RGBA6_Z24) bits[0] = bits[1] = bits[2] = bits[3] = 6;
    if (s.pixelFmt == GX_PF_RGB565_Z16) {
        bits[0] = bits[2] = 5;
        bits[1] = 6;
    }
    S4 keep, repeat;
    for (int k = 0; k < 4; ++k) {
        keep[k] = static_cast<int16_t>(0xFF & ~((1 << (8 - bits[k])) - 1));
        repeat[k] = static_cast<int16_t>(1 << (8 - bits[k]));
    }
    // Which bytes of a pixel are written, and the alpha that replaces the pixel's.
    const uint8_t rgbByte = s.colorUpdate ? 0xFF : 0, alphaByte = alpha || !hasAlpha ? 0xFF : 0;
    const uint8_t writtenBytes[4] = {rgbByte, rgbByte, rgbByte, alphaByte};
    uint32_t written;
    std::memcpy(&written, writtenBytes, 4);
    const bool fixedAlpha = !hasAlpha || (alpha && s.dstAlphaEnable);
    const int16_t alphaValue = hasAlpha ? s.dstAlpha : 255;
    const bool zWrite = s.zEnable && s.zUpdate;
    const uint32_t zMask = s.pixelFmt == GX_PF_RGB565_Z16 ? 0xFFFF00u : 0xFFFFFFu;
    for (int i = 0; i < n; ++i) {
        if (!alive[i]) continue;
        S4 v = Load<S4>(color[i]);
        if (fixedAlpha) v[3] = alphaValue;
        const S4 kept = v & keep;
        const B4 bytes = __builtin_convertvector(kept + ((kept * repeat) >> 8), B4);
        uint32_t packed, old;
        std::memcpy(&packed, &bytes, 4);
        std::memcpy(&old, dst + 4 * i, 4);
        packed = (old & ~written) | (packed & written);
        std::memcpy(dst + 4 * i, &packed, 4);
        if (zWrite) zbuf[i] = z[i] & zMask;
    }
}

} // namespace GXInternal
