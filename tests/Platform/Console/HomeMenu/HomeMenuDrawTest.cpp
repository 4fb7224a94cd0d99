/*
 * Draws the HOME menu over a plain light frame and reads pixels back from the frame buffer,
 * checking the dimmed picture, both bars and the buttons.
 */
#include "Platform/Console/HomeMenu/HomeMenu.h"

#include "Platform/Console/GX/GX.h"
#include "Source/Engine/Graphics/Display.h"
#include "TestSupport.h"

#include <vector>

namespace {

class HomeMenuDrawTest : public EngineTest {
protected:
    void TearDown() override {
        Graphics::Display::Destroy();
        EngineTest::TearDown();
    }
};

TEST_F(HomeMenuDrawTest, TheOverlayDimsThePictureAndDrawsItsBarsAndButtons) {
    Graphics::Display::Create();
    std::vector<uint8_t> scratch(Graphics::Display::FrameBufferSize(GXNtsc480IntDf));
    // The copy below clears the frame buffer to this colour once it has written out the old
    // contents, so the clear supplies the picture and scratch is thrown away.
    GXSetCopyClear(GXColor{252, 252, 252, 255}, 0xFFFFFF);
    GXCopyDisp(scratch.data(), true); // a light picture behind the menu
    Graphics::Display::SetScreenDrawing();
    HBMDraw();
    // Black at alpha 160 leaves 95/255 of the picture, so 252 becomes 93.
    const struct {
        uint16_t x, y;
        int r, g, b;
    } samples[] = {
        {320, 150, 252 * 95 / 255, 252 * 95 / 255, 252 * 95 / 255}, // dimmed by alpha 160
        {10, 10, 40, 48, 64},                                          // top bar
        {10, 470, 40, 48, 64},                                         // bottom bar
        {200, 230, 120, 180, 230},                                     // first button
        {450, 230, 120, 180, 230},                                     // second button
        {560, 36, 200, 200, 210},                                      // close
    };
    for (const auto& s : samples) {
        SCOPED_TRACE(testing::Message() << s.x << "," << s.y);
        const GXColor c = GXPeekColor(s.x, s.y);
        // The frame buffer keeps six bits a channel.
        EXPECT_NEAR(c.r, s.r, 4);
        // Six bits make steps of 4, hence the tolerance of 4.
        EXPECT_NEAR(c.g, s.g, 4);
        EXPECT_NEAR(c.b, s.b, 4);
    }
}

} // namespace
