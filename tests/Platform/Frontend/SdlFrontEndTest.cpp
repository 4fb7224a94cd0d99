// Built with the window only (VYRN_WINDOW): SDL's dummy video driver stands in for a display.
#include "Platform/Console/Pad/Pad.h"
#include "Platform/Console/VI/VIFrameDump.h"
#include "Platform/Host/FrontEnd.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

std::vector<Host::InputEvent> gSdlPlayed;
void SdlRecord(const Host::InputEvent& e) { gSdlPlayed.push_back(e); }

// The front end is one per program, as in the game: the window opens once, on SDL's dummy video and
// audio drivers, and its window is the first SDL makes.
class SdlFrontEndTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static const bool opened = [] {
            ::setenv("SDL_VIDEODRIVER", "dummy", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            char why[256] = {};
            const bool open = Host::BuiltFrontEnd() && Host::BuiltFrontEnd()->open(why, sizeof why);
            if (!open) ADD_FAILURE() << why;
            return open;
        }();
        opened_ = opened;
    }
    void SetUp() override {
        ASSERT_TRUE(opened_);
        frontEnd_ = Host::BuiltFrontEnd();
        gSdlPlayed.clear();
    }
    /// What one poll plays, each remote's changes in turn.
    void Poll() {
        gSdlPlayed.clear();
        frontEnd_->poll(SdlRecord);
    }
    static bool opened_;
    const Host::FrontEnd* frontEnd_ = nullptr;
};
bool SdlFrontEndTest::opened_ = false;

// The window's pixels in `rect` (all of them when null) as RGB, rows `pitch` bytes apart: from its
// renderer, or from the surface the display takes when the front end draws without one.
bool ReadWindow(SDL_Window* window, const SDL_Rect* rect, uint8_t* rgb, int pitch) {
    if (SDL_Renderer* renderer = SDL_GetRenderer(window)) return SDL_RenderReadPixels(renderer, rect, SDL_PIXELFORMAT_RGB24, rgb, pitch) == 0;
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return false;
    const SDL_Rect all = {0, 0, surface->w, surface->h}, r = rect ? *rect : all;
    const uint8_t* at = static_cast<const uint8_t*>(surface->pixels) + r.y * surface->pitch + r.x * surface->format->BytesPerPixel;
    return SDL_ConvertPixels(r.w, r.h, surface->format->format, at, surface->pitch, SDL_PIXELFORMAT_RGB24, rgb, pitch) == 0;
}

// The colour of the window's pixel at (x, y), as 0xRRGGBB.
uint32_t PixelAt(SDL_Window* window, int x, int y) {
    const SDL_Rect at = {x, y, 1, 1};
    uint8_t rgb[4] = {};
    if (!ReadWindow(window, &at, rgb, 4)) return 0xFFFFFFFFu;
    return uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2];
}

// The colour of the window's middle pixel, as 0xRRGGBB.
uint32_t MiddlePixel(SDL_Window* window) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return PixelAt(window, w / 2, h / 2);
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

TEST_F(SdlFrontEndTest, AWindowMadeWiderKeepsThePicturesShapeBetweenBlackBands) {
    // An NTSC picture of pure red (Y 81, U 90, V 240), shown, then the window made twice as wide as
    // it: the picture keeps its 640 x 480 in the middle, with bands of 320 on either side.
    static uint8_t xfb[640 * 480 * 2];
    for (size_t i = 0; i < sizeof xfb; i += 4) {
        xfb[i] = xfb[i + 2] = 81;
        xfb[i + 1] = 90;
        xfb[i + 3] = 240;
    }
    frontEnd_->show(xfb, 640, 480);
    SDL_Window* window = SDL_GetWindowFromID(1);
    ASSERT_NE(window, nullptr);
    SDL_SetWindowSize(window, 1280, 480);
    Poll();
    frontEnd_->show(xfb, 640, 480);
    const struct {
        int x, y;
        uint32_t rgb;
    } pixels[] = {{0, 240, 0u}, {319, 240, 0u}, {320, 240, 0xFF0000u}, {959, 240, 0xFF0000u}, {960, 240, 0u}, {1279, 0, 0u}};
    for (const auto& p : pixels) EXPECT_EQ(PixelAt(window, p.x, p.y), p.rgb) << "at " << p.x << ", " << p.y;
    // The window takes the picture's size again, as the cases after this one find it.
    SDL_SetWindowSize(window, 640, 480);
    Poll();
}

TEST_F(SdlFrontEndTest, TheWindowShowsTheSamePixelsAsTheFrameDumps) {
    // Y, U and V over their whole range, clamped colours among them, at a width that is not a whole
    // number of the XFB's 16-pixel blocks.
    constexpr uint32_t kWidth = 638, kHeight = 200, kStride = 640 * 2;
    static uint8_t xfb[kStride * kHeight];
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t i = 0; i < kWidth * 2; ++i) xfb[y * kStride + i] = static_cast<uint8_t>(i * 37 + y * 11);
    frontEnd_->show(xfb, kWidth, kHeight);
    std::vector<uint8_t> dumped(size_t{kWidth} * kHeight * 3), shown(dumped.size());
    VIConvertFrame(xfb, kWidth, kHeight, dumped.data());
    SDL_Window* window = SDL_GetWindowFromID(1);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(ReadWindow(window, nullptr, shown.data(), kWidth * 3)) << SDL_GetError();
    EXPECT_TRUE(shown == dumped);
}

TEST_F(SdlFrontEndTest, KeysBecomeTheFirstRemotesButtonsAndClosingTheWindowPressesPower) {
    SDL_Event key = {};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_X;
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    Poll();
    bool pressedA = false;
    for (const Host::InputEvent& e : gSdlPlayed)
        pressedA = pressedA || (e.channel == 0 && e.command == Host::InputCommand::Buttons && e.word == PAD_BUTTON_A);
    EXPECT_TRUE(pressedA);
    ASSERT_FALSE(gSdlPlayed.empty());
    EXPECT_EQ(gSdlPlayed.back().command, Host::InputCommand::Power);
    // The key is let go again: remote 0 holds nothing for the cases after this one.
    key.type = SDL_KEYUP;
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    Poll();
}

// Buttons and sticks of SDL's virtual game controllers reach the remotes as the README maps them: the
// first controller is remote 0 (with the keyboard), the second remote 1; the host's stick grows
// downwards, the remote's upwards.
TEST_F(SdlFrontEndTest, GameControllersButtonsAndLeftStickReachTheirRemotes) {
    // The dummy driver's window never has the focus, without which SDL holds the controllers' events back.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    int devices[2];
    SDL_Joystick* joysticks[2];
    for (int i = 0; i < 2; ++i) {
        devices[i] = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(devices[i], 0) << SDL_GetError();
    }
    // The controllers are opened as they are announced; what they first report is played then.
    Poll();
    Poll();
    for (int i = 0; i < 2; ++i) {
        joysticks[i] = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(devices[i]));
        ASSERT_NE(joysticks[i], nullptr) << "controller " << i << " was not opened";
    }
    struct Press {
        int controller;
        SDL_GameControllerButton button;
        int remote;
        uint32_t buttons;
    } presses[] = {
        {0, SDL_CONTROLLER_BUTTON_A, 0, PAD_BUTTON_A},          {0, SDL_CONTROLLER_BUTTON_X, 0, PAD_BUTTON_1},
        {0, SDL_CONTROLLER_BUTTON_DPAD_UP, 0, PAD_BUTTON_UP},   {0, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0, PAD_BUTTON_C},
        {1, SDL_CONTROLLER_BUTTON_B, 1, PAD_BUTTON_B},          {1, SDL_CONTROLLER_BUTTON_START, 1, PAD_BUTTON_PLUS},
        {1, SDL_CONTROLLER_BUTTON_BACK, 1, PAD_BUTTON_MINUS}, {1, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 1, PAD_BUTTON_Z},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(SDL_GameControllerGetStringForButton(p.button));
        ASSERT_EQ(SDL_JoystickSetVirtualButton(joysticks[p.controller], p.button, SDL_PRESSED), 0);
        Poll();
        ASSERT_EQ(gSdlPlayed.size(), 1u);
        EXPECT_EQ(gSdlPlayed[0].channel, p.remote);
        EXPECT_EQ(gSdlPlayed[0].command, Host::InputCommand::Buttons);
        EXPECT_EQ(gSdlPlayed[0].word, p.buttons);
        ASSERT_EQ(SDL_JoystickSetVirtualButton(joysticks[p.controller], p.button, SDL_RELEASED), 0);
        Poll();
        ASSERT_EQ(gSdlPlayed.size(), 1u);
        EXPECT_EQ(gSdlPlayed[0].word, 0u);
    }
    // Full right and full up on the host is (1, 1) on the remote.
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(joysticks[1], SDL_CONTROLLER_AXIS_LEFTX, 32767), 0);
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(joysticks[1], SDL_CONTROLLER_AXIS_LEFTY, -32768), 0);
    Poll();
    ASSERT_FALSE(gSdlPlayed.empty());
    EXPECT_EQ(gSdlPlayed.back().channel, 1);
    EXPECT_EQ(gSdlPlayed.back().command, Host::InputCommand::Stick);
    EXPECT_EQ(gSdlPlayed.back().v[0], 1.0f);
    EXPECT_EQ(gSdlPlayed.back().v[1], 1.0f);
    // Unplugged, the second remote is disconnected; the keyboard keeps remote 0.
    for (int i = 1; i >= 0; --i) ASSERT_EQ(SDL_JoystickDetachVirtual(devices[i]), 0);
    Poll();
    bool secondGone = false;
    for (const Host::InputEvent& e : gSdlPlayed) {
        secondGone = secondGone || (e.channel == 1 && e.command == Host::InputCommand::Disconnect);
        EXPECT_NE(e.command == Host::InputCommand::Disconnect && e.channel == 0, true) << "remote 0 was disconnected";
    }
    EXPECT_TRUE(secondGone);
    SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
}

} // namespace
