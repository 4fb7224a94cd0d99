// TEV compare ops: a stage gives d + c where its a compares greater than (or equal to) its b, and d
// elsewhere. a = (10, 20, 30, 50), b = (10, 19, 31, 40), c = (100, 110, 120, 60), d = (1, 2, 3, 5):
// red alone is equal; green over red is greater (20:10 > 19:10); blue over green over red is less
// (30:20:10 < 31:19:10); lane by lane red is equal, green greater, blue less; alpha is greater.
#include "Platform/Console/GX/GX.h"
#include "Platform/Console/GX/GXPassColourDraw.h"
#include "Platform/Console/GX/GXWorkers.h"
#include "Platform/Host/Harness.h"
#include "PlatformTest.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kCompareSize = 16;

class GXTevCompareTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        SetUpPipe();
    }

    static void SetUpPipe() {
        SetUpPassColourPicture(kCompareSize, kCompareSize);
        GXSetTevColor(GX_TEVREG0, {10, 20, 30, 50});
        GXSetTevColor(GX_TEVREG1, {10, 19, 31, 40});
        GXSetTevColor(GX_TEVREG2, {100, 110, 120, 60});
        GXSetTevColor(GX_TEVPREV, {1, 2, 3, 5});
        GXSetTevOrder(0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
        GXSetTevColorIn(0, GX_CC_C0, GX_CC_C1, GX_CC_C2, GX_CC_CPREV);
        GXSetTevAlphaIn(0, GX_CA_A0, GX_CA_A1, GX_CA_A2, GX_CA_APREV);
    }

    static void FullQuad() {
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        const float xs[4] = {0, kCompareSize, kCompareSize, 0}, ys[4] = {0, 0, kCompareSize, kCompareSize};
        for (int i = 0; i < 4; ++i) {
            GXPosition2f32(xs[i], ys[i]);
            GXColor4u8(0, 0, 0, 255);
        }
        GXEnd();
    }

    // The colour a stage with these ops leaves, and (through a second stage that spreads it over the
    // colour) the alpha.
    static std::vector<int> Result(GXTevOp colorOp, GXTevOp alphaOp) {
        GXSetTevColorOp(0, colorOp, GX_TB_ZERO, GX_CS_SCALE_1, true, GX_TEVPREV);
        GXSetTevAlphaOp(0, alphaOp, GX_TB_ZERO, GX_CS_SCALE_1, true, GX_TEVPREV);
        GXSetNumTevStages(1);
        FullQuad();
        const GXColor c = GXPeekColor(kCompareSize / 2, kCompareSize / 2);
        GXSetNumTevStages(2);
        GXSetTevOrder(1, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
        GXSetTevColorIn(1, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_APREV);
        GXSetTevColorOp(1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, GX_TEVPREV);
        FullQuad();
        const GXColor a = GXPeekColor(kCompareSize / 2, kCompareSize / 2);
        return {c.r, c.g, c.b, a.r};
    }
};

TEST_F(GXTevCompareTest, EachOpAddsCWhereItsCompareOfAAndBPasses) {
    struct Case {
        const char* what;
        GXTevOp colorOp, alphaOp;
        std::vector<int> want;
    };
    const Case cases[] = {
        {"red greater", GX_TEV_COMP_R8_GT, GX_TEV_COMP_A8_GT, {1, 2, 3, 65}},
        {"red equal", GX_TEV_COMP_R8_EQ, GX_TEV_COMP_A8_EQ, {101, 112, 123, 5}},
        {"green and red greater", GX_TEV_COMP_GR16_GT, GX_TEV_COMP_GR16_GT, {101, 112, 123, 65}},
        {"green and red equal", GX_TEV_COMP_GR16_EQ, GX_TEV_COMP_R8_EQ, {1, 2, 3, 65}},
        {"blue, green and red greater", GX_TEV_COMP_BGR24_GT, GX_TEV_COMP_BGR24_GT, {1, 2, 3, 5}},
        {"blue, green and red equal", GX_TEV_COMP_BGR24_EQ, GX_TEV_COMP_BGR24_EQ, {1, 2, 3, 5}},
        {"each lane greater", GX_TEV_COMP_RGB8_GT, GX_TEV_COMP_R8_GT, {1, 112, 3, 5}},
        {"each lane equal", GX_TEV_COMP_RGB8_EQ, GX_TEV_ADD, {101, 2, 3, 52}}, // 5 + (50 x 196 + 40 x 60) >> 8
    };
    for (const Case& c : cases) EXPECT_EQ(Result(c.colorOp, c.alphaOp), c.want) << c.what;
}

// Bias and scale do not apply to a compare; the clamp does.
TEST_F(GXTevCompareTest, ACompareIgnoresBiasAndScaleAndClamps) {
    GXSetTevColor(GX_TEVPREV, {200, 2, 3, 250});
    GXSetTevColorOp(0, GX_TEV_COMP_R8_EQ, GX_TB_ADDHALF, GX_CS_SCALE_4, true, GX_TEVPREV);
    GXSetTevAlphaOp(0, GX_TEV_COMP_A8_GT, GX_TB_SUBHALF, GX_CS_DIVIDE_2, true, GX_TEVPREV);
    FullQuad();
    const GXColor c = GXPeekColor(kCompareSize / 2, kCompareSize / 2);
    EXPECT_EQ((std::vector<int>{c.r, c.g, c.b}), (std::vector<int>{255, 112, 123}));
}

// A compare over a gradient (the red of the vertex colour against a register), the same bytes with
// any number of drawing workers.
TEST_F(GXTevCompareTest, AComparedGradientIsTheSameBytesWithAnyNumberOfWorkers) {
    std::vector<uint8_t> alone;
    for (int count : {1, 2, 3, 8}) {
        Host::GetHarness().GXWorkers().SetCount(count);
        SetUpPipe();
        GXSetTevOrder(0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
        GXSetTevColorIn(0, GX_CC_RASC, GX_CC_C0, GX_CC_C2, GX_CC_ZERO);
        GXSetTevColorOp(0, GX_TEV_COMP_RGB8_GT, GX_TB_ZERO, GX_CS_SCALE_1, true, GX_TEVPREV);
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        const float xs[4] = {0, kCompareSize, kCompareSize, 0}, ys[4] = {0, 0, kCompareSize, kCompareSize};
        const uint8_t reds[4] = {0, 30, 30, 0}, greens[4] = {0, 0, 40, 40};
        for (int i = 0; i < 4; ++i) {
            GXPosition2f32(xs[i], ys[i]);
            GXColor4u8(reds[i], greens[i], 0, 255);
        }
        GXEnd();
        std::vector<uint8_t> xfb(kCompareSize * kCompareSize * 2);
        GXCopyDisp(xfb.data(), true);
        if (count == 1) alone = xfb;
        else EXPECT_TRUE(alone == xfb) << count << " workers";
    }
    EXPECT_NE(std::count(alone.begin(), alone.end(), alone[0]), static_cast<long>(alone.size())) << "the compare splits the picture";
}

} // namespace
