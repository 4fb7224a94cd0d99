// Fog: the fraction each type mixes in at an eye distance, the range adjustment across the picture,
// and a range of no length, which is no fog. A red
// wall facing the camera fills the picture; the fog is blue, so the red left is 255 (1 - f) and the
// blue 255 f, each as the pipe rounds them: (255 (256 - f) + 128) >> 8 and (255 f + 128) >> 8 with f
// in 256ths.
#include "Platform/Console/GX/GX.h"
#include "PlatformTest.h"

#include <cstring>

namespace {

constexpr int kFogWidth = 640, kFogHeight = 64;
constexpr GXColor kFogBlue = {0, 0, 255, 255};

class GXFogTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        GXInit(nullptr, 0);
        GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
        GXSetViewport(0, 0, kFogWidth, kFogHeight, 0, 1);
        GXSetScissor(0, 0, kFogWidth, kFogHeight);
        GXSetCullMode(GX_CULL_NONE);
        GXSetZMode(false, GX_ALWAYS, false);
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
        GXSetNumChans(1);
        GXSetChanCtrl(GX_COLOR0A0, false, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
        GXSetNumTexGens(0);
        GXSetNumTevStages(1);
        GXSetTevOrder(0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
        GXSetTevOp(0, GX_PASSCLR);
    }

    // 90 degrees across the picture (a column x pixels from its middle looks x / 320 to the side),
    // square pixels; depth 0 at eye distance n, 1 at f.
    static void Perspective(float n, float f, Mtx44 m) {
        const Mtx44 p = {{1, 0, 0, 0}, {0, float{kFogWidth} / kFogHeight, 0, 0}, {0, 0, n / (n - f), n * f / (n - f)}, {0, 0, -1, 0}};
        std::memcpy(m, p, sizeof p);
        GXSetProjection(m, GX_PERSPECTIVE);
    }
    // A red wall at eye distance d over the whole picture.
    static void Wall(float d) {
        const float s = d > 2 ? d : 2;
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        const float xs[4] = {-s, s, s, -s}, ys[4] = {s, s, -s, -s};
        for (int i = 0; i < 4; ++i) {
            GXPosition3f32(xs[i], ys[i], -d);
            GXColor4u8(255, 0, 0, 255);
        }
        GXEnd();
    }

    static void ExpectRedBlue(int x, uint8_t red, uint8_t blue, const char* what) {
        const GXColor c = GXPeekColor(static_cast<uint16_t>(x), kFogHeight / 2);
        EXPECT_EQ(c.r, red) << what << ", column " << x;
        EXPECT_EQ(c.g, 0) << what << ", column " << x;
        EXPECT_EQ(c.b, blue) << what << ", column " << x;
    }
};

// Fog from 10 to 50 under a projection from 1 to 101: a wall at 20 is a quarter of the way in
// (ze = 0.25). Linear: f = 64. Exponential: 1 - 2^-2 = 0.75, 192. Squared: 1 - 2^-0.5, 256 - 181 = 75.
// Reverse: 2^(-8 x 0.75) = 1/64, 4. Reverse squared: 2^(-8 x 0.5625) = 2^-4.5, 11. Before the start
// there is no fog, past the end only fog; a range of no length, or near and far planes together, is
// no fog at all.
TEST_F(GXFogTest, EachTypeMixesInItsFractionAtAnEyeDistance) {
    struct Case {
        const char* what;
        GXFogType type;
        float start, end, nearZ, farZ, distance;
        uint8_t red, blue;
    };
    const Case cases[] = {
        {"none", GX_FOG_NONE, 10, 50, 1, 101, 20, 255, 0},
        {"linear", GX_FOG_LIN, 10, 50, 1, 101, 20, 191, 64},
        {"exponential", GX_FOG_EXP, 10, 50, 1, 101, 20, 64, 191},
        {"exponential squared", GX_FOG_EXP2, 10, 50, 1, 101, 20, 180, 75},
        {"reverse exponential", GX_FOG_REVEXP, 10, 50, 1, 101, 20, 251, 4},
        {"reverse exponential squared", GX_FOG_REVEXP2, 10, 50, 1, 101, 20, 244, 11},
        {"linear before the start", GX_FOG_LIN, 10, 50, 1, 101, 5, 255, 0},
        {"linear past the end", GX_FOG_LIN, 10, 50, 1, 101, 60, 0, 255},
        {"a range of no length", GX_FOG_LIN, 30, 30, 1, 101, 40, 255, 0},
        {"near and far together", GX_FOG_LIN, 10, 50, 101, 101, 40, 255, 0},
    };
    Mtx44 m;
    Perspective(1, 101, m);
    for (const Case& c : cases) {
        GXSetFog(c.type, c.start, c.end, c.nearZ, c.farZ, kFogBlue);
        Wall(c.distance);
        ExpectRedBlue(kFogWidth / 2, c.red, c.blue, c.what);
    }
}

// A wall at 24 under linear fog from 10 to 50: in the middle (ze = 0.35) f = 90. With range adjustment
// a column farther out fogs by the length of its ray, sqrt(1 + (x / 320)^2) times the depth for a
// column x pixels out, taken for the middle of its band of 32 columns in 256ths: 300 columns out
// (band 9, middle 304) 353/256, ze = 0.577, f = 148; 160 out (band 5, middle 176) 292/256, f = 111.
// Columns beyond the last band take its factor.
TEST_F(GXFogTest, RangeAdjustmentFogsEachColumnByTheLengthOfItsRay) {
    Mtx44 m;
    Perspective(1, 101, m);
    GXFogAdjTable table;
    GXInitFogAdjTable(&table, kFogWidth, m);
    GXSetFog(GX_FOG_LIN, 10, 50, 1, 101, kFogBlue);
    Wall(24);
    ExpectRedBlue(620, 165, 90, "no adjustment");
    GXSetFogRangeAdj(true, kFogWidth / 2, &table);
    Wall(24);
    ExpectRedBlue(330, 165, 90, "the middle band");
    ExpectRedBlue(620, 108, 147, "300 columns to the right");
    ExpectRedBlue(19, 108, 147, "301 columns to the left");
    ExpectRedBlue(480, 144, 111, "160 columns to the right");
    GXSetFogRangeAdj(true, 0, &table);
    Wall(24);
    ExpectRedBlue(400, 108, 147, "400 columns out");
    GXSetFogRangeAdj(false, 0, nullptr);
    Wall(24);
    ExpectRedBlue(620, 165, 90, "adjustment off again");
}

} // namespace
