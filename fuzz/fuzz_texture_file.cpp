// A texture palette file as the engine binds it: checked whole, then every image's base level
// decoded and the first image drawn on a small triangle, its coordinates reaching past every edge.
#include "Platform/Console/GX/GX.h"
#include "Platform/Console/GX/GXTexFormat.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Images larger than this are only checked, not decoded (it keeps each run fast).
constexpr uint32_t kMaxDecodedTexels = 256 * 256;

void DrawTexturedTriangle(const GXTexObj& texture) {
    // Once: it clears the whole embedded frame buffer, and every run sets the state it draws with.
    static const bool initialised = GXInit(nullptr, 0) != nullptr;
    (void)initialised;
    GXSetViewport(0, 0, 32, 32, 0, 1);
    GXSetScissor(0, 0, 32, 32);
    Mtx44 ortho;
    C_MTXOrtho(ortho, 1, -1, -1, 1, 0, 10);
    GXSetProjection(ortho, GX_ORTHOGRAPHIC);
    GXSetCullMode(GX_CULL_NONE);
    GXLoadTexObj(&texture, GX_TEXMAP0);
    GXSetNumChans(1);
    GXSetNumTexGens(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    GXSetNumTevStages(1);
    GXSetTevOrder(0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(0, GX_REPLACE);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
    GXPosition3f32(-1, -1, -1);
    GXTexCoord2f32(-3, 4);
    GXPosition3f32(1, -1, -1);
    GXTexCoord2f32(5, 4);
    GXPosition3f32(0, 1, -1);
    GXTexCoord2f32(1, -7);
    GXEnd();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > UINT32_MAX) return 0;
    TPLPalette palette;
    if (!TPLBind(&palette, data, static_cast<uint32_t>(size), "fuzz")) return 0;
    std::vector<uint8_t> rgba;
    for (uint32_t id = 0; id < palette.imageCount; ++id) {
        const TPLHeader* h = TPLGet(&palette, id);
        const uint32_t width = h->width, height = h->height;
        if (width * height > kMaxDecodedTexels) continue;
        rgba.resize(size_t{width} * height * 4);
        GXTex::Decode(data + h->dataOffset.Get(), width, height, static_cast<GXTexFmt>(h->format.Get()), rgba.data());
    }
    GXTexObj texture;
    if (TPLGetGXTexObjFromPalette(&palette, &texture, 0)) DrawTexturedTriangle(texture);
    return 0;
}
