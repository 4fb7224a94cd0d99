// Drawing the queued blob shadows: each a textured diamond multiplied into the frame buffer, white
// texels darkening it to the shadow colour, black texels leaving it as it is.
#include "Source/Engine/Graphics/ShadowSimpleCache.h"

#include "Platform/Console/GX/GX.h"
#include "Source/Engine/Graphics/Display.h"
#include "Source/Engine/Graphics/RenderState.h"
#include "Source/Engine/Graphics/Texture.h"
#include "Source/Engine/Graphics/Viewport.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/TextureResourceEntity.h"

namespace Graphics {

// Big-endian, as the pipe reads vertex arrays.
const BE<float> gFloatTex[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};

namespace {

// The console texture of a blob's texture entity; null when it has none to show.
const GXTexObj* BlobTexObj(const ShadowSimpleCache& c) {
    if (!c.textureHandle || !c.textureHandle->entity) return nullptr;
    const Texture* texture = static_cast<const World::TextureResourceEntity*>(c.textureHandle->entity)->GetTexture();
    return texture ? texture->tex : nullptr;
}

void SetBlobPipeState() {
    GXSetNumChans(1);
    GXSetNumTexGens(1);
    GXSetTevSwapModeTable(GX_TEV_SWAP0, GX_CH_RED, GX_CH_GREEN, GX_CH_BLUE, GX_CH_RED);
    GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP0, GX_TEV_SWAP0);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_ZERO, GX_BL_SRCCLR, GX_LO_NOOP);
    GXSetNumTevStages(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    // (1 - texture) * 1 + texture * rasterised: white texels take the shadow colour.
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ONE, GX_CC_RASC, GX_CC_TEXC, GX_CC_ZERO);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, GX_TEVPREV);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_INDEX8);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXSetArray(GX_VA_TEX0, gFloatTex, sizeof gFloatTex[0]);
    GXSetChanMatColor(GX_COLOR0A0, GXColor{255, 255, 255, 255});
    // Lit without lights: the rasterised colour is the ambient register, the blob's colour.
    GXSetChanCtrl(GX_COLOR0A0, true, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
}

void RestorePipeState() {
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    GXSetTevSwapModeTable(GX_TEV_SWAP0, GX_CH_RED, GX_CH_GREEN, GX_CH_BLUE, GX_CH_ALPHA);
    GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP0, GX_TEV_SWAP0);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_NOOP);
    GXSetZScaleOffset(1.0f, 0.0f);
    GXSetDither(true);
}

void Corner(const Math::Vector3& p, uint8_t texCoord) {
    GXPosition3f32(p.x, p.y, p.z);
    GXTexCoord1x8(texCoord);
}

} // namespace

void SimpleShadow::Draw(Viewport* viewport, GXTexObj*) {
    // Blobs are seen by the display's viewport; the one drawing stands in when none is set.
    const Viewport* display = Display::activeViewport ? Display::activeViewport : viewport;
    if (nextDrawIdx == 0 || !display) return;
    RenderState::SetStateImmediate(RS_SCISSOR, 0);
    RenderState::Flush();
    SetBlobPipeState();
    GXLoadPosMtxImm(Math::AsMtx(display->GetInverseCameraMat()), GX_PNMTX0);
    GXInvalidateTexAll();
    for (int i = 0; i < nextDrawIdx; ++i) {
        const ShadowSimpleCache& c = *sDrawQueue[i];
        const GXTexObj* tex = BlobTexObj(c);
        if (!tex) continue;
        GXLoadTexObj(tex, GX_TEXMAP0);
        GXSetChanAmbColor(GX_COLOR0A0, GXColor{static_cast<uint8_t>(c.shadowColor >> 24), static_cast<uint8_t>(c.shadowColor >> 16),
                                               static_cast<uint8_t>(c.shadowColor >> 8), 255});
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        Corner(c.corner[2], 0);
        Corner(c.corner[3], 1);
        Corner(c.corner[1], 2);
        Corner(c.corner[0], 3);
        GXEnd();
    }
    RestorePipeState();
}

} // namespace Graphics
