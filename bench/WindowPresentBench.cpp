// Presenting one picture in the window, as every retrace does with the window open: a 640 x 480
// picture of the external frame buffer handed to the window's front end, which converts it into the
// window's own surface (or a renderer's streaming texture, drawn into the window) and presents it.
// The window opens on the video driver SDL_VIDEODRIVER names (SDL's dummy driver, which shows
// nothing, when none is named; x11 under a display); a build without the window skips it. The CPU
// time is the whole process's, the threads a renderer draws on among it. Goal: under 1 ms a frame.

#include "Platform/Host/FrontEnd.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr double kPresentGoalSeconds = 1e-3;
constexpr uint32_t kPresentWidth = 640, kPresentHeight = 480;

// The window is one per program, as in the game: opened on the first run, kept to the end.
bool PresentWindowOpen() {
    static const bool open = [] {
        ::setenv("SDL_VIDEODRIVER", "dummy", 0);
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        char why[256] = {};
        const bool opened = Host::BuiltFrontEnd()->open(why, sizeof why);
        if (!opened) std::fprintf(stderr, "the window cannot be opened: %s\n", why);
        return opened;
    }();
    return open;
}

void BM_WindowPresent(benchmark::State& state) {
    if (!Host::BuiltFrontEnd()) {
        state.SkipWithError("this build has no window (configure it with -DVYRN_WINDOW=ON)");
        return;
    }
    if (!PresentWindowOpen()) {
        state.SkipWithError("the window cannot be opened");
        return;
    }
    // A picture of every luma and chroma, as a frame of the game has them.
    std::vector<uint8_t> xfb(size_t{kPresentWidth} * kPresentHeight * 2);
    for (size_t i = 0; i < xfb.size(); ++i) xfb[i] = static_cast<uint8_t>(i * 7 + i / 1280);
    for (auto _ : state) Host::BuiltFrontEnd()->show(xfb.data(), kPresentWidth, kPresentHeight);
    state.counters["goal_ms"] = kPresentGoalSeconds * 1e3;
}
BENCHMARK(BM_WindowPresent)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

} // namespace
