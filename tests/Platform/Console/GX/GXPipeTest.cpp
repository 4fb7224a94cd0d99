#include "Platform/Console/GX/GX.h"
#include "Platform/Console/GX/GXCallLog.h"
#include "Platform/Console/GX/GXTexFormat.h"
#include "Platform/Console/GX/GXWorkers.h"
#include "Platform/Console/VI/VIFrameDump.h"
#include "Platform/Host/Harness.h"
#include "Platform/Host/PngFile.h"
#include "GoldenPicture.h"
#include "Platform/Console/GX/GXPassColourDraw.h"
#include "PlatformTest.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 64;

class GXPipeTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        GXInit(nullptr, 0);
        GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
        GXSetCopyClear({0, 0, 0, 0}, 0xFFFFFF);
        GXSetDispCopySrc(0, 0, kSize, kSize);
        GXSetDispCopyDst(kSize, kSize);
        GXCopyDisp(xfb_.data(), true);
        GXSetViewport(0, 0, kSize, kSize, 0, 1);
        GXSetScissor(0, 0, kSize, kSize);
        Mtx44 ortho;
        C_MTXOrtho(ortho, 1, -1, -1, 1, 0, 10);
        GXSetProjection(ortho, GX_ORTHOGRAPHIC);
        GXSetCullMode(GX_CULL_NONE);
        SetUpPassColourDraw(GX_POS_XYZ);
    }

    // A quad over the box at depth z (view space: the camera looks along -z from 0).
    static void Quad(float x0, float y0, float x1, float y1, float z, GXColor c) {
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y1, y1, y0, y0};
        for (int i = 0; i < 4; ++i) {
            GXPosition3f32(xs[i], ys[i], z);
            GXColor4u8(c.r, c.g, c.b, c.a);
        }
        GXEnd();
    }

    // The EFB copied out and converted back, as the frame dump sees it.
    std::vector<uint8_t> Picture() { return CopiedPicture(xfb_, kSize); }

    void ExpectGolden(const char* name) { ExpectGoldenPicture(Picture(), kSize, "tests/Platform/Console/GX/golden", name); }

    std::vector<uint8_t> xfb_ = std::vector<uint8_t>(kSize * kSize * 2);
};

TEST_F(GXPipeTest, DecodersFollowTheFormatTable) {
    struct Case {
        GXTexFmt format;
        std::vector<uint8_t> tile; // the first texel's bytes, rest zero
        uint8_t rgba[4];
    };
    const Case cases[] = {
        {GX_TF_I4, {0xA0}, {0xAA, 0xAA, 0xAA, 0xAA}},
        {GX_TF_I8, {0x5C}, {0x5C, 0x5C, 0x5C, 0x5C}},
        {GX_TF_IA4, {0x3C}, {0xCC, 0xCC, 0xCC, 0x33}},
        {GX_TF_IA8, {0x80, 0x40}, {0x40, 0x40, 0x40, 0x80}},
        {GX_TF_RGB565, {0xF8, 0x1F}, {0xFF, 0x00, 0xFF, 0xFF}},
        {GX_TF_RGB5A3, {0xFC, 0x00}, {0xFF, 0x00, 0x00, 0xFF}},
        {GX_TF_RGB5A3, {0x4F, 0x0F}, {0xFF, 0x00, 0xFF, 0x92}},
        {GX_TF_RGBA8, {0x11, 0x22}, {0x22, 0x00, 0x00, 0x11}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> data(64, 0);
        std::copy(c.tile.begin(), c.tile.end(), data.begin());
        uint8_t out[8 * 8 * 4];
        GXTex::Decode(data.data(), 1, 1, c.format, out);
        EXPECT_EQ(std::vector<uint8_t>(out, out + 4), std::vector<uint8_t>(c.rgba, c.rgba + 4)) << GXTex::FormatName(c.format);
    }
    // RGBA8 keeps green and blue in the tile's second half.
    std::vector<uint8_t> rgba8(64, 0);
    rgba8[32] = 0x33;
    rgba8[33] = 0x44;
    uint8_t out[4];
    GXTex::Decode(rgba8.data(), 1, 1, GX_TF_RGBA8, out);
    EXPECT_EQ(out[1], 0x33);
    EXPECT_EQ(out[2], 0x44);
    // CMPR: c0 white > c1 black gives thirds; index bits run from the top of each row's byte.
    const uint8_t cmpr[32] = {0xFF, 0xFF, 0x00, 0x00, 0x1B, 0, 0, 0};
    uint8_t texels[8 * 8 * 4];
    GXTex::Decode(cmpr, 8, 8, GX_TF_CMPR, texels);
    EXPECT_EQ(texels[0], 0xFF);      // index 0
    EXPECT_EQ(texels[4], 0x00);      // index 1
    EXPECT_EQ(texels[8], 0xAA);      // index 2: (2 * 255 + 0) / 3
    EXPECT_EQ(texels[12], 0x55);     // index 3
}

TEST_F(GXPipeTest, EncodersRoundTripExactValues) {
    const uint8_t rgba[4 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    for (GXTexFmt f : {GX_TF_RGBA8, GX_TF_RGB565, GX_TF_CMPR}) {
        std::vector<uint8_t> data(GXTex::LevelBytes(2, 2, f));
        GXTex::Encode(rgba, 2, 2, f, data.data());
        uint8_t back[16];
        GXTex::Decode(data.data(), 2, 2, f, back);
        if (f != GX_TF_CMPR) {
            EXPECT_EQ(std::vector<uint8_t>(back, back + 16), std::vector<uint8_t>(rgba, rgba + 16)) << GXTex::FormatName(f);
        } else {
            EXPECT_EQ(back[12], 255); // the brightest texel is an end point and comes back exactly
            EXPECT_EQ(back[14], 255);
        }
    }
    EXPECT_EQ(GXGetTexBufferSize(640, 480, GX_TF_RGBA8, false, 0), 640u * 480u * 4u);
    EXPECT_EQ(GXGetTexBufferSize(8, 8, GX_TF_I4, true, 3), 32u + 32u + 32u + 32u);
}

TEST_F(GXPipeTest, DisplayListsReplayAndRefuseUnknownCommands) {
    alignas(32) uint8_t list[256];
    GXBeginDisplayList(list, sizeof list);
    Quad(-1, -1, 1, 1, -5, {10, 200, 30, 255});
    const uint32_t size = GXEndDisplayList();
    ASSERT_EQ(size % 32, 0u);
    ASSERT_GT(size, 0u);
    EXPECT_EQ(GXPeekColor(32, 32).g, 0); // recording draws nothing
    EXPECT_TRUE(GXCallDisplayList(list, size));
    EXPECT_EQ(GXPeekColor(32, 32).g, (200 & 0xFC) | (200 >> 6));

    const uint8_t unknown[] = {0x00, 0x08, 0x00};
    EXPECT_FALSE(GXCallDisplayList(unknown, sizeof unknown));
    EXPECT_NE(Captured().find("unknown command at byte 1"), std::string::npos);
    const uint8_t beyondDraws[] = {0xC0, 0x00, 0x00};
    EXPECT_FALSE(GXCallDisplayList(beyondDraws, sizeof beyondDraws));
    EXPECT_NE(Captured().find("unknown command at byte 0"), std::string::npos);
    const uint8_t cut[] = {0x88, 0x00, 0x03, 0x00};
    EXPECT_FALSE(GXCallDisplayList(cut, sizeof cut));
    EXPECT_NE(Captured().find("vertex data cut short"), std::string::npos);
    uint8_t tiny[8];
    GXBeginDisplayList(tiny, sizeof tiny);
    Quad(-1, -1, 1, 1, -5, {1, 2, 3, 4});
    EXPECT_EQ(GXEndDisplayList(), 0u);
}

TEST_F(GXPipeTest, TheCallLogRecordsStateAndDraws) {
    Host::GetHarness().GXCalls().SetOn(true);
    GXSetZMode(false, GX_ALWAYS, false);
    Quad(-1, -1, 1, 1, -5, {1, 2, 3, 4});
    EXPECT_STREQ(Host::GetHarness().GXCalls().Text(), "GXSetZMode 0 7 0\nGXDraw 0 0 4\n");
}

// Recording only: draws are logged and counted but touch no pixel; copies neither write their
// destination nor clear.
TEST_F(GXPipeTest, RecordingOnlyCountsDrawsButMovesNoPixels) {
    GXCallLog& log = Host::GetHarness().GXCalls();
    log.SetRecordOnly(true);
    log.SetOn(true);
    const uint64_t sent = GXGetTrianglesSent();
    Quad(-1, -1, 1, 1, -5, {10, 200, 30, 255});
    EXPECT_EQ(GXGetTrianglesSent() - sent, 2u);
    EXPECT_EQ(GXPeekColor(32, 32).g, 0);
    std::vector<uint8_t> xfb(kSize * kSize * 2, 0xAB);
    GXCopyDisp(xfb.data(), true);
    EXPECT_EQ(xfb, std::vector<uint8_t>(kSize * kSize * 2, 0xAB));
    EXPECT_STREQ(log.Text(), "GXDraw 0 0 4\nGXCopyDisp 1\n");

    log.SetRecordOnly(false);
    Quad(-1, -1, 1, 1, -5, {10, 200, 30, 255});
    EXPECT_EQ(GXPeekColor(32, 32).g, (200 & 0xFC) | (200 >> 6));
}

TEST_F(GXPipeTest, DepthTestKeepsTheNearerQuad) {
    GXSetZMode(true, GX_LEQUAL, true);
    Quad(-0.5f, -0.5f, 0.8f, 0.8f, -2, {0, 0, 255, 255});  // near
    Quad(-0.8f, -0.8f, 0.5f, 0.5f, -6, {255, 0, 0, 255});  // far, drawn after
    EXPECT_EQ(GXPeekColor(32, 32).b, 255);
    EXPECT_EQ(GXPeekColor(32, 32).r, 0);
    EXPECT_EQ(GXPeekColor(10, 54).r, 255); // the far quad where the near one is not
    ExpectGolden("depth");
}

// The largest frame buffer (640 x 528) up to its last pixel: a quad over all of it, then one blended
// over all but its first three columns (rows of 637 pixels ending at the buffer's last one).
TEST_F(GXPipeTest, QuadsReachTheLargestFrameBuffersLastPixel) {
    GXSetViewport(0, 0, 640, 528, 0, 1);
    GXSetScissor(0, 0, 640, 528);
    GXSetZMode(true, GX_LEQUAL, true);
    Quad(-1, -1, 1, 1, -5, {0, 0, 255, 255});
    GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_NOOP);
    Quad(-1 + 2 * 2.6f / 640, -1, 1, 1, -4, {0, 128, 0, 255}); // left edge at x = 2.6: centres from 3.5
    const uint8_t green = (128 & 0xFC) | (128 >> 6); // 6 bits kept, the top ones repeated
    struct Case {
        int x, y;
        uint8_t g;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{2, 527, 0}, Case{3, 527, green}, Case{639, 0, green}, Case{639, 527, green}}) {
        const GXColor p = GXPeekColor(static_cast<uint16_t>(c.x), static_cast<uint16_t>(c.y));
        EXPECT_EQ(p.r, 0) << c.x << "," << c.y;
        EXPECT_EQ(p.g, c.g) << c.x << "," << c.y;
        EXPECT_EQ(p.b, 255) << c.x << "," << c.y;
    }
}

// A draw that writes neither colour nor alpha writes only depth: the same depths as the draw that
// writes its colour too, the colours under it kept. With the destination alpha on, a draw writing
// alpha alone writes that fixed alpha, 6 bits kept and their top bits repeated (0x80 is 0x82), and
// with an alpha compare that fails its pixels it writes nothing.
TEST_F(GXPipeTest, ADrawWritingNoColourWritesOnlyItsDepth) {
    struct Case {
        const char* what;
        bool alphaUpdate, dstAlpha, alphaFails;
        uint8_t alpha; // the frame buffer's alpha after the draw
        bool depthWritten;
    };
    const Case cases[] = {
        {"depth alone", false, false, false, 0xFF, true},
        {"the fixed alpha", true, true, false, 0x82, true},
        {"an alpha compare failing", false, false, true, 0xFF, false},
    };
    auto draw = [](const Case& c, bool color) {
        GXSetZMode(true, GX_ALWAYS, true);
        GXSetColorUpdate(true);
        GXSetAlphaUpdate(true);
        Quad(-1, -1, 1, 1, -8, {0, 0, 255, 255});
        GXSetColorUpdate(color);
        GXSetAlphaUpdate(c.alphaUpdate);
        GXSetDstAlpha(c.dstAlpha, 0x80);
        if (c.alphaFails) GXSetAlphaCompare(GX_GREATER, 200, GX_AOP_AND, GX_ALWAYS, 0);
        // A triangle, so that its depth changes along its rows and down its columns.
        GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
        GXPosition3f32(-1, -1, -1);
        GXColor4u8(255, 0, 0, 100);
        GXPosition3f32(1, -1, -5);
        GXColor4u8(255, 0, 0, 100);
        GXPosition3f32(-1, 1, -9);
        GXColor4u8(255, 0, 0, 100);
        GXEnd();
        GXSetDstAlpha(false, 0);
        GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
        GXSetColorUpdate(true);
        GXSetAlphaUpdate(false);
    };
    for (const Case& c : cases) {
        draw(c, true);
        std::vector<uint32_t> withColor;
        for (uint16_t y = 0; y < kSize; ++y)
            for (uint16_t x = 0; x < kSize; ++x) withColor.push_back(GXPeekZ(x, y));
        GXCopyDisp(xfb_.data(), true);
        draw(c, false);
        const uint32_t quadZ = GXPeekZ(kSize - 1, 0); // beside the triangle
        int covered = 0;
        for (uint16_t y = 0; y < kSize; ++y)
            for (uint16_t x = 0; x < kSize; ++x) {
                const uint32_t z = GXPeekZ(x, y), under = withColor[static_cast<size_t>(y) * kSize + x];
                const bool inside = x + 1 < y; // the triangle is the lower left half, the diagonal its edge
                const GXColor p = GXPeekColor(x, y);
                ASSERT_EQ(p.b, 255) << c.what << " " << x << "," << y;
                ASSERT_EQ(p.r, 0) << c.what << " " << x << "," << y;
                if (!inside) continue;
                ++covered;
                ASSERT_EQ(p.a, c.alpha) << c.what << " " << x << "," << y;
                ASSERT_EQ(z, c.depthWritten ? under : quadZ) << c.what << " " << x << "," << y;
            }
        EXPECT_GT(covered, kSize * kSize / 3) << c.what;
        GXCopyDisp(xfb_.data(), true);
    }
}

TEST_F(GXPipeTest, BlendMixesBySourceAlpha) {
    Quad(-1, -1, 1, 1, -5, {0, 0, 255, 255});
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_NOOP);
    Quad(-1, -1, 0.5f, 0.5f, -4, {255, 0, 0, 128});
    const GXColor c = GXPeekColor(20, 40);
    EXPECT_NEAR(c.r, 128, 4);
    EXPECT_NEAR(c.b, 127, 4);
    ExpectGolden("blend");
}

// A spot light at (0, 0, -4) shining along -z onto quads at z = -5: a vertex at distance r from the
// axis is 1 unit ahead of the light, so a half-angle of 30 degrees reaches r = tan 30 = 0.577. The flat
// spot lights fully inside the cone (even near its edge) and not at all outside; without a spot
// function every angle is lit.
TEST_F(GXPipeTest, AFlatSpotLightsFullyInsideItsConeAndNotAtAllOutside) {
    struct Case {
        GXSpotFn fn;
        float x; // the quad's centre, 0.02 either way
        uint8_t red;
    };
    const Case cases[] = {
        {GX_SP_FLAT, 0.0f, 255},  {GX_SP_FLAT, 0.5f, 255}, {GX_SP_FLAT, 0.55f, 255}, // on the axis, 27 and 29.7 degrees
        {GX_SP_FLAT, 0.62f, 0},   {GX_SP_FLAT, -0.9f, 0},                          // beyond 31 degrees
        {GX_SP_OFF, 0.62f, 255},
    };
    GXSetChanCtrl(GX_COLOR0A0, true, GX_SRC_REG, GX_SRC_REG, GX_LIGHT0, GX_DF_NONE, GX_AF_SPOT);
    GXSetChanAmbColor(GX_COLOR0A0, {0, 0, 0, 255});
    GXSetChanMatColor(GX_COLOR0A0, {255, 255, 255, 255});
    for (const Case& c : cases) {
        GXLightObj light;
        GXInitLightColor(&light, {255, 255, 255, 255});
        GXInitLightPos(&light, 0, 0, -4);
        GXInitLightDir(&light, 0, 0, -1);
        GXInitLightAttn(&light, 0, 0, 0, 1, 0, 0);
        GXInitLightSpot(&light, 30, c.fn);
        GXLoadLightObjImm(&light, GX_LIGHT0);
        Quad(c.x - 0.02f, -0.02f, c.x + 0.02f, 0.02f, -5, {0, 0, 0, 255});
        const auto px = static_cast<uint16_t>((c.x + 1.0f) * kSize / 2);
        EXPECT_EQ(GXPeekColor(px, kSize / 2).r, c.red) << c.fn << " at " << c.x;
    }
}

// Specular attenuation: the light's direction is the half-angle vector and its attenuation reads the
// normal's cosine c to it, (a0 + a1 c + a2 c^2) / (k0 + k1 c + k2 c^2): here c^2 / 1, then 1 / (1 + c).
// A red light far along +z, its half-angle vector +z, on quads whose normals are (0, 0.6, 0.8)
// (c = 0.8: 255 x 0.64 = 163.2, 255 / 1.8 = 141.7), (0, 0, 1) (c = 1: 255, 127.5) and (0, 0, -1),
// which faces away from the light: no highlight whatever the attenuation.
TEST_F(GXPipeTest, SpecularAttenuationReadsTheNormalsCosineToTheHalfAngle) {
    GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
    GXSetChanCtrl(GX_COLOR0A0, true, GX_SRC_REG, GX_SRC_REG, GX_LIGHT0, GX_DF_NONE, GX_AF_SPEC);
    GXSetChanAmbColor(GX_COLOR0A0, {0, 0, 0, 255});
    GXSetChanMatColor(GX_COLOR0A0, {255, 255, 255, 255});
    struct Case {
        float a[3], k[3];
        float normal[3];
        uint8_t red;
    };
    const Case cases[] = {
        {{0, 0, 1}, {1, 0, 0}, {0, 0.6f, 0.8f}, 163}, {{0, 0, 1}, {1, 0, 0}, {0, 0, 1}, 255}, {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, 0},
        {{1, 0, 0}, {1, 1, 0}, {0, 0.6f, 0.8f}, 142}, {{1, 0, 0}, {1, 1, 0}, {0, 0, 1}, 128}, {{1, 0, 0}, {1, 1, 0}, {0, 0, -1}, 0},
    };
    for (const Case& c : cases) {
        GXLightObj light;
        GXInitLightColor(&light, {255, 0, 0, 255});
        GXInitLightPos(&light, 0, 0, 1e18f);
        GXInitLightDir(&light, 0, 0, 1);
        GXInitLightAttn(&light, c.a[0], c.a[1], c.a[2], c.k[0], c.k[1], c.k[2]);
        GXLoadLightObjImm(&light, GX_LIGHT0);
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        const float xs[4] = {-1, 1, 1, -1}, ys[4] = {1, 1, -1, -1};
        for (int i = 0; i < 4; ++i) {
            GXPosition3f32(xs[i], ys[i], -5);
            GXNormal3f32(c.normal[0], c.normal[1], c.normal[2]);
        }
        GXEnd();
        EXPECT_EQ(GXPeekColor(32, 32).r, c.red) << c.a[0] << " " << c.k[1] << ", normal " << c.normal[1] << " " << c.normal[2];
    }
}

// Specular highlights over a primitive of 300 vertices, which the workers light as they transform it:
// a hundred small triangles, each vertex's normal tilted its own way, are the same bytes with any
// number of drawing workers.
TEST_F(GXPipeTest, SpecularHighlightsAreTheSameBytesWithAnyNumberOfWorkers) {
    constexpr int kTriangles = 100;
    const int workersBefore = Host::GetHarness().GXWorkers().Count();
    std::vector<uint8_t> alone;
    for (int count : {1, 2, 3, 8}) {
        Host::GetHarness().GXWorkers().SetCount(count);
        GXSetCopyClear({0, 0, 0, 0}, 0xFFFFFF);
        GXCopyDisp(xfb_.data(), true);
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
        GXSetChanCtrl(GX_COLOR0A0, true, GX_SRC_REG, GX_SRC_REG, GX_LIGHT0, GX_DF_NONE, GX_AF_SPEC);
        GXSetChanAmbColor(GX_COLOR0A0, {0, 0, 0, 255});
        GXSetChanMatColor(GX_COLOR0A0, {255, 255, 255, 255});
        GXLightObj light;
        GXInitLightColor(&light, {255, 160, 80, 255});
        GXInitLightPos(&light, 0, 0, 1e18f);
        GXInitLightDir(&light, 0, 0, 1);
        GXInitLightAttn(&light, 0, 0, 1, 1, 0, 0);
        GXLoadLightObjImm(&light, GX_LIGHT0);
        GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3 * kTriangles);
        for (int t = 0; t < kTriangles; ++t) {
            const float x = -1.0f + 0.2f * static_cast<float>(t % 10), y = -1.0f + 0.2f * static_cast<float>(t / 10);
            const float xs[3] = {x, x + 0.2f, x}, ys[3] = {y, y, y + 0.2f};
            for (int v = 0; v < 3; ++v) {
                const int k = 3 * t + v;
                const float nx = 0.6f * std::sin(0.3f * static_cast<float>(k)), ny = 0.6f * std::cos(0.2f * static_cast<float>(k));
                GXPosition3f32(xs[v], ys[v], -5);
                GXNormal3f32(nx, ny, std::sqrt(1.0f - 0.5f * (nx * nx + ny * ny)));
            }
        }
        GXEnd();
        std::vector<uint8_t> xfb(kSize * kSize * 2);
        GXCopyDisp(xfb.data(), true);
        if (count == 1) alone = xfb;
        else EXPECT_TRUE(alone == xfb) << count << " workers";
    }
    Host::GetHarness().GXWorkers().SetCount(workersBefore);
    EXPECT_GT(std::count_if(alone.begin(), alone.end(), [](uint8_t b) { return b > 20 && b != 128; }), 100) << "the highlights show";
}

// A lit, textured triangle: a 4 x 4 checker texture modulated by a light from the upper left.
void DrawLitTexturedTriangle(std::vector<uint8_t>& texture) {
    uint8_t rgba[8 * 8 * 4];
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool on = ((x / 2) + (y / 2)) % 2 == 0;
            uint8_t* p = rgba + 4 * (y * 8 + x);
            p[0] = on ? 255 : 40;
            p[1] = on ? 200 : 40;
            p[2] = on ? 60 : 160;
            p[3] = 255;
        }
    texture.assign(GXTex::LevelBytes(8, 8, GX_TF_RGBA8), 0);
    GXTex::Encode(rgba, 8, 8, GX_TF_RGBA8, texture.data());
    GXTexObj obj;
    GXInitTexObj(&obj, texture.data(), 8, 8, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, false);
    GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, false, false, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    GXLightObj light;
    GXInitLightColor(&light, {255, 255, 255, 255});
    GXInitLightPos(&light, -100, 100, 100);
    GXInitLightDir(&light, 0, 0, -1);
    GXInitLightAttn(&light, 1, 0, 0, 1, 0, 0);
    GXLoadLightObjImm(&light, GX_LIGHT0);
    GXSetChanCtrl(GX_COLOR0A0, true, GX_SRC_REG, GX_SRC_REG, GX_LIGHT0, GX_DF_CLAMP, GX_AF_NONE);
    GXSetChanAmbColor(GX_COLOR0A0, {40, 40, 40, 255});
    GXSetChanMatColor(GX_COLOR0A0, {255, 255, 255, 255});
    GXSetNumTexGens(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    GXSetTevOrder(0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(0, GX_MODULATE);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    // A perspective view of a triangle leaning away, normals tilted across it.
    Mtx44 persp;
    C_MTXPerspective(persp, 60, 1, 1, 100);
    GXSetProjection(persp, GX_PERSPECTIVE);
    GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
    GXPosition3f32(-2, -1.5f, -3);
    GXNormal3f32(-0.6f, 0.0f, 0.8f);
    GXTexCoord2f32(0, 2);
    GXPosition3f32(0, 1.8f, -6);
    GXNormal3f32(0.0f, 0.6f, 0.8f);
    GXTexCoord2f32(1, 0);
    GXPosition3f32(2, -1.5f, -3);
    GXNormal3f32(0.6f, 0.0f, 0.8f);
    GXTexCoord2f32(2, 2);
    GXEnd();
}

TEST_F(GXPipeTest, LitTexturedTriangle) {
    std::vector<uint8_t> texture;
    DrawLitTexturedTriangle(texture);
    EXPECT_EQ(GXPeekColor(0, 0).r, 0); // outside
    ExpectGolden("lit_textured_triangle");
}

TEST_F(GXPipeTest, AnEmptyTextureDrawsAsUntextured) {
    std::vector<uint8_t> texture;
    DrawLitTexturedTriangle(texture);
    GXTexObj empty;
    GXInitTexObj(&empty, texture.data(), 8, 0, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, false);
    GXLoadTexObj(&empty, GX_TEXMAP0);
    GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
    GXPosition3f32(-2, -1.5f, -3);
    GXNormal3f32(0, 0, 1);
    GXTexCoord2f32(0, 2);
    GXPosition3f32(0, 1.8f, -6);
    GXNormal3f32(0, 0, 1);
    GXTexCoord2f32(1, 0);
    GXPosition3f32(2, -1.5f, -3);
    GXNormal3f32(0, 0, 1);
    GXTexCoord2f32(2, 2);
    GXEnd();
    EXPECT_EQ(GXPeekColor(0, 0).r, 0); // outside, and the draw came back
}

TEST_F(GXPipeTest, TextureCopyFeedsALaterDraw) {
    Quad(-1, 0, 1, 1, -5, {255, 0, 0, 255}); // top half red
    Quad(-1, -1, 1, 0, -5, {0, 255, 0, 255}); // bottom half green
    alignas(32) std::vector<uint8_t> copy(GXGetTexBufferSize(32, 32, GX_TF_RGB565, false, 0));
    GXSetTexCopySrc(0, 0, kSize, kSize);
    GXSetTexCopyDst(32, 32, GX_TF_RGB565, true);
    GXCopyTex(copy.data(), true);
    EXPECT_EQ(GXPeekColor(10, 10).r, 0); // cleared
    // The copy, drawn upside down over the cleared picture.
    GXTexObj obj;
    GXInitTexObj(&obj, copy.data(), 32, 32, GX_TF_RGB565, GX_CLAMP, GX_CLAMP, false);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    GXSetNumTexGens(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    GXSetTevOrder(0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
    GXSetTevOp(0, GX_REPLACE);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    const float xs[4] = {-1, 1, 1, -1}, ys[4] = {1, 1, -1, -1}, ts[4] = {1, 1, 0, 0};
    for (int i = 0; i < 4; ++i) {
        GXPosition3f32(xs[i] * 0.5f, ys[i] * 0.5f, -5);
        GXTexCoord2f32((xs[i] + 1) / 2, ts[i]);
    }
    GXEnd();
    EXPECT_GT(GXPeekColor(32, 20).g, 200); // upper part now green
    EXPECT_GT(GXPeekColor(32, 44).r, 200);
    ExpectGolden("texture_copy");
}

// Two overlapping quads in one draw: where they overlap, the second one meets what the first one
// wrote, its depth and its colour, as a second draw would.
TEST_F(GXPipeTest, TheLaterQuadOfOneDrawMeetsWhatTheEarlierOneWrote) {
    // The frame buffer keeps 6 bits of a lane, its top bits repeated below them.
    auto kept = [](int v) { return (v & 0xFC) | (v >> 6); };
    struct Case {
        const char* name;
        bool blend;
        float secondZ;
        GXColor second;
        GXColor overlap, secondAlone;
    };
    const uint8_t added = static_cast<uint8_t>(kept(kept(64) + 64));
    for (const Case& c : {
             // Added to what the first wrote: 64 stored as 65, plus 64.
             Case{"added", true, -4, {0, 64, 0, 255}, {0, added, 0, 255}, {0, static_cast<uint8_t>(kept(64)), 0, 255}},
             // Farther than the first: hidden where the first lies.
             Case{"hidden", false, -6, {255, 0, 0, 255}, {0, static_cast<uint8_t>(kept(64)), 0, 255}, {255, 0, 0, 255}},
         }) {
        SCOPED_TRACE(c.name);
        GXSetCopyClear({0, 0, 0, 0}, 0xFFFFFF);
        GXCopyDisp(xfb_.data(), true);
        GXSetZMode(true, GX_LEQUAL, true);
        GXSetBlendMode(c.blend ? GX_BM_BLEND : GX_BM_NONE, GX_BL_ONE, GX_BL_ONE, GX_LO_NOOP);
        GXBegin(GX_QUADS, GX_VTXFMT0, 8);
        const float boxes[2][4] = {{-0.8f, -0.8f, 0.4f, 0.4f}, {-0.4f, -0.4f, 0.8f, 0.8f}};
        const float zs[2] = {-5, c.secondZ};
        const GXColor colours[2] = {{0, 64, 0, 255}, c.second};
        for (int q = 0; q < 2; ++q) {
            const float xs[4] = {boxes[q][0], boxes[q][2], boxes[q][2], boxes[q][0]}, ys[4] = {boxes[q][3], boxes[q][3], boxes[q][1], boxes[q][1]};
            for (int i = 0; i < 4; ++i) {
                GXPosition3f32(xs[i], ys[i], zs[q]);
                GXColor4u8(colours[q].r, colours[q].g, colours[q].b, colours[q].a);
            }
        }
        GXEnd();
        GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_NOOP);
        const GXColor overlap = GXPeekColor(32, 32), alone = GXPeekColor(50, 14);
        EXPECT_EQ(overlap.r, c.overlap.r);
        EXPECT_EQ(overlap.g, c.overlap.g);
        EXPECT_EQ(overlap.b, c.overlap.b);
        EXPECT_EQ(alone.r, c.secondAlone.r);
        EXPECT_EQ(alone.g, c.secondAlone.g);
        EXPECT_EQ(alone.b, c.secondAlone.b);
    }
}

TEST_F(GXPipeTest, TheSameDrawTwiceGivesTheSameBytes) {
    std::vector<uint8_t> texture;
    DrawLitTexturedTriangle(texture);
    const std::vector<uint8_t> first = Picture();
    GXSetCopyClear({0, 0, 0, 0}, 0xFFFFFF);
    GXCopyDisp(xfb_.data(), true);
    DrawLitTexturedTriangle(texture);
    EXPECT_EQ(Picture(), first);
}

} // namespace

namespace {

class GXOutsideValuesTest : public GXPipeTest {};

// Positions of outside data near the float range: the clipped corners lose their precision, but
// nothing overflows (the sanitizer build checks it) and the pipe draws on as before.
TEST_F(GXOutsideValuesTest, PositionsNearTheFloatRangeAreClippedWithoutOverflowing) {
    const float huge = 3.0e38f;
    GXSetZMode(true, GX_LEQUAL, true);
    Quad(-huge, -huge, huge, huge, -2, {255, 0, 0, 255});
    GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
    GXPosition3f32(-huge, 0, -1);
    GXColor4u8(0, 255, 0, 255);
    GXPosition3f32(huge, huge, -1);
    GXColor4u8(0, 255, 0, 255);
    GXPosition3f32(0, -huge, -huge);
    GXColor4u8(0, 255, 0, 255);
    GXEnd();
    Quad(-0.5f, -0.5f, 0.5f, 0.5f, -0.5f, {0, 0, 255, 255});
    EXPECT_EQ(GXPeekColor(32, 32).b, 255);
    EXPECT_EQ(GXPeekColor(32, 32).r, 0);
}

} // namespace
