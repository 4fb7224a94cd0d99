// The renderer's baseline pipe configuration, re-asserted after the UI movie layer has drawn. The
// pipe has no z textures, no coplanar switch and no indirect texture scales, so the baseline leaves
// those out; it turns indirect stages, texture offsets and clipping back to what every draw expects.
#include "Source/Engine/Graphics/RenderState.h"

#include "Platform/Console/GX/GX.h"
#include "Platform/Console/MTX/MTX.h"

#include <initializer_list>

namespace Graphics {

namespace {

constexpr uint32_t kStages = 16, kDirectStages = 8, kTexGens = 8;

// Covers first up to but not including end: stages 8 to 15 from SetFullState and 0 to 7 from
// WiiSetDefaultStates, so a full reset reaches all 16. Each stage is left with a constant colour
// of one quarter, a constant alpha of one and no indirect lookup.
void ResetStages(uint32_t first, uint32_t end) {
    for (uint32_t stage = first; stage < end; ++stage) {
        GXSetTevKColorSel(stage, GX_TEV_KCSEL_2_8);
        GXSetTevKAlphaSel(stage, GX_TEV_KCSEL_8_8);
        GXSetTevSwapMode(stage, GX_TEV_SWAP0, GX_TEV_SWAP0);
        GXSetTevDirect(stage);
    }
}

void SetFullState() {
    Mtx identity;
    PSMTXIdentity(identity);
    GXSetNumTexGens(1);
    GXClearVtxDesc();
    GXInvalidateVtxCache();
    GXSetLineWidth(6, GX_TO_ZERO);
    GXSetPointSize(6, GX_TO_ZERO);
    GXLoadPosMtxImm(identity, GX_PNMTX0);
    GXLoadNrmMtxImm(identity, GX_PNMTX0);
    GXLoadTexMtxImm(identity, GX_IDENTITY, GX_MTX2x4);
    GXLoadTexMtxImm(identity, GX_PTIDENTITY, GX_MTX3x4);
    GXSetCullMode(GX_CULL_BACK);
    GXSetNumChans(0);
    for (uint32_t stage = kDirectStages; stage < kStages; ++stage) GXSetTevOrder(stage, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
    GXSetNumTevStages(1);
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
    GXSetBlendMode(GX_BM_NONE, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
    GXSetColorUpdate(true);
    GXSetAlphaUpdate(true);
    GXSetZMode(true, GX_LEQUAL, true);
    GXSetZCompLoc(true);
    GXSetDither(true);
    GXSetDstAlpha(false, 0);
    ResetStages(kDirectStages, kStages);
}

} // namespace

// These calls go straight to the pipe and leave the values in stateNodes as they were. After a
// full reset the pipe culls back faces while the starting default of RS_CULL is 1, front;
// InvalidateCache is what applies the cache's defaults again.
void RenderState::WiiSetDefaultStates(bool partial) {
    if (!partial) SetFullState();
    for (uint32_t i = 0; i < kTexGens; ++i)
        GXSetTexCoordGen2(static_cast<GXTexCoordID>(i), GX_TG_MTX2x4, static_cast<GXTexGenSrc>(GX_TG_TEX0 + i), GX_IDENTITY, false, GX_PTIDENTITY);
    for (uint32_t i = 0; i < kTexGens; ++i) GXEnableTexOffsets(static_cast<GXTexCoordID>(i), false, false);
    GXSetCurrentMtx(GX_PNMTX0);
    GXSetClipMode(GX_CLIP_ENABLE);
    const GXColor black = {0, 0, 0, 0}, white = {255, 255, 255, 255};
    for (GXChannelID channel : {GX_COLOR0A0, GX_COLOR1A1}) {
        // With lighting off the channel puts out the material colour, here the vertex's own; the
        // white register counts only for a draw that switches the source to it.
        GXSetChanCtrl(channel, false, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
        GXSetChanAmbColor(channel, black);
        GXSetChanMatColor(channel, white);
    }
    GXInvalidateTexAll();
    // Stage n reads texture n through coordinate n, which the loop above generates from the
    // vertex's texture coordinate n unchanged.
    for (uint32_t stage = 0; stage < kDirectStages; ++stage)
        GXSetTevOrder(stage, static_cast<GXTexCoordID>(stage), stage, GX_COLOR0A0);
    GXSetTevOp(0, GX_REPLACE);
    ResetStages(0, kDirectStages);
    GXSetTevSwapModeTable(GX_TEV_SWAP0, GX_CH_RED, GX_CH_GREEN, GX_CH_BLUE, GX_CH_ALPHA);
    // Tables 1 to 3 spread one channel over red, green and blue: a texel (10, 20, 30, 40) reads as
    // (20, 20, 20, 40) through table 2.
    GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_RED, GX_CH_RED, GX_CH_RED, GX_CH_ALPHA);
    GXSetTevSwapModeTable(GX_TEV_SWAP2, GX_CH_GREEN, GX_CH_GREEN, GX_CH_GREEN, GX_CH_ALPHA);
    GXSetTevSwapModeTable(GX_TEV_SWAP3, GX_CH_BLUE, GX_CH_BLUE, GX_CH_BLUE, GX_CH_ALPHA);
    GXSetNumIndStages(0);
    GXSetFog(GX_FOG_NONE, 0.0f, 1.0f, 0.1f, 1.0f, black);
    GXSetFogRangeAdj(false, 0, nullptr);
}

} // namespace Graphics
