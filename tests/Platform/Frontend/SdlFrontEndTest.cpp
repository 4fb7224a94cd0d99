// Built with the window only (VYRN_WINDOW): SDL's dummy video driver stands in for a display.
#include "Platform/Console/Pad/Pad.h"
#include "Platform/Host/FrontEnd.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

std::vector<Host::InputEvent> gSdlPlayed;
void SdlRecord(const Host::InputEvent& e) { gSdlPlayed.push_back(e); }

class SdlFrontEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        frontEnd_ = Host::BuiltFrontEnd();
        ASSERT_NE(frontEnd_, nullptr);
        char why[256] = {};
        ASSERT_TRUE(frontEnd_->open(why, sizeof why)) << why;
        gSdlPlayed.clear();
    }
    const Host::FrontEnd* frontEnd_ = nullptr;
};

// The colour of the window's middle pixel, as 0xRRGGBB.
uint32_t MiddlePixel(SDL_Window* window) {
    SDL_Renderer* renderer = SDL_GetRenderer(window);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    const SDL_Rect middle = {w / 2, h / 2, 1, 1};
    uint8_t rgb[4] = {};
    if (SDL_RenderReadPixels(renderer, &middle, SDL_PIXELFORMAT_RGB24, rgb, 4) != 0) return 0xFFFFFFFFu;
    return uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2];
}

TEST_F(SdlFrontEndTest, TheWindowShowsThePictureAtItsSize) {
    // A PAL picture of pure red: Y 81, U 90, V 240 gives RGB 255 0 0 by the output's coefficients.
    static uint8_t xfb[640 * 528 * 2];
    for (size_t i = 0; i < sizeof xfb; i += 4) {
        xfb[i] = xfb[i + 2] = 81;
        xfb[i + 1] = 90;
        xfb[i + 3] = 240;
    }
    frontEnd_->show(xfb, 640, 528);
    SDL_Window* window = SDL_GetWindowFromID(1);
    ASSERT_NE(window, nullptr);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 528);
    EXPECT_EQ(MiddlePixel(window), 0xFF0000u);
    frontEnd_->show(nullptr, 640, 528);
    EXPECT_EQ(MiddlePixel(window), 0u);
}

TEST_F(SdlFrontEndTest, KeysBecomeTheFirstRemotesButtonsAndClosingTheWindowPressesPower) {
    SDL_Event key = {};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_X;
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    frontEnd_->poll(SdlRecord);
    bool pressedA = false;
    for (const Host::InputEvent& e : gSdlPlayed)
        pressedA = pressedA || (e.channel == 0 && e.command == Host::InputCommand::Buttons && e.word == PAD_BUTTON_A);
    EXPECT_TRUE(pressedA);
    ASSERT_FALSE(gSdlPlayed.empty());
    EXPECT_EQ(gSdlPlayed.back().command, Host::InputCommand::Power);
}

} // namespace
