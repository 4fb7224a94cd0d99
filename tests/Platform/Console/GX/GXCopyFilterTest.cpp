// The display copy's vertical filter: each line's colour is the sum of the line above times the first
// two coefficients, the line itself times the middle three and the line below times the last two, in
// 64ths. One white line (row 8) on black under the deflicker coefficients (8, 8, 10, 12, 10, 8, 8):
// 16, 32 and 16 64ths, so rows 7 and 9 take 255 x 16 / 64 = 63 and row 8 127; the luma is
// 16 + (220 v + 128) >> 8: 70, 125, and 235 for white, 16 for black. A white first line has no line
// above: it stands for it, 255 x 48 / 64 = 191, luma 180.
#include "Platform/Console/GX/GX.h"
#include "Platform/Console/GX/GXPassColourDraw.h"
#include "Platform/Console/GX/GXWorkers.h"
#include "Platform/Host/Harness.h"
#include "PlatformTest.h"

#include <vector>

namespace {

constexpr int kFilterWidth = 16, kFilterHeight = 64;
constexpr uint8_t kDeflicker[7] = {8, 8, 10, 12, 10, 8, 8};
constexpr uint8_t kSharp[7] = {0, 0, 21, 22, 21, 0, 0};
// Sums past 64 saturate at 255: the line and the one above each at 126 64ths; every coefficient
// full, 126, 189 and 126 64ths.
constexpr uint8_t kBright[7] = {63, 63, 63, 63, 0, 0, 0};
constexpr uint8_t kFull[7] = {63, 63, 63, 63, 63, 63, 63};
constexpr uint8_t kNoPattern[12][2] = {};

class GXCopyFilterTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        SetUpPipe();
    }

    static void SetUpPipe() { SetUpPassColourPicture(kFilterWidth, kFilterHeight); }

    // White over rows y0 .. y1 - 1 of the cleared picture.
    static void WhiteRows(int y0, int y1) {
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        const float xs[4] = {0, kFilterWidth, kFilterWidth, 0}, ys[4] = {float(y0), float(y0), float(y1), float(y1)};
        for (int i = 0; i < 4; ++i) {
            GXPosition2f32(xs[i], ys[i]);
            GXColor4u8(255, 255, 255, 255);
        }
        GXEnd();
    }

    // The luma of the first pixel of each of rows 0 .. count - 1 of the copy.
    static std::vector<int> Luma(int count) {
        std::vector<uint8_t> xfb(kFilterWidth * kFilterHeight * 2);
        GXCopyDisp(xfb.data(), true);
        std::vector<int> luma;
        for (int y = 0; y < count; ++y) luma.push_back(xfb[static_cast<size_t>(y) * kFilterWidth * 2]);
        return luma;
    }
};

TEST_F(GXCopyFilterTest, EachLineMixesTheLinesAroundItByTheCoefficients) {
    struct Case {
        const char* what;
        bool on;
        const uint8_t* coefficients;
        std::vector<int> rows6To10;
    };
    const Case cases[] = {
        {"deflicker", true, kDeflicker, {16, 70, 125, 70, 16}},
        {"the line alone", true, kSharp, {16, 16, 235, 16, 16}},
        {"off", false, kDeflicker, {16, 16, 235, 16, 16}},
        {"bright", true, kBright, {16, 16, 235, 235, 16}},
        {"full", true, kFull, {16, 235, 235, 235, 16}},
    };
    for (const Case& c : cases) {
        GXSetCopyFilter(false, kNoPattern, c.on, c.coefficients);
        WhiteRows(8, 9);
        std::vector<int> luma = Luma(11);
        EXPECT_EQ(std::vector<int>(luma.begin() + 6, luma.end()), c.rows6To10) << c.what;
    }
    GXSetCopyFilter(false, kNoPattern, true, kDeflicker);
    WhiteRows(0, 1);
    EXPECT_EQ(Luma(3), (std::vector<int>{180, 70, 16})) << "the first line";
    GXInit(nullptr, 0);
    SetUpPipe();
    WhiteRows(8, 9);
    EXPECT_EQ(Luma(10)[8], 235) << "no filter after GXInit";
}

// Every pixel of a line keeps its own column's mix: three lines of greys that differ from column to
// column (the one above 10 x, the line 200 - 5 x, the one below 50 + 3 x), 22 columns wide so that a
// line's end is not a whole step of pixels. Under the deflicker coefficients the line's grey is
// (16 above + 32 at + 16 below) / 64, truncated; a grey v has the luma 16 + (220 v + 128) / 256.
TEST_F(GXCopyFilterTest, EachPixelOfALineMixesItsOwnColumn) {
    constexpr int kWidth = 22, kHeight = 8;
    SetUpPassColourPicture(kWidth, kHeight);
    GXSetCopyFilter(false, kNoPattern, true, kDeflicker);
    auto grey = [](int line, int x) { return line == 0 ? 10 * x : (line == 1 ? 200 - 5 * x : 50 + 3 * x); };
    for (int line = 0; line < 3; ++line)
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t v = static_cast<uint8_t>(grey(line, x));
            GXBegin(GX_QUADS, GX_VTXFMT0, 4);
            const float xs[4] = {float(x), float(x + 1), float(x + 1), float(x)}, ys[4] = {float(3 + line), float(3 + line), float(4 + line), float(4 + line)};
            for (int i = 0; i < 4; ++i) {
                GXPosition2f32(xs[i], ys[i]);
                GXColor4u8(v, v, v, 255);
            }
            GXEnd();
        }
    std::vector<uint8_t> xfb(kWidth * kHeight * 2);
    GXCopyDisp(xfb.data(), true);
    for (int x = 0; x < kWidth; ++x) {
        const int mixed = (16 * grey(0, x) + 32 * grey(1, x) + 16 * grey(2, x)) / 64;
        EXPECT_EQ(xfb[static_cast<size_t>(4) * kWidth * 2 + 2 * static_cast<size_t>(x)], 16 + (220 * mixed + 128) / 256) << "column " << x;
    }
}

// The display copy turns each pair of pixels into Y Cb Y Cr of its own colours, 22 pixels wide so
// that a line's end is not a whole step of pairs: red pairs have Cb 90 and Cr 240, blue ones Cb 240
// and Cr 110, and a grey v the luma 16 + (220 v + 128) / 256 and both differences 128.
TEST_F(GXCopyFilterTest, EachPairOfALineTakesItsOwnColours) {
    constexpr int kWidth = 22, kHeight = 2;
    SetUpPassColourPicture(kWidth, kHeight);
    auto colour = [](int x) {
        const int pair = x / 2;
        if (pair % 3 == 0) return GXColor{255, 0, 0, 255};
        if (pair % 3 == 1) return GXColor{0, 0, 255, 255};
        const uint8_t v = static_cast<uint8_t>(11 * x);
        return GXColor{v, v, v, 255};
    };
    for (int x = 0; x < kWidth; ++x) {
        const GXColor c = colour(x);
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        const float xs[4] = {float(x), float(x + 1), float(x + 1), float(x)}, ys[4] = {0, 0, float(kHeight), float(kHeight)};
        for (int i = 0; i < 4; ++i) {
            GXPosition2f32(xs[i], ys[i]);
            GXColor4u8(c.r, c.g, c.b, c.a);
        }
        GXEnd();
    }
    std::vector<uint8_t> xfb(kWidth * kHeight * 2);
    GXCopyDisp(xfb.data(), true);
    for (int pair = 0; pair < kWidth / 2; ++pair) {
        const uint8_t* yuyv = &xfb[4 * static_cast<size_t>(pair)];
        if (pair % 3 == 0) {
            EXPECT_EQ(yuyv[1], 90) << "pair " << pair;
            EXPECT_EQ(yuyv[3], 240) << "pair " << pair;
        } else if (pair % 3 == 1) {
            EXPECT_EQ(yuyv[1], 240) << "pair " << pair;
            EXPECT_EQ(yuyv[3], 110) << "pair " << pair;
        } else {
            EXPECT_EQ(yuyv[0], 16 + (220 * colour(2 * pair).r + 128) / 256) << "pair " << pair;
            EXPECT_EQ(yuyv[2], 16 + (220 * colour(2 * pair + 1).r + 128) / 256) << "pair " << pair;
            EXPECT_EQ(yuyv[1], 128) << "pair " << pair;
            EXPECT_EQ(yuyv[3], 128) << "pair " << pair;
        }
    }
}

// Stripes of every height through the deflicker filter, the same bytes with any number of drawing
// workers (whose parts of the copy meet lines that read the parts next to them).
TEST_F(GXCopyFilterTest, AFilteredCopyIsTheSameBytesWithAnyNumberOfWorkers) {
    std::vector<uint8_t> alone;
    for (int count : {1, 2, 3, 8}) {
        Host::GetHarness().GXWorkers().SetCount(count);
        SetUpPipe();
        GXSetCopyFilter(false, kNoPattern, true, kDeflicker);
        for (int y = 0, h = 1; y < kFilterHeight; y += 2 * h, ++h) WhiteRows(y, y + h);
        std::vector<uint8_t> xfb(kFilterWidth * kFilterHeight * 2);
        GXCopyDisp(xfb.data(), true);
        if (count == 1) alone = xfb;
        else EXPECT_TRUE(alone == xfb) << count << " workers";
    }
}

} // namespace
