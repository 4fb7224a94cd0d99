// The screen's glow: the picture at half size, weighted by its own alpha, is blurred through a
// pyramid of four ever smaller levels; the levels are added up with growing weights and the sum,
// enlarged to full size, is added over the whole picture. The top-left quarter of the embedded frame
// buffer serves as scratch space for the smaller levels, saved first and restored at the end. An
// optional black-and-white blend follows.
#include "Source/Engine/Graphics/RenderTarget.h"

#include "Platform/Console/GX/GX.h"
#include "Source/Engine/Graphics/Display.h"
#include "Source/Engine/Graphics/GlobalBWSettings.h"
#include "Source/Engine/Graphics/RenderState.h"
#include "Source/Engine/Graphics/Sampler.h"

namespace Graphics {

namespace {

// Weights of pyramid levels 1 to 4, out of 255: the blurrier a level, the larger its weight.
constexpr uint8_t kRecombine[4] = {24, 49, 98, 196};

struct GlowOffset {
    float s, t;
};
// Sample offsets in texels of the texture sampled.
constexpr GlowOffset kDiagonalOffsets[2] = {{0.5f, -0.5f}, {-0.5f, 0.5f}};
constexpr GlowOffset kSquareOffsets[4] = {{1.5f, 0.5f}, {-1.5f, -0.5f}, {0.5f, -1.5f}, {-0.5f, 1.5f}};
constexpr GlowOffset kZeroOffsets[1] = {{0.0f, 0.0f}};

constexpr GXColor kColorScale = {255, 255, 255, 255};

// Copies (0, 0, w, h) of the frame buffer into `dest`; with `half` box-filtered to half size.
void CopyGlowCorner(void* dest, int w, int h, bool half, GXTexFmt format = GX_TF_RGBA8) {
    GXSetTexCopySrc(0, 0, static_cast<uint16_t>(w), static_cast<uint16_t>(h));
    GXSetTexCopyDst(static_cast<uint16_t>(half ? w / 2 : w), static_cast<uint16_t>(half ? h / 2 : h), format, half);
    GXCopyTex(dest, false);
}

// One quad over [0, x1] x [0, y1] with the bound texture stretched over it.
void DrawGlowCorner(int x1, int y1) {
    const float x = static_cast<float>(x1), y = static_cast<float>(y1);
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    GXPosition2f32(0.0f, y);
    GXTexCoord2f32(0.0f, 1.0f);
    GXPosition2f32(x, y);
    GXTexCoord2f32(1.0f, 1.0f);
    GXPosition2f32(x, 0.0f);
    GXTexCoord2f32(1.0f, 0.0f);
    GXPosition2f32(0.0f, 0.0f);
    GXTexCoord2f32(0.0f, 0.0f);
    GXEnd();
}

void GlowScissor(int w, int h) { GXSetScissor(0, 0, static_cast<uint32_t>(w), static_cast<uint32_t>(h)); }

// Generators 0..n-1 read the texture coordinate shifted by the offsets, in texels of a w x h texture.
void SetGlowTapOffsets(const GlowOffset* offsets, int n, int w, int h) {
    for (int i = 0; i < n; ++i) {
        Mtx m = {{1.0f, 0.0f, 0.0f, offsets[i].s / static_cast<float>(w)}, {0.0f, 1.0f, 0.0f, offsets[i].t / static_cast<float>(h)}, {0.0f, 0.0f, 1.0f, 0.0f}};
        GXLoadTexMtxImm(m, GX_TEXMTX0 + 3u * static_cast<uint32_t>(i), GX_MTX2x4);
    }
    GXSetNumTexGens(static_cast<uint8_t>(n));
}

// Stage `stage`: colour = d + a (the lerp's c is zero) over `scale`, into `out`.
void GlowStageSum(uint32_t stage, GXTevColorArg a, GXTevColorArg d, GXTevScale scale, GXTevRegID out) {
    GXSetTevColorIn(stage, a, GX_CC_ZERO, GX_CC_ZERO, d);
    GXSetTevColorOp(stage, GX_TEV_ADD, GX_TB_ZERO, scale, true, out);
}

// The mean of four taps in four stages: (t0 + t1) / 2 into register 0, then ((t2 + t3) / 2 + it) / 2.
void GlowFourTapStages() {
    GXSetNumTevStages(4);
    GlowStageSum(0, GX_CC_ZERO, GX_CC_TEXC, GX_CS_SCALE_1, GX_TEVPREV);
    GlowStageSum(1, GX_CC_TEXC, GX_CC_CPREV, GX_CS_DIVIDE_2, GX_TEVREG0);
    GlowStageSum(2, GX_CC_ZERO, GX_CC_TEXC, GX_CS_SCALE_1, GX_TEVPREV);
    GXSetTevColorIn(3, GX_CC_TEXC, GX_CC_CPREV, GX_CC_HALF, GX_CC_C0);
    GXSetTevColorOp(3, GX_TEV_ADD, GX_TB_ZERO, GX_CS_DIVIDE_2, true, GX_TEVPREV);
}

// Stage 0: colour = texture colour x register 2 colour, or the texture colour itself.
void GlowStageTexture(bool timesRegister) {
    GXSetNumTevStages(1);
    if (timesRegister) {
        GXSetTevColorIn(0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_C2, GX_CC_ZERO);
    } else {
        GXSetTevColorIn(0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
    }
    GXSetTevColorOp(0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, GX_TEVPREV);
    GXSetTevAlphaIn(0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A2);
}

// Stage 0 passes the texture through, colour and alpha.
void GlowStagePassThrough() {
    GXSetNumTevStages(1);
    GXSetTevColorIn(0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
    GXSetTevColorOp(0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, GX_TEVPREV);
    GXSetTevAlphaIn(0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
}

void GlowBlend(GXBlendFactor src, GXBlendFactor dst) { GXSetBlendMode(GX_BM_BLEND, src, dst, GX_LO_CLEAR); }
void GlowBlendOff() { GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR); }

// Projection, matrices, viewport and vertex layout of every glow draw, in frame-buffer pixels.
void SetGlowDrawing(int W, int H) {
    Mtx44 projection;
    C_MTXOrtho(projection, 0.0f, static_cast<float>(H), 0.0f, static_cast<float>(W), 0.0f, -100.0f);
    GXSetProjection(projection, GX_ORTHOGRAPHIC);
    Mtx identity;
    PSMTXIdentity(identity);
    GXLoadPosMtxImm(identity, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    GXSetViewport(0.0f, 0.0f, static_cast<float>(W), static_cast<float>(H), 0.0f, 1.0f);
    GXSetCullMode(GX_CULL_NONE);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XY, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXSetNumChans(0);
}

} // namespace

void ScreenRenderTargetWii::ApplyWiiHDR() {
    const GXRenderModeObj* mode = Display::GetRenderModeObj();
    if (!mode || !HDRShadowSharedBuffer) return; // no glow memory: the picture stays as drawn
    const int W = mode->fbWidth, H = mode->efbHeight;
    uint8_t* const D0 = HDRtexData[0];
    uint8_t* const D1 = HDRtexData[1];
    uint8_t* const D2 = HDRtexData[2];
    uint8_t* const D3 = HDRtexData[3];
    uint8_t* const D4 = HDRtexData[4];

    GXSetZMode(false, GX_ALWAYS, false);
    GXSetAlphaUpdate(true);
    GXSetDstAlpha(false, 0);
    GXSetFog(GX_FOG_NONE, 0.0f, 0.0f, 0.0f, 0.0f, GXColor{0, 0, 0, 0});

    CopyGlowCorner(D0, W / 2, H / 2, false); // save the scratch quarter
    CopyGlowCorner(D1, W, H, true);          // the whole frame at half size, alpha included
    GXPixModeSync();
    // Texels cached from an earlier glow would hide what the copies just wrote.
    GXInvalidateTexAll();

    SetGlowDrawing(W, H);
    // The alpha needed was captured in T1: the blur runs at 8 bits a colour.
    GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
    GlowScissor(W / 2, H / 2);
    GXSetTevColor(GX_TEVREG2, kColorScale);
    for (uint32_t i = 0; i < 4; ++i) {
        GXSetTexCoordGen(static_cast<GXTexCoordID>(i), GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX0 + 3u * i);
        GXSetTevOrder(i, static_cast<GXTexCoordID>(i), GX_TEXMAP0, GX_COLOR_NULL);
        GXSetTevAlphaIn(i, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A2);
        GXSetTevAlphaOp(i, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, GX_TEVPREV);
    }
    GlowBlendOff();

    // Level 1, the bright pass: the frame's alpha decides how much of each pixel glows.
    GXLoadTexObj(HDRtexture[1], GX_TEXMAP0);
    GXSetNumTevStages(1);
    GXSetTevColorIn(0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_TEXA, GX_CC_ZERO);
    GXSetTevColorOp(0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, GX_TEVPREV);
    SetGlowTapOffsets(kZeroOffsets, 1, W / 2, H / 2);
    DrawGlowCorner(W / 2, H / 2);
    CopyGlowCorner(D2, W / 2, H / 2, true);  // T2: level 1 at quarter size
    CopyGlowCorner(D1, W / 4, H / 4, false); // B0: the part of level 1 the next draw overwrites
    GXPixModeSync();

    // Level 2: the mean of two diagonal taps.
    GlowScissor(W / 4, H / 4);
    GXLoadTexObj(HDRtexture[2], GX_TEXMAP0);
    GXSetNumTevStages(2);
    GlowStageSum(0, GX_CC_ZERO, GX_CC_TEXC, GX_CS_SCALE_1, GX_TEVPREV);
    GlowStageSum(1, GX_CC_TEXC, GX_CC_CPREV, GX_CS_DIVIDE_2, GX_TEVPREV);
    SetGlowTapOffsets(kDiagonalOffsets, 2, W / 4, H / 4);
    DrawGlowCorner(W / 4, H / 4);
    CopyGlowCorner(D3, W / 4, H / 4, true);  // T3: level 2 at half its size
    CopyGlowCorner(D2, W / 8, H / 8, false); // B1: the part of level 2 the next draw overwrites
    GXPixModeSync();

    // Level 3: the mean of four taps in a square.
    GlowScissor(W / 8, H / 8);
    GXLoadTexObj(HDRtexture[3], GX_TEXMAP0);
    GlowFourTapStages();
    SetGlowTapOffsets(kSquareOffsets, 4, W / 8, H / 8);
    DrawGlowCorner(W / 8, H / 8);
    CopyGlowCorner(D3, W / 8, H / 8, false); // T3: level 3 blurred
    CopyGlowCorner(D4, W / 8, H / 8, true);  // T4
    GXPixModeSync();

    // Level 4, likewise.
    GlowScissor(W / 16, H / 16);
    GXLoadTexObj(HDRtexture[4], GX_TEXMAP0);
    SetGlowTapOffsets(kSquareOffsets, 4, W / 16, H / 16);
    DrawGlowCorner(W / 16, H / 16);
    CopyGlowCorner(D4, W / 16, H / 16, false); // T4: level 4 blurred
    GXPixModeSync();

    // Recombination: one stage sampling through the plain coordinate.
    for (uint32_t i = 0; i < 4; ++i) GXSetTexCoordGen(static_cast<GXTexCoordID>(i), GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    GXSetNumTexGens(1);

    // Level 2 whole again, then plus levels 3 and 4 by their weights.
    GlowScissor(W / 8, H / 8);
    GXLoadTexObj(HDRtexture_BlurWork[1], GX_TEXMAP0);
    GlowStagePassThrough();
    GlowBlendOff();
    DrawGlowCorner(W / 8, H / 8);
    GlowBlend(GX_BL_ONE, GX_BL_SRCALPHA);
    GXSetTevColor(GX_TEVREG2, GXColor{kRecombine[2], kRecombine[2], kRecombine[2], kRecombine[1]});
    GlowScissor(W / 4, H / 4);
    GXLoadTexObj(HDRtexture[3], GX_TEXMAP0);
    GlowStageTexture(true);
    DrawGlowCorner(W / 4, H / 4);
    GlowBlend(GX_BL_ONE, GX_BL_ONE);
    GXSetTevColor(GX_TEVREG2, GXColor{kRecombine[3], kRecombine[3], kRecombine[3], 255});
    GXLoadTexObj(HDRtexture[4], GX_TEXMAP0);
    DrawGlowCorner(W / 4, H / 4);
    CopyGlowCorner(D2, W / 4, H / 4, false); // T2: levels 2 to 4 combined
    GXPixModeSync();

    // Level 1 whole again, then the combination plus level 1 by its weight: the glow at half size.
    GlowBlendOff();
    GXLoadTexObj(HDRtexture_BlurWork[0], GX_TEXMAP0);
    GlowStagePassThrough();
    DrawGlowCorner(W / 4, H / 4);
    GlowBlend(GX_BL_ONE, GX_BL_SRCALPHA);
    GXSetTevColor(GX_TEVREG2, GXColor{255, 255, 255, kRecombine[0]});
    GlowScissor(W / 2, H / 2);
    GXLoadTexObj(HDRtexture[2], GX_TEXMAP0);
    GlowStageTexture(false);
    DrawGlowCorner(W / 2, H / 2);
    GlowBlendOff();
    CopyGlowCorner(D1, W / 2, H / 2, false); // T1: the glow
    GXPixModeSync();

    // Back to the picture's format; the scratch quarter restored, then the glow added everywhere.
    GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    GlowStagePassThrough();
    GXLoadTexObj(HDRtexture[0], GX_TEXMAP0);
    GlowBlend(GX_BL_ONE, GX_BL_ZERO);
    DrawGlowCorner(W / 2, H / 2);
    GlowScissor(W, H);
    GXLoadTexObj(HDRtexture[1], GX_TEXMAP0);
    GlowBlend(GX_BL_ONE, GX_BL_ONE);
    DrawGlowCorner(W, H);

    if (GlobalBWSettings::Enabled) {
        CopyGlowCorner(BlackAndWhiteTextureData[0], W, H, false, GX_TF_I8);
        GXPixModeSync();
        GXLoadTexObj(BlackAndWhiteTextures[0], GX_TEXMAP0);
        GlowBlend(GX_BL_SRCALPHA, GX_BL_INVSRCALPHA);
        GlowStageTexture(false);
        GXSetTevColor(GX_TEVREG2, GXColor{0, 0, 0, BlackAndWhiteAlpha(GlobalBWSettings::BlendFactor)});
        DrawGlowCorner(W, H);
    }

    GlowScissor(W, H);
    GXSetDither(true);
    GXSetZMode(true, GX_LEQUAL, true);
    GXSetAlphaUpdate(false);
    // The renderer's state and sampler caches no longer describe the pipe.
    RenderState::InvalidateCache(false);
    SamplerState::InvalidateCache();
}

uint8_t BlackAndWhiteAlpha(float blendFactor) {
    const float f = blendFactor > 1.0f ? 1.0f : (blendFactor > 0.0f ? blendFactor : 0.0f); // NaN too gives 0
    return static_cast<uint8_t>(static_cast<int>(255.1f * f) & 0xFF);
}

} // namespace Graphics
