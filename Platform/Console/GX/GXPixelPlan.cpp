#include "Platform/Console/GX/GXPixelPlan.h"
#include "Platform/Console/GX/GXUnhonoured.h"

#include "Platform/Console/GX/GXVertex.h"

#include <cmath>
#include <cstring>

namespace GXInternal {
namespace {

int16_t KonstLane(uint8_t sel, int lane) {
    const State& s = Pipe();
    if (sel <= GX_TEV_KCSEL_1_8) return static_cast<int16_t>(((8 - sel) * 255 + 4) / 8);
    if (sel <= GX_TEV_KCSEL_K3) return (&s.kColors[sel - GX_TEV_KCSEL_K0].r)[lane];
    const int group = (sel - GX_TEV_KCSEL_K0_R) / 4; // 0 r, 1 g, 2 b, 3 a
    return (&s.kColors[(sel - GX_TEV_KCSEL_K0_R) % 4].r)[group];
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

TevPart Constant(int16_t r, int16_t g, int16_t b, int16_t a) { return {kTevConst, 0, {0, 1, 2, 3}, {r, g, b, a}}; }

// Lanes through a swap table; the alpha form reads the swapped alpha in every lane.
TevPart Swapped(TevSource source, int index, const uint8_t* swap, bool alpha) {
    TevPart p{source, static_cast<uint8_t>(index), {}, {}};
    for (int k = 0; k < 4; ++k) p.lane[k] = static_cast<uint8_t>(swap[alpha ? 3 : k] & 3);
    return p;
}

TevPart ColorPart(uint8_t arg, const TevStage& st, int stageIndex, int texSlot, int channel) {
    const State& s = Pipe();
    auto reg = [](int r, bool alpha) {
        TevPart p{kTevReg, static_cast<uint8_t>(r), {0, 1, 2, 3}, {}};
        if (alpha) p.lane[0] = p.lane[1] = p.lane[2] = 3;
        return p;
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
        if (texSlot < 0) return Constant(255, 255, 255, 255);
        return Swapped(kTevTex, stageIndex, s.swapTable[st.texSwap & 3], arg == GX_CC_TEXA);
    case GX_CC_RASC:
    case GX_CC_RASA:
        if (channel < 0) return Constant(0, 0, 0, 0);
        return Swapped(kTevRas, channel, s.swapTable[st.rasSwap & 3], arg == GX_CC_RASA);
    case GX_CC_ONE: return Constant(255, 255, 255, 255);
    case GX_CC_HALF: return Constant(128, 128, 128, 128);
    case GX_CC_KONST:
        return Constant(KonstLane(st.kColorSel, 0), KonstLane(st.kColorSel, 1), KonstLane(st.kColorSel, 2), KonstLane(st.kAlphaSel, 3));
    default: return Constant(0, 0, 0, 0);
    }
}

TevPart AlphaPart(uint8_t arg, const TevStage& st, int stageIndex, int texSlot, int channel) {
    static constexpr uint8_t kColorOfAlpha[8] = {GX_CC_APREV, GX_CC_A0, GX_CC_A1, GX_CC_A2, GX_CC_TEXA, GX_CC_RASA, GX_CC_KONST, GX_CC_ZERO};
    return ColorPart(kColorOfAlpha[arg & 7], st, stageIndex, texSlot, channel);
}

// A constant zero in the lanes the input reads.
bool IsZero(const TevPart& p) {
    if (p.source != kTevConst) return false;
    for (int k = 0; k < 4; ++k)
        if (p.value[p.lane[k]] != 0) return false;
    return true;
}

// Whether the input's lanes always lie within 0..255: a texture's or a colour channel's, a constant
// within it, or a register no earlier stage writes whose value lies within it.
bool WithinByte(const Plan& p, const TevPart& part, const bool* written) {
    const int16_t* values = part.value;
    switch (part.source) {
    case kTevTex:
    case kTevRas: return true;
    case kTevReg:
        if (written[part.index]) return false;
        values = p.regConst[part.index];
        break;
    case kTevConst: break;
    }
    for (int k = 0; k < 4; ++k)
        if (values[part.lane[k]] < 0 || values[part.lane[k]] > 255) return false;
    return true;
}

// Marks the stages whose output is their d unchanged, and those whose b and c lie within 0..255.
void PlanInputRanges(Plan& p) {
    bool written[4] = {false, false, false, false};
    for (int t = 0; t < p.stages; ++t) {
        StagePlan& sp = p.stage[t];
        bool pass = !sp.compare && IsZero(sp.color[0]) && IsZero(sp.alpha[0]) && IsZero(sp.color[2]) && IsZero(sp.alpha[2]);
        for (int k = 0; k < 8; ++k) pass = pass && sp.bias[k] == 0 && sp.mul[k] == 1 && sp.halve[k] == 0 && sp.lo[k] <= 0 && sp.hi[k] >= 255;
        sp.passD = pass && WithinByte(p, sp.color[3], written) && WithinByte(p, sp.alpha[3], written);
        sp.bytesBC = WithinByte(p, sp.color[1], written) && WithinByte(p, sp.alpha[1], written) && WithinByte(p, sp.color[2], written) &&
                     WithinByte(p, sp.alpha[2], written);
        written[sp.colorReg] = written[sp.alphaReg] = true;
    }
}

void PlanArithmetic(const TevStage& st, StagePlan& sp) {
    for (int k = 0; k < 8; ++k) {
        const bool alpha = k % 4 == 3;
        const uint8_t op = alpha ? st.alphaOp : st.colorOp;
        const uint8_t b = alpha ? st.alphaBias : st.colorBias;
        const uint8_t sc = alpha ? st.alphaScale : st.colorScale;
        const bool clamp = alpha ? st.alphaClamp : st.colorClamp;
        sp.sign[k] = op == GX_TEV_SUB ? -1 : 1;
        sp.bias[k] = b == GX_TB_ADDHALF ? 128 : (b == GX_TB_SUBHALF ? -128 : 0);
        sp.mul[k] = sc == GX_CS_SCALE_2 ? 2 : (sc == GX_CS_SCALE_4 ? 4 : 1);
        sp.halve[k] = sc == GX_CS_DIVIDE_2 ? -1 : 0;
        sp.lo[k] = clamp ? 0 : -1024;
        sp.hi[k] = clamp ? 255 : 1023;
    }
    sp.compare = false;
    for (int k = 0; k < 4; ++k) {
        const uint8_t op = k == 3 ? st.alphaOp : st.colorOp;
        const bool compare = op >= GX_TEV_COMP_R8_GT && op <= GX_TEV_COMP_RGB8_EQ;
        sp.compareOf[k] = static_cast<int8_t>(compare ? op - GX_TEV_COMP_R8_GT : -1);
        sp.compare = sp.compare || compare;
    }
}

// The filters and the choice of levels: a pixel's level of detail is worked out only where it can
// change the sample.
void PlanLevels(const GXTexObj& obj, TexPlan& tp) {
    const GXTexFilter min = obj.minFilter;
    tp.magBilinear = obj.magFilter != GX_NEAR;
    tp.minBilinear = min == GX_LINEAR || min == GX_LIN_MIP_NEAR || min == GX_LIN_MIP_LIN;
    tp.bilinear = tp.magBilinear;
    tp.mip = kMipNone;
    if (tp.texture && tp.texture->levels > 1) {
        if (min == GX_NEAR_MIP_NEAR || min == GX_LIN_MIP_NEAR) tp.mip = kMipNearest;
        if (min == GX_NEAR_MIP_LIN || min == GX_LIN_MIP_LIN) tp.mip = kMipLinear;
    }
    tp.lod = tp.texture && (tp.mip != kMipNone || tp.minBilinear != tp.magBilinear);
    constexpr float kTopLod = kMaxTexLevels - 1;
    tp.minLod = obj.minLod > 0.0f ? (obj.minLod < kTopLod ? obj.minLod : kTopLod) : 0.0f;
    tp.maxLod = obj.maxLod > tp.minLod ? (obj.maxLod < kTopLod ? obj.maxLod : kTopLod) : tp.minLod;
    tp.lodBias = std::isfinite(obj.lodBias) ? obj.lodBias : 0.0f;
}

bool JoinAlpha(GXAlphaOp op, bool p0, bool p1) {
    switch (op) {
    case GX_AOP_AND: return p0 && p1;
    case GX_AOP_OR: return p0 || p1;
    case GX_AOP_XOR: return p0 != p1;
    case GX_AOP_XNOR: return p0 == p1;
    }
    return true;
}

// Whether each alpha passes the alpha compare. A compare's result depends only on whether the alpha
// is below, at or above its reference, so each compare is asked three times and the op four, not
// for every alpha: every draw works its plan out.
void PlanAlphaCompare(Plan& p) {
    const State& s = Pipe();
    bool below[2], at[2], above[2];
    for (int i = 0; i < 2; ++i) {
        below[i] = CompareAlpha(s.alphaComp[i], 0, 1);
        at[i] = CompareAlpha(s.alphaComp[i], 0, 0);
        above[i] = CompareAlpha(s.alphaComp[i], 1, 0);
    }
    bool joined[2][2];
    for (int p0 = 0; p0 < 2; ++p0)
        for (int p1 = 0; p1 < 2; ++p1) joined[p0][p1] = JoinAlpha(s.alphaOp, p0 != 0, p1 != 0);
    p.alphaTest = false;
    for (int a = 0; a < 256; ++a) {
        bool passes[2];
        for (int i = 0; i < 2; ++i) passes[i] = a < s.alphaRef[i] ? below[i] : (a == s.alphaRef[i] ? at[i] : above[i]);
        p.alphaPass[a] = joined[passes[0]][passes[1]];
        p.alphaTest = p.alphaTest || !p.alphaPass[a];
    }
}

// The frame buffer keeps 8, 6 or 5 bits of a lane; the dropped bits repeat the kept top bits:
// kept + kept >> bits, which is kept + (kept * 2^(8 - bits)) >> 8.
void PlanWrite(Plan& p) {
    const State& s = Pipe();
    const bool hasAlpha = s.pixelFmt == GX_PF_RGBA6_Z24;
    const bool alpha = s.alphaUpdate && hasAlpha;
    int bits[4] = {8, 8, 8, 8};
    if (s.pixelFmt == GX_PF_RGBA6_Z24) bits[0] = bits[1] = bits[2] = bits[3] = 6;
    if (s.pixelFmt == GX_PF_RGB565_Z16) {
        bits[0] = bits[2] = 5;
        bits[1] = 6;
    }
    for (int k = 0; k < 8; ++k) {
        p.keepBits[k] = static_cast<int16_t>(0xFF & ~((1 << (8 - bits[k % 4])) - 1));
        p.repeatBits[k] = static_cast<int16_t>(1 << (8 - bits[k % 4]));
    }
    const uint8_t rgbByte = s.colorUpdate ? 0xFF : 0, alphaByte = alpha || !hasAlpha ? 0xFF : 0;
    p.writtenBytes[0] = p.writtenBytes[1] = p.writtenBytes[2] = rgbByte;
    p.writtenBytes[3] = alphaByte;
    p.fixedAlpha = !hasAlpha || (alpha && s.dstAlphaEnable);
    p.alphaValue = hasAlpha ? s.dstAlpha : 255;
    p.zWrite = s.zEnable && s.zUpdate;
    p.zMask = s.pixelFmt == GX_PF_RGB565_Z16 ? 0xFFFF00u : 0xFFFFFFu;
    p.blend = s.blendMode != GX_BM_NONE;
    p.blendMode = s.blendMode;
    p.blendSrc = s.blendSrc;
    p.blendDst = s.blendDst;
    p.logicOp = s.logicOp;
}

} // namespace

void MakePlan(Plan& p) {
    const State& s = Pipe();
    std::memset(&p, 0, sizeof p);
    p.attrs = AttrsInUse();
    p.stages = s.numTevStages;
    int textures = 0;
    p.useColor[0] = p.useColor[1] = false;
    for (int t = 0; t < p.stages; ++t) {
        const TevStage& st = s.tev[t];
        StagePlan& sp = p.stage[t];
        int channel = -1;
        if (st.channel == GX_COLOR0 || st.channel == GX_ALPHA0 || st.channel == GX_COLOR0A0) channel = 0;
        if (st.channel == GX_COLOR1 || st.channel == GX_ALPHA1 || st.channel == GX_COLOR1A1) channel = 1;
        if (channel >= s.numChans) channel = -1;
        if (channel >= 0) p.useColor[channel] = true;
        sp.texSlot = -1;
        if (st.texMap < GX_MAX_TEXMAP && st.texCoord < s.numTexGens) {
            TexPlan& tp = p.tex[textures];
            tp.texture = DecodedMap(st.texMap);
            tp.coord = st.texCoord;
            const TexGen& g = s.texGens[st.texCoord];
            const float* row2 = s.postMem[g.postMtx - GX_PTTEXMTX0 + 2];
            tp.affineQ = g.type == GX_TG_MTX2x4 && !g.normalize && row2[0] == 0.0f && row2[1] == 0.0f && row2[2] == 1.0f && row2[3] == 0.0f;
            const GXTexObj& obj = s.texMaps[st.texMap];
            tp.wrapS = obj.wrapS < GX_MAX_TEXWRAPMODE ? obj.wrapS : GX_CLAMP;
            tp.wrapT = obj.wrapT < GX_MAX_TEXWRAPMODE ? obj.wrapT : GX_CLAMP;
            PlanLevels(obj, tp);
            sp.texSlot = textures++;
        }
        for (int j = 0; j < 4; ++j) {
            sp.color[j] = ColorPart(st.colorIn[j], st, t, sp.texSlot, channel);
            sp.alpha[j] = AlphaPart(st.alphaIn[j], st, t, sp.texSlot, channel);
        }
        PlanArithmetic(st, sp);
        sp.product = !sp.compare && IsZero(sp.color[0]) && IsZero(sp.alpha[0]) && IsZero(sp.color[3]) && IsZero(sp.alpha[3]);
        for (int k = 0; k < 8; ++k)
            sp.product = sp.product && sp.sign[k] == 1 && sp.bias[k] == 0 && sp.mul[k] == 1 && sp.halve[k] == 0 && sp.lo[k] <= 0 && sp.hi[k] >= 255;
        sp.sum = !sp.compare && IsZero(sp.color[2]) && IsZero(sp.alpha[2]);
        sp.scale = !sp.compare && IsZero(sp.color[0]) && IsZero(sp.alpha[0]);
        sp.colorReg = st.colorReg & 3;
        sp.alphaReg = st.alphaReg & 3;
    }
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k) p.regConst[r][k] = (&s.tevRegs[r].r)[k];
    PlanInputRanges(p);
    p.zTest = s.zEnable;
    p.zFunc = s.zFunc;
    PlanAlphaCompare(p);
    if (p.alphaTest && s.zBeforeTex && s.zEnable && s.zUpdate)
        ReportUnhonoured(Unhonoured::EarlyDepthAlpha,
                         "GXSetZCompLoc 1 with an alpha compare that can fail is not honoured; a pixel the alpha compare fails writes no depth");
    PlanFog(p.fog);
    PlanWrite(p);
    // No byte the shading makes is written (the colour is not, the alpha is not or is replaced by a
    // fixed one) and nothing after the depth test can fail a pixel: the pixels' colours change nothing.
    p.depthOnly = !p.alphaTest && p.writtenBytes[0] == 0 && (p.writtenBytes[3] == 0 || p.fixedAlpha);
    p.shaded = 0;
    for (int c = 0; !p.depthOnly && c < 2; ++c)
        for (int k = 0; p.useColor[c] && k < 4; ++k) p.shadedAttr[p.shaded++] = 4 * c + k;
    bool coordShaded[GX_MAX_TEXCOORD] = {};
    for (int t = 0; !p.depthOnly && t < textures; ++t)
        if (p.tex[t].texture && !coordShaded[p.tex[t].coord]) {
            coordShaded[p.tex[t].coord] = true;
            for (int k = 0; k < 3; ++k) p.shadedAttr[p.shaded++] = kColorAttrs + 3 * p.tex[t].coord + k;
        }
    p.shadedAttr[p.shaded++] = p.attrs;
    p.shadedAttr[p.shaded++] = p.attrs + 1;
}

namespace {

// Visits each part of the pipe's state a plan is worked out from, in one order, until a visit
// returns false. Whole arrays are visited, stages and textures not in use too: a change there only
// costs a plan worked out again.
template <typename Visit>
bool VisitPlanSource(const State& s, Visit&& visit) {
    const bool fixed = visit(s.numChans) && visit(s.numTexGens) && visit(s.texGens) && visit(s.texMaps) && visit(s.texMapLoaded) &&
                       visit(s.numTevStages) && visit(s.tev) && visit(s.tevRegs) && visit(s.kColors) && visit(s.swapTable) &&
                       visit(s.zEnable) && visit(s.zFunc) && visit(s.zUpdate) && visit(s.zBeforeTex) && visit(s.blendMode) &&
                       visit(s.blendSrc) && visit(s.blendDst) && visit(s.logicOp) && visit(s.alphaComp) && visit(s.alphaRef) &&
                       visit(s.alphaOp) && visit(s.colorUpdate) && visit(s.alphaUpdate) && visit(s.dstAlphaEnable) &&
                       visit(s.dstAlpha) && visit(s.pixelFmt) && visit(s.fog);
    if (!fixed) return false;
    // The third row of each texture coordinate's post matrix, which tells whether q stays 1.
    for (int t = 0; t < s.numTexGens && t < GX_MAX_TEXCOORD; ++t)
        if (!visit(s.postMem[s.texGens[t].postMtx - GX_PTTEXMTX0 + 2])) return false;
    return true;
}

void TakePlanSource(KeptPlan& k, const State& s) {
    uint32_t at = 0;
    const bool fits = VisitPlanSource(s, [&](const auto& part) {
        if (at + sizeof part > sizeof k.source) return false;
        std::memcpy(k.source + at, &part, sizeof part);
        at += sizeof part;
        return true;
    });
    k.sourceSize = fits ? at : 0;
}

bool SamePlanSource(const KeptPlan& k, const State& s) {
    uint32_t at = 0;
    const bool same = VisitPlanSource(s, [&](const auto& part) {
        if (at + sizeof part > k.sourceSize || std::memcmp(k.source + at, &part, sizeof part) != 0) return false;
        at += sizeof part;
        return true;
    });
    return same && at == k.sourceSize;
}

// Asks for each stage's texture as MakePlan does, in the same order, and whether each is where the
// plan has it.
bool SameTextures(const Plan& p, const State& s) {
    bool same = true;
    for (int t = 0; t < p.stages; ++t) {
        const int slot = p.stage[t].texSlot;
        if (slot >= 0) same = DecodedMap(s.tev[t].texMap) == p.tex[slot].texture && same;
    }
    return same;
}

} // namespace

bool RenewPlan(KeptPlan& k) {
    const State& s = Pipe();
    if (k.sourceSize > 0 && SamePlanSource(k, s) && SameTextures(k.plan, s)) return false;
    MakePlan(k.plan);
    TakePlanSource(k, s);
    return true;
}

} // namespace GXInternal
