// Fill styles of the movie renderer: what the kit asks for, and the TEV programs that draw it.
#include "Source/Engine/Scaleform/GRendererWiiImpl.h"

#include "Platform/Console/GX/GX.h"
#include "Source/Engine/Scaleform/GTextureWiiImpl.h"

#include <algorithm>
#include <cmath>

namespace Scaleform {

namespace {

constexpr GColor kFillWhite(0xFFFFFFFFu);

// Only the alpha multiplier is held at zero or above: -0.5 becomes 0, while the colour rows and
// the offsets pass unchanged.
GRenderer::Cxform WithAlphaMultiplierNotNegative(const GRenderer::Cxform& cxform) {
    GRenderer::Cxform out = cxform;
    out.M_[3][0] = std::max(out.M_[3][0], 0.0f);
    return out;
}

/// A multiplier as an 8-bit register value; above 1.0 holds at 255 instead of wrapping.
uint8_t MultiplierByte(float multiplier) { return static_cast<uint8_t>(std::clamp(multiplier * 255.0f, 0.0f, 255.0f)); }

int16_t OffsetS10(float offset) { return static_cast<int16_t>(std::clamp(std::trunc(offset), -1024.0f, 1023.0f)); }

/// Register 0 holds the offsets, register 1 the multipliers.
void LoadCxformRegisters(const GRenderer::Cxform& cx) {
    // Column 1 of the transform holds the offsets and column 0 the multipliers, with rows in the
    // order red, green, blue, alpha. Offsets can be negative, so they go through the signed
    // register call.
    GXSetTevColorS10(GX_TEVREG0, {OffsetS10(cx.M_[0][1]), OffsetS10(cx.M_[1][1]), OffsetS10(cx.M_[2][1]), OffsetS10(cx.M_[3][1])});
    GXSetTevColor(GX_TEVREG1, {MultiplierByte(cx.M_[0][0]), MultiplierByte(cx.M_[1][0]), MultiplierByte(cx.M_[2][0]), MultiplierByte(cx.M_[3][0])});
}

/// Appends TEV stages one after the other: d + (1 − c)·a + c·b per channel, written to the previous register.
class TevProgram {
public:
    int Count() const { return count_; }

    // Takes the inputs in the order a, b, c, d. Each call fills the next stage number, so the
    // order of calls is the order of evaluation, and Count() afterwards is the number of stages to
    // enable.
    void Stage(GXTexCoordID coord, GXTexMapID map, GXChannelID channel, GXTevColorArg ca, GXTevColorArg cb, GXTevColorArg cc, GXTevColorArg cd,
               GXTevAlphaArg aa, GXTevAlphaArg ab, GXTevAlphaArg ac, GXTevAlphaArg ad, bool clamp = true) {
        GXSetTevOrder(uint32_t(count_), coord, map, channel);
        GXSetTevColorIn(uint32_t(count_), ca, cb, cc, cd);
        GXSetTevAlphaIn(uint32_t(count_), aa, ab, ac, ad);
        GXSetTevColorOp(uint32_t(count_), GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, clamp, GX_TEVPREV);
        GXSetTevAlphaOp(uint32_t(count_), GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, clamp, GX_TEVPREV);
        ++count_;
    }
    /// offset + multiplier × (colour, alpha).
    void Transform(GXTexCoordID coord, GXTexMapID map, GXChannelID channel, GXTevColorArg color, GXTevAlphaArg alpha) {
        // Needs LoadCxformRegisters to have run for this draw. A channel of 200 with a multiplier
        // of 128 and an offset of 20 comes out near 120.
        Stage(coord, map, channel, GX_CC_ZERO, color, GX_CC_C1, GX_CC_C0, GX_CA_ZERO, alpha, GX_CA_A1, GX_CA_A0);
    }
    /// Colour kept, alpha × `factor`.
    void MultiplyAlpha(GXTexCoordID coord, GXTexMapID map, GXChannelID channel, GXTevAlphaArg factor) {
        // Works on the result of the stage before it, so it cannot be the first stage of a
        // program.
        Stage(coord, map, channel, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV, GX_CA_ZERO, factor, GX_CA_APREV, GX_CA_ZERO);
    }

private:
    int count_ = 0;
};

// Lighting is off and the material comes from the vertex, so the rasterised colour is the
// interpolated vertex colour.
void SetVertexColorChannels(bool bothPairs) {
    GXSetChanCtrl(GX_COLOR0A0, false, GX_SRC_VTX, GX_SRC_VTX, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
    if (bothPairs) GXSetChanCtrl(GX_COLOR1A1, false, GX_SRC_VTX, GX_SRC_VTX, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
}

/// The texture behind a fill, or null when it has no texels to draw.
GTextureWiiImpl* FillTextureOf(const GRenderer::FillTexture& fill) {
    auto* texture = static_cast<GTextureWiiImpl*>(static_cast<GTextureWii*>(fill.pTexture));
    return texture && texture->IsDataValid() ? texture : nullptr;
}

// The separate alpha image is bound only if the texture has one and the caller has a map free for
// it; GX_TEXMAP_NULL leaves it out.
void LoadTexture(GTextureWiiImpl* texture, GRenderer::BitmapWrapMode wrap, GXTexMapID map, GXTexMapID alphaMap) {
    const GXTexWrapMode mode = wrap == GRenderer::Wrap_Clamp ? GX_CLAMP : GX_REPEAT;
    // The wrap mode lives in the texture's own object, which other fills may share, so it is
    // written again before each load.
    GXInitTexObjWrapMode(&texture->Tex, mode, mode);
    GXLoadTexObj(&texture->Tex, map);
    if (texture->IsTransparent && alphaMap != GX_TEXMAP_NULL) {
        GXInitTexObjWrapMode(&texture->AlphaTex, mode, mode);
        GXLoadTexObj(&texture->AlphaTex, alphaMap);
    }
}

/// Texture coordinate n from shape positions through the fill's matrix scaled to the texture's logical size.
void GenerateFromPositions(const GRenderer::FillTexture& fill, const GTextureWiiImpl* texture, uint32_t n) {
    const float w = float(texture->Width), h = float(texture->Height);
    const GMatrix2D& tm = fill.TextureMatrix;
    // Dividing by the size turns texel units into the 0 to 1 range the pipe expects: on a texture
    // 128 wide, texel 64 becomes 0.5.
    Mtx m = {{tm.M_[0][0] / w, tm.M_[0][1] / w, 0, tm.M_[0][2] / w}, {tm.M_[1][0] / h, tm.M_[1][1] / h, 0, tm.M_[1][2] / h}, {0, 0, 1, 0}};
    // Each coordinate has its own matrix slot, so the matrices of two textures can be loaded for
    // the same draw.
    const uint32_t slot = n == 0 ? GX_TEXMTX0 : GX_TEXMTX1;
    GXLoadTexMtxImm(m, slot, GX_MTX2x4);
    GXSetTexCoordGen(GXTexCoordID(n), GX_TG_MTX2x4, GX_TG_POS, slot);
}

// An alpha-only texture has no colour of its own and counts as white, which leaves the tint to the
// later terms.
GXTevColorArg TexColor(const GTextureWiiImpl* texture) { return texture->IsAlpha ? GX_CC_ONE : GX_CC_TEXC; }

} // namespace

// With no mode set, Apply returns false for normal drawing, and the draw calls then send nothing.
void GRendererWiiImpl::GFxFillStyle::Disable() {
    Mode = FM_None;
    Fill.pTexture = nullptr;
}

// The matrix is identity because the quads bring finished texture coordinates with them.
void GRendererWiiImpl::GFxFillStyle::SetBitmapText(GTexture* texture, const Cxform& cxform) {
    Mode = FM_BitmapText;
    Color = kFillWhite;
    Fill.pTexture = texture;
    Fill.WrapMode = Wrap_Clamp;
    Fill.SampleMode = Sample_Linear;
    Fill.TextureMatrix = GMatrix2D::Identity();
    BitmapColorTransform = WithAlphaMultiplierNotNegative(cxform);
}

// The transform is applied now and the result stored, so a later change of CurrentCxform does not
// alter this fill. Apply loads the colour as it stands, with no transform registers.
void GRendererWiiImpl::FillStyleColor(GColor color) {
    CurrentStyles[0].Mode = FM_Color;
    CurrentStyles[0].Color = CurrentCxform.Transform(color);
}

void GRendererWiiImpl::LineStyleColor(GColor color) {
    CurrentStyles[1].Mode = FM_Color;
    CurrentStyles[1].Color = CurrentCxform.Transform(color);
}

void GRendererWiiImpl::FillStyleBitmap(const FillTexture* fill) {
    GFxFillStyle& style = CurrentStyles[0];
    style.Mode = FM_Bitmap;
    style.Fill = fill ? *fill : FillTexture();
    style.Color = kFillWhite;
    style.BitmapColorTransform = WithAlphaMultiplierNotNegative(CurrentCxform);
}

// A lone t1 serves as the first texture too. Fill2 is written only when t1 is given, and Apply
// also checks the Gouraud type before it mixes two textures. The third texture is not used.
void GRendererWiiImpl::FillStyleGouraud(GouraudFillType type, const FillTexture* t0, const FillTexture* t1, const FillTexture*) {
    GFxFillStyle& style = CurrentStyles[0];
    style.Mode = FM_Gouraud;
    style.GouraudType = type;
    style.BitmapColorTransform = WithAlphaMultiplierNotNegative(CurrentCxform);
    if (t0 || t1) {
        style.Fill = t0 ? *t0 : *t1;
        if (t1) style.Fill2 = *t1;
        style.Color = kFillWhite;
    } else {
        // Without a texture Apply falls back to vertex colours alone.
        style.Fill.pTexture = nullptr;
    }
}

// Builds the TEV program for this style and loads it. On false the caller must skip its draw,
// because the pipe state is then not complete for this style.
bool GRendererWiiImpl::GFxFillStyle::Apply(GRendererWiiImpl* renderer, const GMatrix2D&) const {
    TevProgram tev;
    int texGens = 0;
    const Cxform& cx = BitmapColorTransform;
    // Mask shapes need coverage only, so this comes before any look at the mode or the texture:
    // even a style that could not draw normally still cuts its mask. The output is a constant, as
    // colour and alpha writes are off.
    if (renderer->DrawingMasks) {
        GXSetNumChans(1);
        GXSetTevSwapMode(1, GX_TEV_SWAP0, GX_TEV_SWAP0);
        GXSetNumTexGens(0);
        GXSetTevColorS10(GX_TEVREG0, {0, 0, 0, 10});
        tev.Stage(GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A0, false);
        GXSetNumTevStages(1);
        return true;
    }
    GTextureWiiImpl* texture = FillTextureOf(Fill);
    switch (Mode) {
    case FM_Color:
        GXSetNumChans(1);
        // Stage 1 keeps its swap setting from one draw to the next. The mixing branches below
        // change it, so the programs that do not mix set it back.
        GXSetTevSwapMode(1, GX_TEV_SWAP0, GX_TEV_SWAP0);
        GXSetChanMatColor(GX_COLOR0A0, {Color.GetRed(), Color.GetGreen(), Color.GetBlue(), Color.GetAlpha()});
        // The colour comes from the material register, as plain position vertices carry none.
        GXSetChanCtrl(GX_COLOR0A0, false, GX_SRC_REG, GX_SRC_REG, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
        tev.Stage(GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA, false);
        break;
    case FM_Bitmap:
        if (!texture) return false;
        GXSetNumChans(1);
        GXSetTevSwapMode(1, GX_TEV_SWAP0, GX_TEV_SWAP0);
        LoadTexture(texture, Fill.WrapMode, GX_TEXMAP0, GX_TEXMAP_NULL);
        GenerateFromPositions(Fill, texture, 0);
        LoadCxformRegisters(cx);
        tev.Transform(GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL, TexColor(texture), GX_CA_TEXA);
        texGens = 1;
        break;
    case FM_BitmapText:
        if (!texture) return false;
        GXSetChanCtrl(GX_COLOR0A0, false, GX_SRC_VTX, GX_SRC_VTX, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
        GXSetNumChans(1);
        GXSetTevSwapMode(1, GX_TEV_SWAP0, GX_TEV_SWAP0);
        LoadTexture(texture, Wrap_Clamp, GX_TEXMAP0, GX_TEXMAP1);
        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
        LoadCxformRegisters(cx);
        // The vertex colour goes through the transform first, and the glyph then scales only its
        // alpha; the texture's own colour is never used. A vertex alpha of 255 over a glyph alpha
        // of 128 gives about 128, before any separate alpha image.
        tev.Transform(GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0, GX_CC_RASC, GX_CA_RASA);
        tev.MultiplyAlpha(GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0, GX_CA_TEXA);
        if (texture->IsTransparent) tev.MultiplyAlpha(GX_TEXCOORD0, GX_TEXMAP1, GX_COLOR1A1, GX_CA_TEXA);
        texGens = 1;
        break;
    case FM_Gouraud: {
        GTextureWiiImpl* second = FillTextureOf(Fill2);
        // Both textures must have texels; if the second has none, the fill is drawn with the first
        // alone.
        const bool twoTextures = texture && second && GouraudType >= GFill_2Texture;
        // XY16iC32 vertices have no factor word, so channel 1 would have nothing to read and its
        // stage is left out.
        const bool factorChannel = renderer->VertexFmt != Vertex_XY16iC32;
        SetVertexColorChannels(true);
        if (!texture) {
            GXSetTevSwapMode(1, GX_TEV_SWAP0, GX_TEV_SWAP0);
            LoadCxformRegisters(cx);
            tev.Transform(GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0, GX_CC_RASC, GX_CA_RASA);
            GXSetNumChans(factorChannel ? 2 : 1);
            if (factorChannel) tev.MultiplyAlpha(GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR1A1, GX_CA_RASA);
        } else if (GouraudType == GFill_1Texture) {
            GXSetNumChans(1);
            LoadTexture(texture, Fill.WrapMode, GX_TEXMAP0, GX_TEXMAP1);
            GenerateFromPositions(Fill, texture, 0);
            GXSetTevSwapMode(1, GX_TEV_SWAP0, GX_TEV_SWAP0);
            // With nothing to transform, one stage can take the texture colour and multiply the
            // two alphas. Otherwise the transform needs a stage of its own, and the vertex alpha
            // follows in the next.
            if (cx.IsIdentity()) {
                tev.Stage(GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC, GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO);
            } else {
                LoadCxformRegisters(cx);
                tev.Transform(GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL, TexColor(texture), GX_CA_TEXA);
                // For XY16iCF32 vertices channel 0 carries the factor word here, as arranged by
                // DrawIndexedTriList.
                tev.MultiplyAlpha(GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0, GX_CA_RASA);
            }
            if (texture->IsTransparent) tev.MultiplyAlpha(GX_TEXCOORD0, GX_TEXMAP1, GX_COLOR1A1, GX_CA_TEXA);
            texGens = 1;
        } else if (!twoTextures) {
            GXSetNumChans(2);
            LoadTexture(texture, Fill.WrapMode, GX_TEXMAP0, GX_TEXMAP1);
            GenerateFromPositions(Fill, texture, 0);
            tev.Stage(GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
            GXSetTevSwapMode(1, GX_TEV_SWAP1, GX_TEV_SWAP0);
            // Mixes from the vertex colour toward the texture, weighted by channel 1: weight 0
            // keeps the vertex colour and 255 gives the texture. The raster swap chosen for stage
            // 1 applies to this weight, so this must remain the second stage.
            tev.Stage(GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR1A1, GX_CC_CPREV, TexColor(texture), GX_CC_RASC, GX_CC_ZERO, GX_CA_APREV, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO);
            if (texture->IsTransparent) tev.MultiplyAlpha(GX_TEXCOORD0, GX_TEXMAP1, GX_COLOR1A1, GX_CA_TEXA);
            // The transform comes after the mix, so it acts on the blended result rather than on
            // either input.
            if (!cx.IsIdentity()) {
                LoadCxformRegisters(cx);
                tev.Transform(GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0, GX_CC_CPREV, GX_CA_APREV);
            }
            tev.MultiplyAlpha(GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR1A1, GX_CA_RASA);
            texGens = 1;
        } else {
            GXSetNumChans(2);
            GXSetTevSwapMode(1, GX_TEV_SWAP1, GX_TEV_SWAP0);
            // Map 1 is taken by the second texture, so neither texture can bind a separate alpha
            // image.
            LoadTexture(texture, Fill.WrapMode, GX_TEXMAP0, GX_TEXMAP_NULL);
            GenerateFromPositions(Fill, texture, 0);
            LoadTexture(second, Fill2.WrapMode, GX_TEXMAP1, GX_TEXMAP_NULL);
            GenerateFromPositions(Fill2, second, 1);
            tev.Stage(GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, TexColor(texture), GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
            // The weight runs the other way from the one-texture mix: 255 keeps the first texture,
            // held in the previous register, and 0 shows the second.
            tev.Stage(GX_TEXCOORD1, GX_TEXMAP1, GX_COLOR1A1, TexColor(second), GX_CC_CPREV, GX_CC_RASC, GX_CC_ZERO, GX_CA_TEXA, GX_CA_APREV, GX_CA_RASA, GX_CA_ZERO);
            if (!cx.IsIdentity()) {
                LoadCxformRegisters(cx);
                tev.Transform(GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0, GX_CC_CPREV, GX_CA_APREV);
            }
            texGens = 2;
        }
        break;
    }
    default: return false;
    }
    // Adds a stage that multiplies colour by alpha and keeps alpha: 200 at alpha 128 becomes about
    // 100. In these cases ApplyBlendMode sets a source factor other than source alpha, so
    // transparency has to be in the colour already.
    if (renderer->BlendMode == Blend_Multiply || renderer->BlendMode == Blend_Subtract || (renderer->RenderMode & GViewport::View_AlphaComposite))
        tev.Stage(GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0, GX_CC_ZERO, GX_CC_CPREV, GX_CC_APREV, GX_CC_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV, false);
    // The counts come last, once the optional stages are known; a stage beyond the count would not
    // run.
    GXSetNumTevStages(uint8_t(tev.Count()));
    GXSetNumTexGens(uint8_t(texGens));
    return true;
}

} // namespace Scaleform
