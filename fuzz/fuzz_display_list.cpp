// A display list played back: the first byte chooses the vertex description (direct positions in
// floats or shorts, direct colours, normals with a light, texture coordinates, positions indexed
// into an array that every index reaches), the rest is the list.
#include "Platform/Console/GX/GX.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

enum Choice : uint8_t {
    kShortPositions = 1, kColors = 2, kNormals = 4, kTexCoords = 8, kIndexedPositions = 16, kStrips = 32,
};

// Positions for every 16-bit index: three big-endian floats each, all inside the view.
const std::vector<uint8_t>& PositionArray() {
    static const std::vector<uint8_t> array = [] {
        std::vector<uint8_t> bytes(65536u * 12u);
        for (uint32_t i = 0; i < 65536u; ++i) {
            const float v[3] = {static_cast<float>(i % 7) / 4.0f - 0.75f, static_cast<float>(i % 5) / 3.0f - 0.6f, -2.0f};
            for (int k = 0; k < 3; ++k) {
                uint32_t bits;
                std::memcpy(&bits, &v[k], 4);
                for (int b = 0; b < 4; ++b) bytes[i * 12u + k * 4u + b] = static_cast<uint8_t>(bits >> (24 - 8 * b));
            }
        }
        return bytes;
    }();
    return array;
}

void Describe(uint8_t choice) {
    // Once: it clears the whole embedded frame buffer, and every run sets the state it draws with.
    static const bool initialised = GXInit(nullptr, 0) != nullptr;
    (void)initialised;
    GXSetViewport(0, 0, 48, 48, 0, 1);
    GXSetScissor(0, 0, 48, 48);
    Mtx44 persp;
    C_MTXPerspective(persp, 60, 1, 0.5f, 100);
    GXSetProjection(persp, GX_PERSPECTIVE);
    GXSetCullMode((choice & kStrips) ? GX_CULL_BACK : GX_CULL_NONE);
    GXSetZMode(true, GX_LEQUAL, true);
    GXClearVtxDesc();
    if (choice & kIndexedPositions) {
        GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
        GXSetArray(GX_VA_POS, PositionArray().data(), 12);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    } else {
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, (choice & kShortPositions) ? GX_S16 : GX_F32, (choice & kShortPositions) ? 8 : 0);
    }
    GXSetNumChans(1);
    if (choice & kNormals) {
        GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
        GXLightObj light;
        GXInitLightColor(&light, {255, 255, 255, 255});
        GXInitLightPos(&light, -10, 10, 10);
        GXInitLightAttn(&light, 1, 0, 0, 1, 0.1f, 0);
        GXLoadLightObjImm(&light, GX_LIGHT0);
    }
    if (choice & kColors) {
        GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    }
    GXSetChanCtrl(GX_COLOR0A0, (choice & kNormals) != 0, GX_SRC_REG, (choice & kColors) ? GX_SRC_VTX : GX_SRC_REG, GX_LIGHT0,
                  GX_DF_CLAMP, GX_AF_SPOT);
    if (choice & kTexCoords) {
        GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
        GXSetNumTexGens(1);
        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    } else {
        GXSetNumTexGens(0);
    }
    GXSetNumTevStages(1);
    GXSetTevOrder(0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(0, GX_PASSCLR);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 0x100000) return 0;
    Describe(data[0]);
    GXCallDisplayList(data + 1, static_cast<uint32_t>(size - 1));
    return 0;
}
