/*
 * Brackets a movie's drawing on the GX pipe: BeginDisplay sets the pipe state that the draws start
 * from, and EndDisplay restores a small part of it. SetDependentVideoMode has to come first,
 * because without ModeSet both calls return at once and GetRenderCaps fails. Textures made here
 * are linked into a list, so that ReleaseResources can empty those still in use and cut them off
 * from the renderer. Vertex and index data are held as bare pointers for later draws.
 */
#include "Source/Engine/Scaleform/GRendererWiiImpl.h"

#include "Platform/Console/GX/GX.h"
#include "Platform/Console/MTX/MTX.h"
#include "Platform/Console/VI/VI.h"
#include "Source/Engine/Scaleform/GTextureWiiImpl.h"

#include <algorithm>
#include <new>

namespace Scaleform {

namespace {

constexpr int kBlendStackReserve = 16;
constexpr uint32_t kVertexFormatBits = 0x1B;
constexpr uint32_t kBlendModeBits = 0x30B;
constexpr uint32_t kMaxTextureSide = 1024;
constexpr GXColor kOpaqueWhite = {0xFF, 0xFF, 0xFF, 0xFF};

void LoadIdentityPosMtx(uint32_t slot) {
    Mtx identity;
    PSMTXIdentity(identity);
    GXLoadPosMtxImm(identity, slot);
}

} // namespace

GRendererWii* GRendererWii::CreateRenderer() { return new GRendererWiiImpl(); }

GRendererWiiImpl::~GRendererWiiImpl() {
    ReleaseResources();
    GMemory::Free(blendStack);
}

bool GRendererWiiImpl::GetRenderCaps(RenderCaps* caps) {
    if (!ModeSet || !caps) return false;
    // Without a sync object one more bit is reported: 0x330D | 0x40000 = 0x4330D.
    caps->CapBits = pRenderSync ? kCapBits : kCapBits | kCapNoRenderSync;
    caps->VertexFormats = kVertexFormatBits;
    caps->BlendModes = kBlendModeBits;
    caps->MaxTextureSize = kMaxTextureSide;
    return true;
}

GTexture* GRendererWiiImpl::CreateTexture() {
    auto* texture = new GTextureWiiImpl(this);
    // The list takes no reference here; a texture destroyed earlier leaves it through
    // UnlinkTexture.
    if (texture) Textures.PushFront(texture);
    return texture;
}

void GRendererWiiImpl::UnlinkTexture(GTextureWiiImpl* texture) { texture->Unlink(); }

void GRendererWiiImpl::BeginFrame() {
    if (pRenderSync) pRenderSync->BeginFrame();
}

void GRendererWiiImpl::EndFrame() {
    if (pRenderSync) pRenderSync->EndFrame();
    for (uint32_t i = 0; i < Handlers.Count(); ++i) Handlers.At(i)->OnEvent(this, EventHandler::Event_EndFrame);
}

bool GRendererWiiImpl::ReserveBlendStack(int capacity) {
    if (capacity <= blendStackCapacity) return true;
    // The result goes to a local first, so a failed growth leaves the old pointer and capacity in
    // place.
    auto* grown = static_cast<int*>(GMemory::Realloc(blendStack, sizeof(int) * size_t(capacity)));
    if (!grown) return false;
    blendStack = grown;
    blendStackCapacity = capacity;
    return true;
}

void GRendererWiiImpl::BeginDisplay(GColor background, const GViewport& viewport, float x0, float x1, float y0, float y1) {
    if (!ModeSet) return;
    RenderMode = viewport.Flags & GViewport::View_AlphaComposite;

    // Zero fraction bits mean that S16 positions count whole units. The formats stay loaded for
    // later draws to pick from; the background quad below uses GX_VTXFMT1.
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XY, GX_S16, 0);
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_POS, GX_POS_XY, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_POS, GX_POS_XY, GX_S16, 0);
    GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT3, GX_VA_POS, GX_POS_XY, GX_S16, 0);
    GXSetVtxAttrFmt(GX_VTXFMT3, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT3, GX_VA_CLR1, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT4, GX_VA_POS, GX_POS_XY, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT4, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT4, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT6, GX_VA_POS, GX_POS_XYZ, GX_S16, 0);

    GXSetTevSwapModeTable(GX_TEV_SWAP0, GX_CH_RED, GX_CH_GREEN, GX_CH_BLUE, GX_CH_ALPHA);
    // Swap table 1 differs from table 0 only in feeding the blue channel to alpha.
    GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_RED, GX_CH_GREEN, GX_CH_BLUE, GX_CH_BLUE);

    // The floor of 1 avoids a division by zero. With x0 = 100 and x1 = 740, dx is 640 and the
    // offset -1 - 200 / 640 = -1.3125, so x = 100 maps to -1 and x = 740 to 1.
    const float dx = std::max(x1 - x0, 1.0f), dy = std::max(y1 - y0, 1.0f);
    ViewportMatrix = GMatrix2D::Scaling(2 / dx, 2 / dy);
    ViewportMatrix.M_[0][2] = -1 - 2 * x0 / dx;
    ViewportMatrix.M_[1][2] = -1 - 2 * y0 / dy;
    // Must follow the two translation writes, which would otherwise overwrite what UserMatrix
    // adds. A later SetUserMatrix does not reach ViewportMatrix until the next BeginDisplay.
    ViewportMatrix.Prepend(UserMatrix);

    Mtx44 projection;
    // Top is -1 and bottom is 1, so y grows downwards and y0 lands on the upper edge.
    C_MTXOrtho(projection, -1, 1, -1, 1, 0, 255);
    GXSetProjection(projection, GX_ORTHOGRAPHIC);

    const float left = float(viewport.Left), top = float(viewport.Top), width = float(viewport.Width), height = float(viewport.Height);
    // When only one field is rendered per frame, the viewport has to shift with the field about to
    // be shown.
    if (pRmode && pRmode->field_rendering && !(viewport.Flags & GViewport::View_NoFieldJitter))
        GXSetViewportJitter(left, top, width, height, 0, 1, VIGetNextField());
    else
        GXSetViewport(left, top, width, height, 0, 1);

    // An identity matrix lets the background quad give its corners directly in the -1 to 1 range;
    // slot 0 is left to ApplyMatrix.
    LoadIdentityPosMtx(GX_PNMTX2);
    GXSetCurrentMtx(GX_PNMTX2);

    // Entries still pushed from an earlier display are dropped.
    blendStackSize = 0;
    ReserveBlendStack(kBlendStackReserve);
    BlendMode = Blend_None;
    ApplyBlendMode(BlendMode);

    GXSetZMode(false, GX_ALWAYS, false);
    GXSetFog(GX_FOG_NONE, 0, 1, 0, 1, {0, 0, 0, 0});
    GXSetClipMode(GX_CLIP_ENABLE);
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
    GXSetCullMode(GX_CULL_NONE);
    // Negative values become 0 before the cast; -8 would otherwise turn into 4294967288.
    GXSetScissor(uint32_t(std::max(viewport.Left, 0)), uint32_t(std::max(viewport.Top, 0)), uint32_t(std::max(viewport.Width, 0)), uint32_t(std::max(viewport.Height, 0)));
    StencilCounter = 0;
    DrawingMasks = 0;

    GXSetNumChans(1);
    // With lighting off and register sources, each channel puts out its material colour, here
    // opaque white.
    for (GXChannelID pair : {GX_COLOR0A0, GX_COLOR1A1}) {
        GXSetChanCtrl(pair, false, GX_SRC_REG, GX_SRC_REG, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
        GXSetChanAmbColor(pair, kOpaqueWhite);
        GXSetChanMatColor(pair, kOpaqueWhite);
    }

    GXSetNumTexGens(0);
    GXSetNumIndStages(0);
    // The index serves both as TEV stage and as texture coordinate. The generators are only
    // prepared, as their count was just set to 0.
    for (uint32_t i = 0; i < 8; ++i) {
        const GXTexCoordID coord = GXTexCoordID(i);
        GXSetTevDirect(i);
        GXSetTevSwapMode(i, GX_TEV_SWAP0, GX_TEV_SWAP0);
        GXEnableTexOffsets(coord, false, false);
        GXSetTexCoordGen(coord, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
        GXSetTexCoordScaleManually(coord, false, 0, 0);
        GXSetTexCoordCylWrap(coord, false, false);
    }

    // A fully transparent background draws nothing. Otherwise channel 0 carries its colour, which
    // stays in the material register after the quad.
    if (background.GetAlpha() != 0) {
        GXSetChanMatColor(GX_COLOR0A0, {background.GetRed(), background.GetGreen(), background.GetBlue(), background.GetAlpha()});
        GXSetChanCtrl(GX_COLOR0A0, false, GX_SRC_REG, GX_SRC_REG, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetNumTevStages(1);
        GXSetTevOrder(0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
        GXSetTevOp(0, GX_PASSCLR);
        // The count must match the four positions that follow, or the pipe reads later commands as
        // vertex data.
        GXBegin(GX_QUADS, GX_VTXFMT1, 4);
        GXPosition2f32(1, 1);
        GXPosition2f32(1, -1);
        GXPosition2f32(-1, -1);
        GXPosition2f32(-1, 1);
        GXEnd();
    }
}

void GRendererWiiImpl::EndDisplay() {
    if (!ModeSet) return;
    // Leaves matrix 0 current and one stage that modulates texture 0 by channel 0. Depth mode,
    // scissor and projection stay as the display left them.
    GXSetCurrentMtx(GX_PNMTX0);
    GXSetNumTevStages(1);
    GXSetTevOrder(0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(0, GX_MODULATE);
    GXSetClipMode(GX_CLIP_ENABLE);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
}

void GRendererWiiImpl::GetRenderStats(Stats* stats, bool reset) {
    // The copy comes before the reset, so one call can fetch the totals and start again; a null
    // pointer with reset just clears.
    if (stats) *stats = RenderStats;
    if (reset) RenderStats = Stats();
}

void GRendererWiiImpl::ReleaseResources() {
    while (!Textures.IsEmpty()) {
        auto* texture = static_cast<GTextureWiiImpl*>(static_cast<GTextureWii*>(Textures.pNext));
        // Cleared first, so change handlers receive a null renderer and a destructor run by
        // Release does not call back into this object.
        texture->pRenderer = nullptr;
        // A count of 0 gets only the unlink, since AddRef and Release would take it to 1 and down
        // to 0 again.
        if (texture->GetRefCount() == 0) {
            texture->Unlink();
            continue;
        }
        // The extra reference keeps the texture alive if a handler drops its own during the
        // notification.
        texture->AddRef();
        texture->ReleasedByRenderer();
        texture->Unlink();
        texture->Release();
    }
    // The mode is reset before the handlers run, so they already see DisplayStatus_NoModeSet.
    if (ModeSet) ResetVideoMode();
    for (uint32_t i = 0; i < Handlers.Count(); ++i) Handlers.At(i)->OnEvent(this, EventHandler::Event_Release);
}

GRenderSyncWii* GRendererWiiImpl::CreateRenderSync_DrawSync() { return new (std::nothrow) GRenderSyncWii_DrawSync(); }

GRenderSyncWii* GRendererWiiImpl::CreateRenderSync_DrawDone() { return new (std::nothrow) GRenderSyncWii_DrawDone(); }

bool GRendererWiiImpl::SetDependentVideoMode(const GXRenderModeObj* rmode, GRenderSyncWii* sync, int, int) {
    // Both pointers are kept, not copied, and nothing here deletes them, so the objects must
    // outlive their use by the renderer.
    pRmode = rmode;
    pRenderSync = sync;
    ModeSet = true;
    return true;
}

bool GRendererWiiImpl::ResetVideoMode() {
    if (ModeSet) {
        pRmode = nullptr;
        ModeSet = false;
    }
    return true;
}

void GRendererWiiImpl::SetVertexData(const void* data, int, VertexFormat format, CacheProvider*) {
    // Only the address is stored; the buffer must stay valid until the draws that read it are
    // done.
    pVertexData = data;
    VertexFmt = format;
}

void GRendererWiiImpl::SetIndexData(const void* data, int, IndexFormat format, CacheProvider*) {
    pIndexData = data;
    IndexFmt = format;
}

} // namespace Scaleform
