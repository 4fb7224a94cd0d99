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

TEST_F(SdlFrontEndTest, TheWindowTakesThePicturesSize) {
    static uint8_t xfb[640 * 528 * 2];
    frontEnd_->show(xfb, 640, 528);
    frontEnd_->show(nullptr, 640, 528);
    SDL_Window* window = SDL_GetWindowFromID(1);
    ASSERT_NE(window, nullptr);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 528);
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
