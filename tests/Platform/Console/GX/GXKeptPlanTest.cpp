// The pixel pipeline's plan is kept from one draw to the next: a draw after any change of the state
// the pixels are shaded, compared, blended and written by shows that change. Each case draws one
// pixel, changes one part of the state, and draws the pixel again in another colour.
#include "Platform/Console/GX/GX.h"
#include "Platform/Console/GX/GXPassColourDraw.h"
#include "Platform/Console/GX/GXTexFormat.h"
#include "Platform/Console/GX/GXWorkers.h"
#include "Platform/Host/Harness.h"
#include "PlatformTest.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Checks a table of state changes, each against one pixel. A case starts from a freshly set up
// picture, applies its preparation, draws the pixel, applies its change, draws the same pixel
// again and reads it back. The expected colour is what the second draw must leave under the
// changed state, so a result still following the old state fails. The table runs once for each
// worker count, and the fixture holds the texture storage that the cases point the pipe at.
constexpr int kKeptPlanPictureSize = 4;
constexpr GXColor kFirstDrawColour = {200, 100, 50, 255};
// The three channels differ and are even, so a red and blue swap shows and halving is exact: 60,
// 70, 80 becomes 30, 35, 40.
constexpr GXColor kSecondDrawColour = {60, 70, 80, 255};

class GXKeptPlanTest : public PlatformTest {
public:
    // The quad spans (0, 0) to (1, 1) in the picture's pixel view, which covers just the pixel
    // read back later.
    static void DrawPixel(GXColor c) {
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        const float xs[4] = {0, 1, 1, 0}, ys[4] = {0, 0, 1, 1};
        for (int k = 0; k < 4; ++k) {
            GXPosition2f32(xs[k], ys[k]);
            GXColor4u8(c.r, c.g, c.b, c.a);
        }
        GXEnd();
    }

    // A 4 x 4 texture of one colour, loaded into map 0 and sampled by the only stage, which replaces
    // the colour with it.
    void SampleTexture(std::vector<uint8_t>& image, GXColor c) {
        FillTexture(image, c);
        GXTexObj obj;
        GXInitTexObj(&obj, image.data(), 4, 4, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, false);
        GXLoadTexObj(&obj, GX_TEXMAP0);
        GXSetNumTexGens(1);
        // DrawPixel sends no texture coordinates. The texture is one colour throughout, so the
        // sample is the same wherever the coordinate lands.
        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
        GXSetTevOrder(0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        GXSetTevOp(0, GX_REPLACE);
    }

    static void FillTexture(std::vector<uint8_t>& image, GXColor c) {
        std::vector<uint8_t> rgba;
        for (int i = 0; i < 16; ++i) rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
        image.assign(GXGetTexBufferSize(4, 4, GX_TF_RGBA8, false, 0), 0);
        GXTex::Encode(rgba.data(), 4, 4, GX_TF_RGBA8, image.data());
    }

    // Members rather than locals of the lambdas, because the texture objects are given these
    // addresses and the draw comes after the lambda has returned.
    std::vector<uint8_t> imageA_, imageB_;
};

TEST_F(GXKeptPlanTest, EachChangeOfTheStateBetweenTwoDrawsShowsInTheSecond) {
    struct Case {
        const char* what;
        void (*before)(GXKeptPlanTest&);
        void (*change)(GXKeptPlanTest&);
        // The pixel after the second draw; its alpha is not compared.
        GXColor want;
    };
    const auto none = [](GXKeptPlanTest&) {};
    // Additive blending shows both draws: 200 + 60 is held at 255, 100 + 70 gives 170 and 50 + 80
    // gives 130. Where the change rejects the second draw or stops its colour, the first colour
    // must remain.
    const Case cases[] = {
        {"a stage's inputs", none, [](GXKeptPlanTest&) { GXSetTevColorIn(0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ONE); },
         {255, 255, 255, 255}},
        {"a stage's operation", none,
         [](GXKeptPlanTest&) { GXSetTevColorOp(0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_DIVIDE_2, true, GX_TEVPREV); },
         {30, 35, 40, 255}},
        {"a TEV register",
         [](GXKeptPlanTest&) {
             GXSetTevColor(GX_TEVREG0, {10, 20, 30, 255});
             // The stage now outputs the register alone, so the vertex colours play no part and
             // only the register's change can alter the pixel.
             GXSetTevColorIn(0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C0);
         },
         [](GXKeptPlanTest&) { GXSetTevColor(GX_TEVREG0, {40, 50, 60, 255}); }, {40, 50, 60, 255}},
        {"a constant colour",
         [](GXKeptPlanTest&) {
             GXSetTevKColor(GX_KCOLOR0, {10, 20, 30, 255});
             GXSetTevKColorSel(0, GX_TEV_KCSEL_K0);
             GXSetTevColorIn(0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_KONST);
         },
         [](GXKeptPlanTest&) { GXSetTevKColor(GX_KCOLOR0, {40, 50, 60, 255}); }, {40, 50, 60, 255}},
        {"a swap table", none, [](GXKeptPlanTest&) { GXSetTevSwapModeTable(GX_TEV_SWAP0, GX_CH_BLUE, GX_CH_GREEN, GX_CH_RED, GX_CH_ALPHA); },
         {80, 70, 60, 255}},
        {"the colour channels", none, [](GXKeptPlanTest&) { GXSetNumChans(0); }, {0, 0, 0, 255}},
        {"the alpha compare", none, [](GXKeptPlanTest&) { GXSetAlphaCompare(GX_NEVER, 0, GX_AOP_AND, GX_NEVER, 0); }, kFirstDrawColour},
        {"the depth compare", [](GXKeptPlanTest&) { GXSetZMode(true, GX_ALWAYS, true); },
         [](GXKeptPlanTest&) { GXSetZMode(true, GX_NEVER, false); }, kFirstDrawColour},
        {"blending", none, [](GXKeptPlanTest&) { GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_CLEAR); }, {255, 170, 130, 255}},
        {"the colour update", none, [](GXKeptPlanTest&) { GXSetColorUpdate(false); }, kFirstDrawColour},
        // Linear fog whose start and end lie before the nearest depth: every pixel is all fog.
        {"fog", none, [](GXKeptPlanTest&) { GXSetFog(GX_FOG_ORTHO_LIN, -2, -1, 0, 1, {10, 20, 30, 255}); }, {10, 20, 30, 255}},
        {"the texture loaded", [](GXKeptPlanTest& t) { t.SampleTexture(t.imageA_, {255, 0, 0, 255}); },
         [](GXKeptPlanTest& t) {
             FillTexture(t.imageB_, {0, 255, 0, 255});
             GXTexObj obj;
             GXInitTexObj(&obj, t.imageB_.data(), 4, 4, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, false);
             GXLoadTexObj(&obj, GX_TEXMAP0);
         },
         {0, 255, 0, 255}},
        {"the texture's bytes", [](GXKeptPlanTest& t) { t.SampleTexture(t.imageA_, {255, 0, 0, 255}); },
         [](GXKeptPlanTest& t) {
             std::vector<uint8_t> blue;
             FillTexture(blue, {0, 0, 255, 255});
             // Overwrites the storage in place, so the loaded texture keeps its address, size and
             // format and only its bytes differ. Both buffers are sized for the same 4 x 4 RGBA8
             // texture.
             std::copy(blue.begin(), blue.end(), t.imageA_.begin());
             // Announces the new bytes; the texture is deliberately not loaded again.
             GXInvalidateTexAll();
         },
         {0, 0, 255, 255}},
        {"the texture coordinates", [](GXKeptPlanTest& t) { t.SampleTexture(t.imageA_, {255, 0, 0, 255}); },
         [](GXKeptPlanTest&) { GXSetNumTexGens(0); }, {255, 255, 255, 255}},
    };
    // Drawn at once on the calling thread, and recorded for workers.
    for (int workers : {1, 3}) {
        Host::GetHarness().GXWorkers().SetCount(workers);
        for (const Case& c : cases) {
            // Must precede the case's preparation, since it resets state such as the depth mode
            // and the stage's order, and it keeps one case's change from reaching the next.
            SetUpPassColourPicture(kKeptPlanPictureSize, kKeptPlanPictureSize);
            c.before(*this);
            DrawPixel(kFirstDrawColour);
            c.change(*this);
            DrawPixel(kSecondDrawColour);
            const GXColor got = GXPeekColor(0, 0);
            EXPECT_EQ((std::vector<int>{got.r, got.g, got.b}), (std::vector<int>{c.want.r, c.want.g, c.want.b})) << c.what << ", " << workers << " workers";
        }
    }
}

} // namespace
