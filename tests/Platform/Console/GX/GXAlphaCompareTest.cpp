// The alpha compare: a pixel is written where its alpha passes both compares joined by the op.
// Each case draws pixels of a few alphas (white, passed through from the vertices) and reads which
// were written over the black picture.
#include "Platform/Console/GX/GX.h"
#include "Platform/Console/GX/GXPassColourDraw.h"
#include "PlatformTest.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kPictureSize = 8;

class GXAlphaCompareTest : public PlatformTest {
protected:
    // Which of the alphas, each drawn as one pixel of line 0 under the compare, pass: '1' written,
    // '0' not.
    static std::string Passing(GXCompare comp0, uint8_t ref0, GXAlphaOp op, GXCompare comp1, uint8_t ref1, const std::vector<int>& alphas) {
        SetUpPassColourPicture(kPictureSize, kPictureSize);
        GXSetAlphaCompare(comp0, ref0, op, comp1, ref1);
        for (size_t i = 0; i < alphas.size(); ++i) {
            const float x = static_cast<float>(i);
            GXBegin(GX_QUADS, GX_VTXFMT0, 4);
            const float xs[4] = {x, x + 1, x + 1, x}, ys[4] = {0, 0, 1, 1};
            for (int k = 0; k < 4; ++k) {
                GXPosition2f32(xs[k], ys[k]);
                GXColor4u8(255, 255, 255, static_cast<uint8_t>(alphas[i]));
            }
            GXEnd();
        }
        std::string written;
        for (size_t i = 0; i < alphas.size(); ++i) written += GXPeekColor(static_cast<uint16_t>(i), 0).r == 255 ? '1' : '0';
        return written;
    }
};

TEST_F(GXAlphaCompareTest, EachCompareAgainstItsReference) {
    struct Case {
        GXCompare compare;
        const char* want; // alphas 0, 99, 100, 101, 255 against 100
    };
    const Case cases[] = {
        {GX_NEVER, "00000"},   {GX_LESS, "11000"},    {GX_EQUAL, "00100"},  {GX_LEQUAL, "11100"},
        {GX_GREATER, "00011"}, {GX_NEQUAL, "11011"},  {GX_GEQUAL, "00111"}, {GX_ALWAYS, "11111"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Passing(c.compare, 100, GX_AOP_AND, GX_ALWAYS, 0, {0, 99, 100, 101, 255}), c.want) << "compare " << static_cast<int>(c.compare) << " in the first place";
        EXPECT_EQ(Passing(GX_ALWAYS, 0, GX_AOP_AND, c.compare, 100, {0, 99, 100, 101, 255}), c.want) << "compare " << static_cast<int>(c.compare) << " in the second place";
    }
}

TEST_F(GXAlphaCompareTest, TheOpJoinsTheTwoCompares) {
    // Greater than 100 and less than 200: alphas 50, 150 and 250 pass the first as no, yes, yes and
    // the second as yes, yes, no.
    struct Case {
        GXAlphaOp op;
        const char* want;
    };
    const Case cases[] = {{GX_AOP_AND, "010"}, {GX_AOP_OR, "111"}, {GX_AOP_XOR, "101"}, {GX_AOP_XNOR, "010"}};
    for (const Case& c : cases) {
        EXPECT_EQ(Passing(GX_GREATER, 100, c.op, GX_LESS, 200, {50, 150, 250}), c.want) << "op " << static_cast<int>(c.op);
    }
}

} // namespace
