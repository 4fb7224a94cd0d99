// A movie frame drawn as the player draws it: the colour planes converted to RGB by the texture
// environment on one quad.
#include "Engine/Core/Wii/BinkTextures.h"

#include "Platform/Console/GX/GX.h"
#include "Platform/Host/PngFile.h"
#include "Source/Engine/Graphics/Display.h"
#include "SourceTree.h"
#include "TestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr uint32_t kW = 64, kH = 32; // the picture and its Y plane; cR and cB are half of each side

class BinkDrawTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Graphics::Display::Create();
        set.bink_buffers.TotalFrames = 2;
        set.bink_buffers.YABufferWidth = kW;
        set.bink_buffers.YABufferHeight = kH;
        set.bink_buffers.cRcBBufferWidth = kW / 2;
        set.bink_buffers.cRcBBufferHeight = kH / 2;
        set.bink_buffers.FrameNum = 1;
        BINKFRAMEPLANESET& planes = set.bink_buffers.Frames[1];
        planes.YPlane = {1, y, kW};
        planes.cRPlane = {1, cr, kW / 2};
        planes.cBPlane = {1, cb, kW / 2};
    }
    void TearDown() override {
        Graphics::Display::Destroy();
        EngineTest::TearDown();
    }
    // The screen as RGB, read back from the embedded frame buffer.
    static std::vector<uint8_t> Screen() {
        std::vector<uint8_t> rgb(640 * 480 * 3);
        for (uint16_t py = 0; py < 480; ++py)
            for (uint16_t px = 0; px < 640; ++px) {
                const GXColor c = GXPeekColor(px, py);
                uint8_t* p = &rgb[(size_t{py} * 640 + px) * 3];
                p[0] = c.r, p[1] = c.g, p[2] = c.b;
            }
        return rgb;
    }

    alignas(32) unsigned char y[kW * kH];
    alignas(32) unsigned char cr[kW * kH / 4];
    alignas(32) unsigned char cb[kW * kH / 4];
    BinkTextureSet set{};
};

// The colour of plane samples (bytes) as the player's conversion defines it.
void Expected(int yByte, int crByte, int cbByte, int rgb[3]) {
    const double yv = yByte / 255.0, crv = crByte / 255.0, cbv = cbByte / 255.0;
    const double r = yv + 2 * (204.0 / 255 * crv - 102.0 / 255);
    const double b = yv + 2 * (cbv - 128.0 / 255);
    const double g = yv + 154.0 / 255 - 100.0 / 255 * cbv - 208.0 / 255 * crv;
    for (int k = 0; k < 3; ++k) rgb[k] = static_cast<int>(std::clamp(k == 0 ? r : (k == 1 ? g : b), 0.0, 1.0) * 255.0 + 0.5);
}

TEST_F(BinkDrawTest, SolidFramesConvertByTheColourFormula) {
    const int cases[][3] = {{128, 128, 128}, {235, 128, 128}, {16, 128, 128}, {81, 90, 240}, {145, 54, 34}, {41, 240, 110}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c[0] << " " << c[1] << " " << c[2]);
        std::fill(std::begin(y), std::end(y), static_cast<unsigned char>(c[0]));
        std::fill(std::begin(cr), std::end(cr), static_cast<unsigned char>(c[1]));
        std::fill(std::begin(cb), std::end(cb), static_cast<unsigned char>(c[2]));
        Graphics::Display::SetScreenDrawing();
        Draw_Bink_textures(set, kW, kH, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
        EXPECT_TRUE(set.drawPending[1]);
        int want[3];
        Expected(c[0], c[1], c[2], want);
        const GXColor got = GXPeekColor(kW / 2, kH / 2);
        EXPECT_NEAR(got.r, want[0], 6);
        EXPECT_NEAR(got.g, want[1], 6);
        EXPECT_NEAR(got.b, want[2], 6);
    }
}

// A frame of gradients at (80, 60), four times its size, compared with the committed picture (each
// channel within 3 of it); with VYRN_WRITE_GOLDEN set the picture is written instead.
TEST_F(BinkDrawTest, AGradientFrameMatchesItsGoldenPicture) {
    for (uint32_t r = 0; r < kH; ++r)
        for (uint32_t x = 0; x < kW; ++x) y[r * kW + x] = static_cast<unsigned char>(16 + x * 3 + r * 0);
    for (uint32_t r = 0; r < kH / 2; ++r)
        for (uint32_t x = 0; x < kW / 2; ++x) {
            cr[r * kW / 2 + x] = static_cast<unsigned char>(64 + r * 8);
            cb[r * kW / 2 + x] = static_cast<unsigned char>(64 + x * 4);
        }
    Graphics::Display::SetScreenDrawing();
    Draw_Bink_textures(set, kW, kH, 80.0f, 60.0f, 4.0f, 4.0f, 1.0f);
    const std::vector<uint8_t> rgb = Screen();
    char path[1024];
    std::snprintf(path, sizeof path, "%s/tests/Engine/Core/Wii/golden/movie_frame.png", SourceTreeDir());
    if (std::getenv("VYRN_WRITE_GOLDEN")) {
        ASSERT_TRUE(Host::WritePngRgb(path, 640, 480, rgb.data()));
        return;
    }
    std::vector<uint8_t> golden;
    uint32_t w = 0, h = 0;
    const char* why = "";
    ASSERT_TRUE(Host::ReadPngRgba(path, 4096, golden, w, h, why)) << path << ": " << why;
    ASSERT_EQ(w, 640u);
    ASSERT_EQ(h, 480u);
    int worst = 0;
    for (size_t i = 0; i < size_t{640} * 480; ++i)
        for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(rgb[3 * i + k] - golden[4 * i + k]));
    EXPECT_LE(worst, 3);
}

} // namespace
