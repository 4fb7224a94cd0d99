// Drawing of the movie renderer: the kit's buffers sent to the pipe in immediate mode, and masks kept
// as depth levels (the depth buffer carries them in place of a stencil buffer).
#include "Source/Engine/Scaleform/GRendererWiiImpl.h"

#include "Platform/Console/GX/GX.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Scaleform/GTextureWiiImpl.h"

namespace Scaleform {

namespace {

// GXBegin takes a 16-bit vertex count, which sets all three limits: 21845 triangles need 65535
// vertices, 65534 joined lines need 65535, and 16383 quads need 65532.
constexpr int kMaxTrianglesPerDraw = 21845;
constexpr int kMaxLinesPerDraw = 65534;
constexpr int kMaxQuadsPerDraw = 16383;
// Depth step between mask levels, multiplied by StencilCounter in ApplyMatrix.
constexpr float kMaskLevelDepth = -10.0f;
constexpr int16_t kMaskClearDepth = -254;

// The kit's buffers are read byte by byte, high byte first, so neither alignment nor host byte
// order matters; the bytes FF FE give -2 here and 65534 in ReadU16.
int16_t ReadS16(const uint8_t* p) { return static_cast<int16_t>((p[0] << 8) | p[1]); }
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint32_t ReadU32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }

/// A vertex colour word goes to the pipe least significant byte first: red, green, blue, alpha.
void SendColorWord(uint32_t word) { GXColor4u8(uint8_t(word), uint8_t(word >> 8), uint8_t(word >> 16), uint8_t(word >> 24)); }

// Four bytes of position, then four for each colour word. Zero marks a format that cannot be
// drawn, and DrawIndexedTriList refuses it.
int VertexStride(GRenderer::VertexFormat format) {
    switch (format) {
    case GRenderer::Vertex_XY16i: return 4;
    case GRenderer::Vertex_XY16iC32: return 8;
    case GRenderer::Vertex_XY16iCF32: return 12;
    default: return 0;
    }
}

void ResetAlphaCompare() { GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0); }

} // namespace

// The third row ignores the shape and puts everything drawn at the depth of the current mask
// level: at StencilCounter 2 that is -20. Masks and the content under them both pass through here,
// so their depths match exactly and the equal test set by EndSubmitMask can work.
void GRendererWiiImpl::ApplyMatrix(const GMatrix2D& matrix) {
    GMatrix2D m = ViewportMatrix;
    m.Prepend(matrix);
    Mtx pos = {{m.M_[0][0], m.M_[0][1], 0, m.M_[0][2]}, {m.M_[1][0], m.M_[1][1], 0, m.M_[1][2]}, {0, 0, 1, kMaskLevelDepth * float(StencilCounter)}};
    GXLoadPosMtxImm(pos, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
}

// Validates the whole request before it touches the vertex setup, then sends each corner's data
// directly instead of handing the pipe an index array. Indices count from baseVertexIndex, and
// numVertices bounds them.
void GRendererWiiImpl::DrawIndexedTriList(int baseVertexIndex, int, int numVertices, int startIndex, int triangleCount) {
    if (StencilCounter > 0 && !DrawingMasks) GXInvalidateTexAll();
    const int stride = VertexStride(VertexFmt);
    if (!ModeSet || !pVertexData || !pIndexData || IndexFmt != Index_16 || stride == 0) return;
    if (baseVertexIndex < 0 || startIndex < 0 || numVertices <= 0 || triangleCount <= 0 || triangleCount > kMaxTrianglesPerDraw) return;
    const uint8_t* vertices = static_cast<const uint8_t*>(pVertexData) + size_t(baseVertexIndex) * stride;
    const uint8_t* indices = static_cast<const uint8_t*>(pIndexData) + size_t(startIndex) * 2;

    // A triangle naming a vertex past numVertices is skipped rather than read out of the buffer.
    int drawn = 0;
    // GXBegin must be told exactly how many vertices follow, so the usable triangles are counted
    // first. With 10 triangles of which 2 are skipped, it announces 24 vertices. The test in the
    // sending loop must stay identical to this one.
    for (int t = 0; t < triangleCount; ++t) {
        const uint8_t* tri = indices + size_t(t) * 6;
        if (ReadU16(tri) < numVertices && ReadU16(tri + 2) < numVertices && ReadU16(tri + 4) < numVertices) ++drawn;
    }
    const GFxFillStyle& style = CurrentStyles[0];
    // The style loads its pipe state before GXBegin, as state may not change between GXBegin and
    // GXEnd. False means there is nothing to draw with, so the draw is dropped.
    if (!style.Apply(this, CurrentMatrix)) return;
    ApplyMatrix(CurrentMatrix);

    GXClearVtxDesc();
    DCFlushRange(const_cast<uint8_t*>(vertices), uint32_t(numVertices) * uint32_t(stride));
    GXInvalidateVtxCache();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXVtxFmt format = GX_VTXFMT0;
    // The one-texture Gouraud program reads its vertex alpha from colour channel 0. For XY16iCF32
    // vertices the factor word at offset 8 is therefore sent as colour 0, and the colour word at
    // offset 4 is left out.
    const bool factorAsColor0 = VertexFmt == Vertex_XY16iCF32 && !DrawingMasks && style.Mode == FM_Gouraud && style.GouraudType == GFill_1Texture;
    if (VertexFmt == Vertex_XY16iC32 || factorAsColor0) {
        GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
        format = GX_VTXFMT2;
    } else if (VertexFmt == Vertex_XY16iCF32) {
        GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
        GXSetVtxDesc(GX_VA_CLR1, GX_DIRECT);
        format = GX_VTXFMT3;
    }
    GXBegin(GX_TRIANGLES, format, uint16_t(3 * drawn));
    for (int t = 0; t < triangleCount; ++t) {
        const uint8_t* tri = indices + size_t(t) * 6;
        const uint16_t corner[3] = {ReadU16(tri), ReadU16(tri + 2), ReadU16(tri + 4)};
        if (corner[0] >= numVertices || corner[1] >= numVertices || corner[2] >= numVertices) continue;
        // What is sent for each corner must match the descriptor set above in number and order:
        // position, colour 0, then colour 1 if enabled. One word too many or too few would shift
        // all the data after it.
        for (uint16_t index : corner) {
            const uint8_t* v = vertices + size_t(index) * stride;
            GXPosition2s16(ReadS16(v), ReadS16(v + 2));
            if (factorAsColor0) {
                SendColorWord(ReadU32(v + 8));
            } else if (VertexFmt != Vertex_XY16i) {
                SendColorWord(ReadU32(v + 4));
                if (VertexFmt == Vertex_XY16iCF32) SendColorWord(ReadU32(v + 8));
            }
        }
    }
    GXEnd();
    RenderStats.Triangles += uint32_t(drawn);
    RenderStats.Primitives += 1;
    ResetAlphaCompare();
}

// Draws with style slot 1. Only the plain position format is accepted, since the line vertices
// carry no colour words.
void GRendererWiiImpl::DrawLineStrip(int baseVertexIndex, int lineCount) {
    if (!ModeSet || !pVertexData || VertexFmt != Vertex_XY16i) return;
    if (baseVertexIndex < 0 || lineCount <= 0 || lineCount > kMaxLinesPerDraw) return;
    if (!CurrentStyles[1].Apply(this, CurrentMatrix)) return;
    ApplyMatrix(CurrentMatrix);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    const uint8_t* v = static_cast<const uint8_t*>(pVertexData) + size_t(baseVertexIndex) * 4;
    GXBegin(GX_LINESTRIP, GX_VTXFMT6, uint16_t(lineCount + 1));
    // A strip of n lines has n + 1 points, hence the inclusive bound: 3 lines send 4 vertices.
    for (int i = 0; i <= lineCount; ++i, v += 4) GXPosition3s16(ReadS16(v), ReadS16(v + 2), 0);
    GXEnd();
    RenderStats.Lines += uint32_t(lineCount);
    RenderStats.Primitives += 1;
}

void GRendererWiiImpl::DrawBitmaps(BitmapDesc* list, int listSize, int startIndex, int count, const GTexture* texture, const GMatrix2D& matrix, CacheProvider*) {
    if (!ModeSet || !list || !texture) return;
    if (StencilCounter > 0 && !DrawingMasks) GXInvalidateTexAll();
    // The start is checked against the list size before the subtraction, so the difference cannot
    // be negative, and no sum of start and count can overflow. With 10 entries and a start of 8, a
    // count of 2 passes and 3 is refused.
    if (startIndex < 0 || count <= 0 || count > kMaxQuadsPerDraw || startIndex > listSize || count > listSize - startIndex) return;
    GFxFillStyle& style = CurrentStyles[2];
    // Slot 2 is refilled on each call, so it takes the colour transform in force now.
    style.SetBitmapText(const_cast<GTexture*>(texture), CurrentCxform);
    if (!style.Apply(this, matrix)) return;
    ApplyMatrix(matrix);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXBegin(GX_QUADS, GX_VTXFMT4, uint16_t(4 * count));
    for (int i = startIndex; i < startIndex + count; ++i) {
        const BitmapDesc& quad = list[i];
        // The four arrays list the corners in the same order, from top left by way of top right,
        // so index k pairs each position with its own texture coordinate.
        const float xs[4] = {quad.Coords.Left, quad.Coords.Right, quad.Coords.Right, quad.Coords.Left};
        const float ys[4] = {quad.Coords.Top, quad.Coords.Top, quad.Coords.Bottom, quad.Coords.Bottom};
        const float us[4] = {quad.TextureCoords.Left, quad.TextureCoords.Right, quad.TextureCoords.Right, quad.TextureCoords.Left};
        const float vs[4] = {quad.TextureCoords.Top, quad.TextureCoords.Top, quad.TextureCoords.Bottom, quad.TextureCoords.Bottom};
        for (int k = 0; k < 4; ++k) {
            GXPosition2f32(xs[k], ys[k]);
            GXColor4u8(quad.Color.GetRed(), quad.Color.GetGreen(), quad.Color.GetBlue(), quad.Color.GetAlpha());
            GXTexCoord2f32(us[k], vs[k]);
        }
    }
    GXEnd();
    RenderStats.Triangles += 2 * uint32_t(count);
    RenderStats.Primitives += 1;
    ResetAlphaCompare();
    const auto* wii = static_cast<const GTextureWiiImpl*>(static_cast<const GTextureWii*>(texture));
    // The fence is set after the quads, so once it has passed, the pipe is done with this use of
    // the texture.
    if (pRenderSync && wii->TexSize != 0) wii->LastUse = pRenderSync->SetFence();
}

// Starts a mask pass: the shapes drawn until EndSubmitMask change only the depth buffer. The level
// is adjusted here, before those shapes arrive, so ApplyMatrix gives them the new level's depth.
void GRendererWiiImpl::BeginSubmitMask(SubmitMaskMode mode) {
    if (!ModeSet) return;
    // Level 0 is "no mask": there is nothing below it to return to.
    if (mode == Mask_Decrement && StencilCounter <= 0) return;
    GXSetColorUpdate(false);
    GXSetAlphaUpdate(false);
    switch (mode) {
    case Mask_Clear:
        GXSetZMode(true, GX_ALWAYS, true);
        GXSetCurrentMtx(GX_IDENTITY);
        GXSetNumChans(1);
        GXSetNumTexGens(0);
        GXSetNumTevStages(1);
        GXSetTevOrder(0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
        GXSetTevKAlphaSel(0, GX_TEV_KCSEL_8_8);
        GXSetTevColorIn(0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ONE);
        GXSetTevAlphaIn(0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST);
        GXSetTevColorOp(0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, false, GX_TEVPREV);
        GXSetTevAlphaOp(0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, false, GX_TEVPREV);
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXBegin(GX_QUADS, GX_VTXFMT6, 4);
        GXPosition3s16(-1, -1, kMaskClearDepth);
        GXPosition3s16(1, -1, kMaskClearDepth);
        GXPosition3s16(1, 1, kMaskClearDepth);
        GXPosition3s16(-1, 1, kMaskClearDepth);
        GXEnd();
        GXSetDstAlpha(false, 0);
        BlendMode = kMaskClearBlend;
        // Shapes that follow a clear belong to level 1, at depth -10.
        StencilCounter = 1;
        break;
    case Mask_Increment:
        GXSetZMode(true, GX_GREATER, true);
        ++StencilCounter;
        break;
    case Mask_Decrement:
        // The shape is drawn again one level up and must overwrite the deeper value whatever is
        // there: going from level 2 to 1 replaces -20 with -10.
        GXSetZMode(true, GX_ALWAYS, true);
        --StencilCounter;
        break;
    }
    // Makes GFxFillStyle::Apply choose the mask program, whatever the style holds.
    DrawingMasks = 1;
}

void GRendererWiiImpl::EndSubmitMask() {
    if (!ModeSet) return;
    DrawingMasks = 0;
    BlendMode = Blend_None;
    ApplyBlendMode(BlendMode);
    // Content passes only where the depth equals its own level, which is where the mask was
    // written. Depth writes are off so that the mask survives for the draws that follow.
    GXSetZMode(true, GX_EQUAL, false);
    GXSetColorUpdate(true);
    GXSetAlphaUpdate((RenderMode & GViewport::View_AlphaComposite) != 0);
}

// Returns to level 0 and turns the depth test off, so content shows everywhere. The depth values
// stay in the buffer but are no longer looked at.
void GRendererWiiImpl::DisableMask() {
    if (!ModeSet) return;
    StencilCounter = 0;
    GXSetZMode(false, GX_ALWAYS, false);
    GXSetColorUpdate(true);
    GXSetAlphaUpdate((RenderMode & GViewport::View_AlphaComposite) != 0);
}

} // namespace Scaleform
