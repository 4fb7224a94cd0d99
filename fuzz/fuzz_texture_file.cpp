// A texture file as the engine loads it: header and palette checked whole by the texture loader,
// then every image's base level decoded and the first image drawn on a small triangle, its
// coordinates reaching past every edge.
#include "Platform/Console/GX/GX.h"
#include "Platform/Console/GX/GXTexFormat.h"
#include "Source/Engine/Graphics/Texture.h"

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
    if (size > INT32_MAX) return 0;
    GXTexObj objects[Graphics::Texture::kMaxImages];
    int width = 0, height = 0;
    const World::WiiTextureFileHeader* header = nullptr;
    const int count = Graphics::LoadTexture(objects, &width, &height, data, static_cast<int>(size), &header);
    std::vector<uint8_t> rgba;
    for (int i = 0; i < count; ++i) {
        const GXTexObj& obj = objects[i];
        if (uint32_t{obj.width} * obj.height > kMaxDecodedTexels) continue;
        rgba.resize(size_t{obj.width} * obj.height * 4);
        GXTex::Decode(static_cast<const uint8_t*>(obj.image), obj.width, obj.height, obj.format, rgba.data());
    }
    if (count > 0) DrawTexturedTriangle(objects[0]);
    return 0;
}
