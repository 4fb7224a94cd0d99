// The window's front end on SDL2 (built with VYRN_WINDOW only): one window that shows the picture of
// every retrace, scaled to the window, and the host's keyboard and game controllers as the remotes
// (Platform/Frontend/HostPads.h). Everything runs on the thread that waits for the retrace.
#include "Platform/Console/VI/VIFrameDump.h"
#include "Platform/Frontend/HostPads.h"
#include "Platform/Frontend/PictureFit.h"
#include "Platform/Host/FrontEnd.h"

#include <SDL.h>

#include <cstdio>

namespace {

constexpr uint32_t kSdlMaxWidth = 720, kSdlMaxHeight = 576;
constexpr int kSdlStartWidth = 640, kSdlStartHeight = 480;

struct SdlWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr; ///< null: the picture goes straight into the window's own surface
    SDL_Texture* texture = nullptr;
    SDL_Surface* picture = nullptr; ///< without a renderer, the picture for a window not of its size
    uint32_t width = 0, height = 0; ///< of the texture or the picture's surface
    int outputWidth = 0, outputHeight = 0; ///< the renderer's drawing area in pixels, as the window's last size change left it
    SDL_GameController* controllers[Frontend::kHostPads] = {};
    SDL_AudioDeviceID audio = 0; ///< 0: the host gives no sound; the window goes on without it
    Frontend::HostPads pads;
} gSdl;

// Sound is queued as the audio kit mixes it, at each of its updates, on the game's own thread.
void SdlOpenAudio() {
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(Host::kFrontEndSoundRate);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || !(gSdl.audio = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0))) {
        std::fprintf(stderr, "vyrn: window: no sound: %s\n", SDL_GetError());
        return;
    }
    SDL_PauseAudioDevice(gSdl.audio, 0);
}

void SdlQueueSound(const int16_t* samples, uint32_t frames) {
    // More than a quarter of a second waiting means the game runs ahead of the host's clock: drop
    // this mix rather than let the sound fall further behind the picture.
    constexpr uint32_t kMostQueuedBytes = Host::kFrontEndSoundRate / 4 * 4;
    if (!gSdl.audio || SDL_GetQueuedAudioSize(gSdl.audio) > kMostQueuedBytes) return;
    SDL_QueueAudio(gSdl.audio, samples, frames * 4);
}

// SDL falls back on drivers that show nothing when the host has no display; a window no one can see
// is refused unless its driver was asked for by name (SDL_VIDEODRIVER), as the tests do.
bool SdlInvisibleDriverUnasked(char* why, size_t whySize) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || (SDL_strcasecmp(driver, "offscreen") != 0 && SDL_strcasecmp(driver, "dummy") != 0)) return false;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (asked && SDL_strcasecmp(asked, driver) == 0) return false;
    std::snprintf(why, whySize, "there is no display (SDL offers only its '%s' driver, which shows nothing; SDL_VIDEODRIVER=%s asks for it)",
                  driver, driver);
    return true;
}

// Whether the renderer is OpenGL drawn on the processor (a host without a graphics card: Mesa's
// llvmpipe or softpipe), which spends milliseconds of the processor's time a frame sampling the
// picture's texture onto the window and reading the result back for the display.
bool SdlRendererDrawsOnTheProcessor(SDL_Renderer* renderer) {
    constexpr unsigned int kGlRendererName = 0x1F01;
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || SDL_strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const char* name = getString ? reinterpret_cast<const char*>(getString(kGlRendererName)) : nullptr;
    return name && (SDL_strstr(name, "llvmpipe") || SDL_strstr(name, "softpipe") || SDL_strstr(name, "Software Rasterizer"));
}

// The window's renderer: SDL's choice, unless the user named none (SDL_RENDER_DRIVER) and SDL chose
// one that draws on the processor, its software renderer or OpenGL drawn by Mesa. Then there is no
// renderer: the picture is converted straight into the window's own surface, which the display takes
// as it stands, with no texture to copy it from. Neither waits for the display's vertical blank: the
// retrace already waits for the host's clock, and a second wait would add a frame of delay, or halve
// the rate when the two drift apart.
SDL_Renderer* SdlCreateRenderer(SDL_Window* window) {
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer || SDL_GetHint(SDL_HINT_RENDER_DRIVER)) return renderer;
    SDL_RendererInfo info{};
    const bool software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    if (!software && !SdlRendererDrawsOnTheProcessor(renderer)) return renderer;
    SDL_DestroyRenderer(renderer);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return nullptr;
}

// The renderer's drawing area as the window's last size change left it (a window surface knows its own).
void SdlKeepOutputSize() {
    if (gSdl.renderer) SDL_GetRendererOutputSize(gSdl.renderer, &gSdl.outputWidth, &gSdl.outputHeight);
}

// A black window, shown.
bool SdlClearWindow() {
    if (gSdl.renderer) {
        SDL_SetRenderDrawColor(gSdl.renderer, 0, 0, 0, 255);
        SDL_RenderClear(gSdl.renderer);
        SDL_RenderPresent(gSdl.renderer);
        return true;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(gSdl.window);
    if (!surface) return false;
    SDL_FillRect(surface, nullptr, 0);
    SDL_UpdateWindowSurface(gSdl.window);
    return true;
}

bool SdlOpen(char* why, size_t whySize) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        std::snprintf(why, whySize, "%s", SDL_GetError());
        return false;
    }
    if (SdlInvisibleDriverUnasked(why, whySize)) {
        SDL_Quit();
        return false;
    }
    if (!(gSdl.window = SDL_CreateWindow("vyrn", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kSdlStartWidth, kSdlStartHeight,
                                         SDL_WINDOW_RESIZABLE))) {
        std::snprintf(why, whySize, "%s", SDL_GetError());
        return false;
    }
    gSdl.renderer = SdlCreateRenderer(gSdl.window);
    if (!SdlClearWindow()) {
        std::snprintf(why, whySize, "%s", SDL_GetError());
        return false;
    }
    SdlKeepOutputSize();
    SdlOpenAudio();
    return true;
}

// The texture (or, without a renderer, the picture's own surface) and the window take the size of a
// picture of another size. Their pixels are 32-bit words, which renderers and blits take as they
// stand, so a frame is converted once and copied at most once.
bool SdlFitPicture(uint32_t width, uint32_t height) {
    if ((gSdl.texture || gSdl.picture) && width == gSdl.width && height == gSdl.height) return true;
    if (gSdl.texture) SDL_DestroyTexture(gSdl.texture);
    if (gSdl.picture) SDL_FreeSurface(gSdl.picture);
    gSdl.texture = nullptr;
    gSdl.picture = nullptr;
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    if (gSdl.renderer) gSdl.texture = SDL_CreateTexture(gSdl.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h);
    else gSdl.picture = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    gSdl.width = width;
    gSdl.height = height;
    if (!gSdl.texture && !gSdl.picture) {
        std::fprintf(stderr, "vyrn: window: no picture of %ux%u: %s\n", width, height, SDL_GetError());
        return false;
    }
    SDL_SetWindowSize(gSdl.window, w, h);
    SdlKeepOutputSize();
    return true;
}

// However the window is sized, the picture keeps its shape, bordered in black.
SDL_Rect SdlShownRect(int windowWidth, int windowHeight) {
    const Frontend::WindowRect fit = Frontend::FitPicture(windowWidth, windowHeight, static_cast<int>(gSdl.width), static_cast<int>(gSdl.height));
    return SDL_Rect{fit.x, fit.y, fit.w, fit.h};
}

void SdlShowThroughRenderer(const void* xfb) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(gSdl.texture, nullptr, &pixels, &pitch) != 0) return;
    VIConvertFrameXrgb(xfb, gSdl.width, gSdl.height, static_cast<uint8_t*>(pixels), static_cast<size_t>(pitch));
    SDL_UnlockTexture(gSdl.texture);
    const SDL_Rect shown = SdlShownRect(gSdl.outputWidth, gSdl.outputHeight);
    // A picture that fills the window leaves no border to clear.
    if (shown.w != gSdl.outputWidth || shown.h != gSdl.outputHeight) SDL_RenderClear(gSdl.renderer);
    SDL_RenderCopy(gSdl.renderer, gSdl.texture, nullptr, &shown);
    SDL_RenderPresent(gSdl.renderer);
}

// A window of the picture's size and pixel format takes the converted frame straight into its
// surface; any other is drawn from the picture's surface, scaled and converted by SDL.
void SdlShowOnWindowSurface(const void* xfb) {
    SDL_Surface* surface = SDL_GetWindowSurface(gSdl.window);
    if (!surface) return;
    const SDL_Rect shown = SdlShownRect(surface->w, surface->h);
    const bool straight = shown.w == surface->w && shown.h == surface->h && static_cast<uint32_t>(shown.w) == gSdl.width &&
                          static_cast<uint32_t>(shown.h) == gSdl.height && surface->format->format == SDL_PIXELFORMAT_RGB888;
    SDL_Surface* target = straight ? surface : gSdl.picture;
    if (SDL_LockSurface(target) != 0) return;
    VIConvertFrameXrgb(xfb, gSdl.width, gSdl.height, static_cast<uint8_t*>(target->pixels), static_cast<size_t>(target->pitch));
    SDL_UnlockSurface(target);
    if (!straight) {
        SDL_FillRect(surface, nullptr, 0);
        SDL_Rect into = shown;
        SDL_BlitScaled(gSdl.picture, nullptr, surface, &into);
    }
    SDL_UpdateWindowSurface(gSdl.window);
}

void SdlShow(const void* xfb, uint32_t width, uint32_t height) {
    if (width == 0 || height == 0 || width > kSdlMaxWidth || height > kSdlMaxHeight) return;
    if (!SdlFitPicture(width, height)) return;
    if (gSdl.renderer) SdlShowThroughRenderer(xfb);
    else SdlShowOnWindowSurface(xfb);
}

int SdlPadOf(SDL_JoystickID id) {
    for (int i = 0; i < Frontend::kHostPads; ++i)
        if (gSdl.controllers[i] && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gSdl.controllers[i])) == id) return i;
    return -1;
}

// A controller takes the first free pad; a fifth one is not used.
void SdlAttach(int deviceIndex) {
    for (int i = 0; i < Frontend::kHostPads; ++i) {
        if (gSdl.controllers[i]) continue;
        if (!(gSdl.controllers[i] = SDL_GameControllerOpen(deviceIndex))) return;
        if (SdlPadOf(SDL_JoystickGetDeviceInstanceID(deviceIndex)) != i) { // already open on another pad
            SDL_GameControllerClose(gSdl.controllers[i]);
            gSdl.controllers[i] = nullptr;
            return;
        }
        gSdl.pads.Attach(i, true);
        return;
    }
}

void SdlDetach(SDL_JoystickID id) {
    const int pad = SdlPadOf(id);
    if (pad < 0) return;
    SDL_GameControllerClose(gSdl.controllers[pad]);
    gSdl.controllers[pad] = nullptr;
    gSdl.pads.Attach(pad, false);
}

float SdlAxis(int16_t value) { return value < 0 ? value / 32768.0f : value / 32767.0f; }

void SdlPoll(void (*play)(const Host::InputEvent& event)) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: gSdl.pads.Close(); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) SdlKeepOutputSize();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (!e.key.repeat) gSdl.pads.Key(SDL_GetScancodeName(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
            break;
        case SDL_CONTROLLERDEVICEADDED: SdlAttach(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: SdlDetach(e.cdevice.which); break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            gSdl.pads.Button(SdlPadOf(e.cbutton.which), SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button)),
                             e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION: {
            const int pad = SdlPadOf(e.caxis.which);
            if (pad < 0) break;
            SDL_GameController* c = gSdl.controllers[pad];
            // The host's stick grows downwards, the remote's upwards.
            gSdl.pads.Stick(pad, SdlAxis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX)),
                            -SdlAxis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY)));
            break;
        }
        default: break;
        }
    }
    gSdl.pads.Play(play);
}

// The remote's motor knows only on and off: its stand-in shakes at full strength until told to stop.
void SdlRumble(int32_t channel, bool on) {
    constexpr uint32_t kSdlRumbleLongestMs = 0xFFFFFFFFu;
    if (channel < 0 || channel >= Frontend::kHostPads || !gSdl.controllers[channel]) return;
    const uint16_t strength = on ? 0xFFFF : 0;
    SDL_GameControllerRumble(gSdl.controllers[channel], strength, strength, on ? kSdlRumbleLongestMs : 0);
}

constexpr Host::FrontEnd kSdlFrontEnd = {SdlOpen, SdlShow, SdlPoll, SdlQueueSound, SdlRumble};

const bool gSdlInstalled = [] {
    Host::SetBuiltFrontEnd(&kSdlFrontEnd);
    return true;
}();

} // namespace
