/*
 * Darkens the surfaces that lie in projected shadows by drawing them again and multiplying the
 * frame buffer with the shadow colour. DrawReceivers first draws the simple shadows, then the
 * world triangles held by the shadow caches, then the renderables linked to those caches through
 * their own shaders. The triangle pass computes each cache's visibility and scissor, and the
 * renderable pass relies on both, so their order matters. The passes share one material setup, and
 * only the tile texture, swap table, colour and matrix change from bucket to bucket. The GX state
 * changed on the way is put back by RestoreAfterReceivers.
 */
#include "Source/Engine/Graphics/ShadowReceivers.h"

#include "Platform/Console/GX/GX.h"
#include "Platform/Console/MTX/MTX.h"
#include "Source/Engine/Graphics/Display.h"
#include "Source/Engine/Graphics/ProjectShadowView.h"
#include "Source/Engine/Graphics/RenderState.h"
#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/Graphics/StateOpTable.h"

namespace Graphics {

namespace {

// The second coordinate reads the receive matrix from its third row on: its s is the depth.
constexpr uint32_t kDepthRows = GX_TEXMTX0 + 2;

// Both coordinates are made from the vertex position by the one 3x4 matrix loaded at GX_TEXMTX0:
// its first two rows give the place in the tile, its third the depth. Loading a new matrix there
// moves both together.
void SetReceiverTexCoords() {
    GXSetNumTexGens(2);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_POS, GX_TEXMTX0);
    GXSetTexCoordGen(GX_TEXCOORD1, GX_TG_MTX2x4, GX_TG_POS, kDepthRows);
}

// The swap table that spreads the bucket's channel over all four.
GXTevSwapSel ChannelSwap(uint32_t fbMask) { return fbMask & 1 ? GX_TEV_SWAP1 : fbMask & 2 ? GX_TEV_SWAP2 : GX_TEV_SWAP3; }

// The tile texture and channel of a bucket; `current` is the texture loaded, kept for other origins.
void LoadBucketTile(const ProjectShadowView::Bucket& b, const TextureRenderTargetWii& tiles, int& current) {
    const int tile = ShadowTileTexture(b.castRange);
    const Texture* texture = tiles.TextureAt(tile);
    // Consecutive buckets on the same tile texture skip the reload. When there is no texture, the
    // one loaded before stays and current is left alone.
    if (texture && tile != current) {
        GXInvalidateTexAll();
        GXLoadTexObj(texture->tex, GX_TEXMAP0);
        current = tile;
    }
    // Set on every call, since two buckets can share a tile texture and differ only in their
    // channel.
    GXSetTevSwapMode(0, GX_TEV_SWAP0, ChannelSwap(b.fbMask));
}

// The cache's scissor from the triangle pass: its rectangle, or none when width is -1.
void SetCacheScissor(const int32_t* rect) {
    if (rect[2] == -1) RenderState::SetStateImmediate(RS_SCISSOR, 0);
    else GXSetScissor(static_cast<uint32_t>(rect[0]), static_cast<uint32_t>(rect[1]), static_cast<uint32_t>(rect[2]), static_cast<uint32_t>(rect[3]));
}

// Swap tables 1 to 3 and the counts of stages, coordinates and channels keep the values of the
// receiver passes.
void RestoreAfterReceivers() {
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    GXSetTevSwapModeTable(GX_TEV_SWAP0, GX_CH_RED, GX_CH_GREEN, GX_CH_BLUE, GX_CH_ALPHA);
    GXSetTevSwapMode(0, GX_TEV_SWAP0, GX_TEV_SWAP0);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
    GXSetZScaleOffset(1.0f, 0.0f);
    GXSetDither(true);
    RenderState::SetStateImmediate(RS_SCISSOR, 0);
}

} // namespace

// For a red of 0 and an alpha of 0.5 the stored channel is -1, which gives 255 * 0.5 = 127.5 and
// so 127. An alpha of 0 gives 255, which leaves the frame buffer unchanged. With colour and alpha
// both within 0 to 1 the result fits the byte.
GXColor ReceivedShadowColor(const Math::Vector4& rc) {
    const float a = rc.data.w;
    auto channel = [a](float c) { return static_cast<uint8_t>(255.0f * (a * c + 1.0f)); };
    return {channel(rc.data.x), channel(rc.data.y), channel(rc.data.z), 255};
}

// Exact comparison works because 0 and 0.5 have exact float values; an origin that is off by a
// rounding error would give -1. The z and w of the range are not looked at.
int ShadowTileTexture(const Math::Vector4& castRange) {
    const float x = castRange.data.x, y = castRange.data.y;
    if (x == 0.5f && y == 0.5f) return 0;
    if (x == 0.0f && y == 0.5f) return 1;
    if (x == 0.5f && y == 0.0f) return 2;
    if (x == 0.0f && y == 0.0f) return 3;
    return -1;
}

void ApplyMaterialForReceivedShadow() {
    // The frame buffer is multiplied by the drawn colour.
    GXSetBlendMode(GX_BM_BLEND, GX_BL_ZERO, GX_BL_SRCCLR, GX_LO_CLEAR);
    // Each of the three tables copies one channel to all four, so one tile texture can hold
    // separate shadows in red, green and blue. LoadBucketTile picks the table by the bucket's
    // fbMask.
    GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_RED, GX_CH_RED, GX_CH_RED, GX_CH_RED);
    GXSetTevSwapModeTable(GX_TEV_SWAP2, GX_CH_GREEN, GX_CH_GREEN, GX_CH_GREEN, GX_CH_GREEN);
    GXSetTevSwapModeTable(GX_TEV_SWAP3, GX_CH_BLUE, GX_CH_BLUE, GX_CH_BLUE, GX_CH_BLUE);
    GXSetNumTevStages(2);
    // Stage 0: white where the tile is empty, the material colour where it is covered.
    GXSetTevOrder(0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    // The stage computes a * (1 - c) + b * c + d. A tile value of 0.25 with a material red of 0.6
    // gives 0.75 + 0.15 = 0.9.
    GXSetTevColorIn(0, GX_CC_ONE, GX_CC_RASC, GX_CC_TEXC, GX_CC_ZERO);
    GXSetTevAlphaIn(0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
    GXSetTevColorOp(0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, GX_TEVPREV);
    GXSetTevAlphaOp(0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, GX_TEVPREV);
    // Stage 1: faded back toward white along the depth by the step lookup.
    GXSetTevOrder(1, GX_TEXCOORD1, GX_TEXMAP1, GX_COLOR0A0);
    // The same blend with the step lookup as c: 0 gives white, so no shadow, and 1 keeps the
    // colour of stage 0.
    GXSetTevColorIn(1, GX_CC_ONE, GX_CC_CPREV, GX_CC_TEXC, GX_CC_ZERO);
    GXSetTevAlphaIn(1, GX_CA_ZERO, GX_CA_APREV, GX_CA_TEXA, GX_CA_ZERO);
    GXSetTevColorOp(1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, GX_TEVPREV);
    GXSetTevAlphaOp(1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, GX_TEVPREV);
    SetReceiverTexCoords();
    GXLoadTexObj(StateOpTable::wiiPipeState.stepLookup, GX_TEXMAP1);
    GXSetNumChans(1);
    // With lighting off and the register as source, the material colour reaches the stages
    // unchanged. This lets DrawReceivers set a bucket's shadow colour with GXSetChanMatColor
    // alone.
    GXSetChanCtrl(GX_COLOR0A0, false, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
}

// The channel is the ambient shadow colour plus the light's clamped diffuse term. A face pointing
// straight down adds full white and saturates, so multiplying by it changes nothing; where the
// term is zero only the shadow colour remains.
void ApplyMaterialForReceivedShadowWithNormals(GXColor color) {
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0, true, GX_SRC_REG, GX_SRC_REG, GX_LIGHT0, GX_DF_CLAMP, GX_AF_NONE);
    GXSetChanCtrl(GX_ALPHA0, false, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetChanMatColor(GX_COLOR0A0, GXColor{255, 255, 255, 255});
    GXSetChanAmbColor(GX_COLOR0A0, GXColor{color.r, color.g, color.b, 255});
    // A white light far below: upward and sideways faces keep the ambient shadow colour.
    const Viewport* display = Display::activeViewport;
    const Vec down{0.0f, -1e18f, 0.0f};
    Vec at = down;
    // GX lights in view space, so the direction is turned by the camera's rotation without its
    // translation. With no active viewport the world direction is used as it is.
    if (display) PSMTXMultVecSR(Math::AsMtx(display->GetInverseCameraMat()), &down, &at);
    GXLightObj light;
    GXInitLightColor(&light, GXColor{255, 255, 255, 255});
    GXInitLightPos(&light, at.x, at.y, at.z);
    GXLoadLightObjImm(&light, GX_LIGHT0);
    SetReceiverTexCoords();
}

// The early returns come before the first change of GX state, so they need no restore.
void ProjectShadowView::DrawReceivers(Viewport* viewport) {
    if (!viewport || !viewport->GetRendering() || gperf_shadows != 0) return;
    bool caster = false;
    for (uint32_t i = 0; i < casterViewportCount; ++i) caster |= casterViewportList[i] == viewport;
    if (!caster) return;
    const FrustumPlanes& frustum = viewport->GetFrustumPlanes();
    const bool lod = viewport->GetLodEnabled();
    Math::Vector corners[8];
    frustum.GetCorners(corners);
    GXSetDither(false);
    RenderState::Flush();
    mySimpleShadows.Draw(viewport, nullptr);

    ApplyMaterialForReceivedShadow();
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    const Viewport& display = Display::activeViewport ? *Display::activeViewport : *viewport;
    GXLoadPosMtxImm(Math::AsMtx(display.GetInverseCameraMat()), GX_PNMTX0);

    // The triangle pass decides each cache's visibility once; the receiver pass keeps it, so that a
    // volume that needs no scissor still has its receivers drawn.
    bool visible[kCacheCount] = {};
    const TextureRenderTargetWii& tiles = myRenderTarget;
    int current = -1;
    for (int i = 0; i < kCacheCount; ++i) {
        ShadowCache& c = caches[i];
        // A cache with no receivers of either kind is skipped, as is one whose bucket index lies
        // outside this frame's buckets. Its visible entry stays false, which keeps the second loop
        // from using that index.
        if (!c.inUse || c.bucketIndex >= bucketCount || (c.polyCount == 0 && c.entCount == 0)) continue;
        Bucket& b = bucketList[c.bucketIndex];
        visible[i] = viewport->ComputeScissorAABB(b.scissorRect, c.clippedBound, corners);
        if (!visible[i]) continue;
        SetCacheScissor(b.scissorRect);
        if (c.polyCount == 0) continue;
        LoadBucketTile(b, tiles, current);
        GXSetChanMatColor(GX_COLOR0A0, ReceivedShadowColor(b.receiveColor));
        GXLoadTexMtxImm(Math::AsMtx(b.receiveMatrix), GX_TEXMTX0, GX_MTX3x4);
        // GX expects exactly the announced number of vertices before GXEnd, and the count has 16
        // bits, so polyCount may be at most 21845.
        GXBegin(GX_TRIANGLES, GX_VTXFMT0, static_cast<uint16_t>(3 * c.polyCount));
        for (int p = 0; p < c.polyCount; ++p) {
            for (const Math::Vector3& v : {c.poly[p].v0, c.poly[p].v1, c.poly[p].v2}) GXPosition3f32(v.x, v.y, v.z);
        }
        GXEnd();
    }

    for (int i = 0; i < kCacheCount; ++i) {
        ShadowCache& c = caches[i];
        if (!visible[i] || c.entCount == 0) continue;
        Bucket& b = bucketList[c.bucketIndex];
        SetCacheScissor(b.scissorRect);
        const GXColor color = ReceivedShadowColor(b.receiveColor);
        for (Renderable3DLink& link : c.receiverLink) {
            Renderable3D* rend = link.rend;
            if (!rend || !rend->sceneRef || !rend->geom || !rend->geom->effect) continue;
            float fade = 1.0f;
            int lowLod = 0;
            const Math::Vector4& sphere = rend->sceneRef->boundSphere;
            // With level of detail on, the cull test also fills in fade and lowLod; otherwise they
            // keep 1 and 0.
            if (lod ? frustum.CullLOD(sphere, rend->lodData, fade, lowLod) : frustum.Cull(sphere)) continue;
            // A receiver that is partly faded out gets no projected shadow at all.
            if (fade < 1.0f) continue;
            const Effect* e = rend->geom->effect;
            const uint8_t shaderIndex = e->standardTechShaders[Effect::STD_TECH_ShadowReceive];
            if (shaderIndex == Effect::kNoShader) continue;
            const Shader* shader = e->GetShaderObject(shaderIndex);
            if (!shader) continue;
            // Holds only for this draw and is cleared after EndRender. The skips above all come
            // before it, so none of them can leave the pointer set.
            rend->SetProjectShadowReceive(&b);
            rend->hackVertLOD = static_cast<uint8_t>(lowLod);
            shader->BeginRender();
            // Follows BeginRender so that the lit channel and the coordinates set here are the
            // ones in force when the shader draws.
            ApplyMaterialForReceivedShadowWithNormals(color);
            LoadBucketTile(b, tiles, current);
            Math::Matrix43 object, toTile;
            rend->ComputeObjectMatrix(object, display);
            // The receive matrix takes world positions, which is how the triangle pass uses it.
            // These vertices are in object space, so the object matrix is applied first.
            Math::Mul(toTile, b.receiveMatrix, object);
            GXLoadTexMtxImm(Math::AsMtx(toTile), GX_TEXMTX0, GX_MTX3x4);
            Renderable* drawn = rend;
            shader->Render(e, shaderIndex, &drawn, 1, viewport);
            shader->EndRender();
            rend->SetProjectShadowReceive(nullptr);
        }
    }
    RestoreAfterReceivers();
}

} // namespace Graphics
