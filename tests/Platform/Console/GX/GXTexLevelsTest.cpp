// Levels of detail: a mipmapped texture whose levels are each one colour (8 x 8 red, 4 x 4 green,
// 2 x 2 blue, 1 x 1 white) on a quad of 64 x 64 pixels that repeats it k times across and down, so
// that a pixel covers k / 8 texels of the base level and its level of detail is log2(k / 8) plus the
// bias: 0 at k = 8, 1 at 16, 2 at 32, 3 at 64.
#include "Platform/Console/GX/GX.h"
#include "Platform/Console/GX/GXTexFormat.h"
#include "Platform/Console/GX/GXWorkers.h"
#include "Platform/Host/Harness.h"
#include "PlatformTest.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kLevelsSize = 64;

class GXTexLevelsTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        SetUpPipe();
    }

    void SetUpPipe() {
        GXInit(nullptr, 0);
        GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
        GXSetViewport(0, 0, kLevelsSize, kLevelsSize, 0, 1);
        GXSetScissor(0, 0, kLevelsSize, kLevelsSize);
        Mtx44 ortho;
        C_MTXOrtho(ortho, 1, -1, -1, 1, 0, 10);
        GXSetProjection(ortho, GX_ORTHOGRAPHIC);
        GXSetCullMode(GX_CULL_NONE);
        GXSetZMode(false, GX_ALWAYS, false);
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
        GXSetNumChans(0);
        GXSetNumTexGens(1);
        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
        GXSetNumTevStages(1);
        GXSetTevOrder(0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
        GXSetTevOp(0, GX_REPLACE);
        // The four levels, one after the other.
        const uint8_t colours[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
        image_.resize(GXGetTexBufferSize(8, 8, GX_TF_RGBA8, true, 3));
        size_t at = 0;
        for (uint32_t level = 0, size = 8; level < 4; ++level, size /= 2) {
            std::vector<uint8_t> rgba;
            for (uint32_t i = 0; i < size * size; ++i) rgba.insert(rgba.end(), colours[level], colours[level] + 4);
            GXTex::Encode(rgba.data(), size, size, GX_TF_RGBA8, image_.data() + at);
            at += GXTex::LevelBytes(size, size, GX_TF_RGBA8);
        }
    }

    // The texture under the filters and LOD range given, on the quad repeating it k times.
    void Draw(GXTexFilter min, float k, float minLod, float maxLod, float bias) {
        GXTexObj obj;
        GXInitTexObj(&obj, image_.data(), 8, 8, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, true);
        GXInitTexObjLOD(&obj, min, GX_NEAR, minLod, maxLod, bias, false, false, GX_ANISO_1);
        GXLoadTexObj(&obj, GX_TEXMAP0);
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        const float xs[4] = {-1, 1, 1, -1}, ys[4] = {1, 1, -1, -1};
        for (int i = 0; i < 4; ++i) {
            GXPosition3f32(xs[i], ys[i], -5);
            GXTexCoord2f32((xs[i] + 1) / 2 * k, (1 - ys[i]) / 2 * k);
        }
        GXEnd();
    }

    std::vector<uint8_t> image_;
};

TEST_F(GXTexLevelsTest, TheLevelOfDetailChoosesTheLevel) {
    struct Case {
        const char* what;
        GXTexFilter min;
        float k, minLod, maxLod, bias;
        GXColor want;
    };
    const GXColor red = {255, 0, 0, 255}, green = {0, 255, 0, 255}, blue = {0, 0, 255, 255}, white = {255, 255, 255, 255};
    const Case cases[] = {
        {"one texel a pixel", GX_NEAR_MIP_NEAR, 8, 0, 3, 0, red},
        {"two texels a pixel", GX_NEAR_MIP_NEAR, 16, 0, 3, 0, green},
        {"four texels a pixel", GX_NEAR_MIP_NEAR, 32, 0, 3, 0, blue},
        {"eight texels a pixel", GX_NEAR_MIP_NEAR, 64, 0, 3, 0, white},
        {"past the last level", GX_NEAR_MIP_NEAR, 128, 0, 3, 0, white},
        {"the maximum LOD", GX_NEAR_MIP_NEAR, 64, 0, 1, 0, green},
        {"the minimum LOD", GX_NEAR_MIP_NEAR, 8, 2, 3, 0, blue},
        {"the bias", GX_NEAR_MIP_NEAR, 8, 0, 3, 1, green},
        {"the nearest level above", GX_NEAR_MIP_NEAR, 16, 0, 3, 0.6f, blue},
        {"the nearest level below", GX_NEAR_MIP_NEAR, 16, 0, 3, 0.4f, green},
        {"no mipmap filter", GX_NEAR, 64, 0, 3, 0, red},
        // LOD 1.25: a quarter of the way from green to blue, 64 256ths: (255 x 192 + 128) >> 8, (255 x 64 + 128) >> 8.
        {"between two levels", GX_NEAR_MIP_LIN, 16, 0, 3, 0.25f, {0, 191, 64, 255}},
    };
    for (const Case& c : cases) {
        Draw(c.min, c.k, c.minLod, c.maxLod, c.bias);
        for (const int at : {5, 32, 60}) {
            const GXColor got = GXPeekColor(static_cast<uint16_t>(at), static_cast<uint16_t>(kLevelsSize - at));
            EXPECT_EQ((std::vector<int>{got.r, got.g, got.b}), (std::vector<int>{c.want.r, c.want.g, c.want.b})) << c.what << " at " << at;
        }
    }
}

// A floor receding from the camera under trilinear filtering, its level of detail growing with the
// distance: the same bytes with any number of drawing workers.
TEST_F(GXTexLevelsTest, ARecedingFloorIsTheSameBytesWithAnyNumberOfWorkers) {
    std::vector<uint8_t> alone;
    for (int count : {1, 2, 3, 8}) {
        Host::GetHarness().GXWorkers().SetCount(count);
        SetUpPipe();
        GXSetDispCopySrc(0, 0, kLevelsSize, kLevelsSize);
        GXSetDispCopyDst(kLevelsSize, kLevelsSize);
        const Mtx44 perspective = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -0.01f, -1.01f}, {0, 0, -1, 0}}; // near 1, far 101
        GXSetProjection(perspective, GX_PERSPECTIVE);
        GXTexObj obj;
        GXInitTexObj(&obj, image_.data(), 8, 8, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, true);
        GXInitTexObjLOD(&obj, GX_LIN_MIP_LIN, GX_LINEAR, 0, 3, 0, false, false, GX_ANISO_1);
        GXLoadTexObj(&obj, GX_TEXMAP0);
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        const float corner[4][3] = {{-20, -1, -1.2f}, {20, -1, -1.2f}, {20, -1, -90}, {-20, -1, -90}};
        for (const auto& c : corner) {
            GXPosition3f32(c[0], c[1], c[2]);
            GXTexCoord2f32(c[0], c[2]);
        }
        GXEnd();
        std::vector<uint8_t> xfb(kLevelsSize * kLevelsSize * 2);
        GXCopyDisp(xfb.data(), true);
        if (count == 1) alone = xfb;
        else EXPECT_EQ(std::mismatch(alone.begin(), alone.end(), xfb.begin()).first - alone.begin(), static_cast<long>(alone.size())) << count << " workers";
    }
}

} // namespace
