#include "Platform/Console/VI/VI.h"

#include "Platform/Console/OS/OS.h"
#include "Platform/Console/VI/VIControls.h"
#include "Platform/Console/VI/VIFrameDump.h"
#include "Platform/Host/DumpFrom.h"
#include "Platform/Host/FrontEnd.h"
#include "Platform/Host/Harness.h"

#include <atomic>

namespace {

std::atomic<bool> gPendingBlack{true};
std::atomic<bool> gBlack{true};
std::atomic<uint32_t> gRetraces{0};
std::atomic<VIRetraceCallback> gPostRetrace{nullptr};

// What the output shows; only the main thread configures and flips.
struct Output {
    bool scanKnown = false;
    VIScanMode scan = VI_INTERLACE;
    bool configured = false;
    GXRenderModeObj mode = {};
    bool startPicture = false; // the next buffer given is the start picture, not a flip
    void* pending = nullptr;
    void* shown = nullptr;
    void* numbered[2] = {nullptr, nullptr};
} gOut;

const Host::ConsoleSettings& VideoSettings() { return Host::GetHarness().Settings(); }

VIScanMode StartScan() {
    const Host::ConsoleSettings& s = VideoSettings();
    if (s.scan == Host::StartScan::Interlaced) return VI_INTERLACE;
    if (s.scan == Host::StartScan::Progressive) return VI_PROGRESSIVE;
    return s.progressive && s.dtv ? VI_PROGRESSIVE : VI_INTERLACE;
}

uint32_t BufferNumber(void* xfb) {
    for (uint32_t i = 0; i < 2; ++i) {
        if (gOut.numbered[i] == xfb) return i + 1;
        if (!gOut.numbered[i]) {
            gOut.numbered[i] = xfb;
            return i + 1;
        }
    }
    return 0;
}

void DumpFrame() {
    const Host::Harness& h = Host::GetHarness();
    const uint32_t frame = h.FrameNumber();
    // Every retrace of a frame writes its file again, so a frame that shows several pictures (the HOME
    // button menu, a movie) leaves the last one.
    if (!h.DumpFramesPath() || !gOut.configured || frame == 0) return;
    if (frame < Host::DumpFramesFrom() || frame % h.DumpFramesEvery() != 0) return;
    const void* xfb = gBlack ? nullptr : gOut.shown;
    VIDumpFrame(h.DumpFramesPath(), frame, xfb, gOut.mode.fbWidth, gOut.mode.xfbHeight);
}

// The window, when there is one, shows at every retrace what a frame dump would hold.
void ShowFrame() {
    const Host::FrontEnd* frontEnd = Host::OpenFrontEnd();
    if (!frontEnd || !gOut.configured) return;
    frontEnd->show(gBlack ? nullptr : gOut.shown, gOut.mode.fbWidth, gOut.mode.xfbHeight);
}

} // namespace

void VIInit() {
    if (gOut.scanKnown) return;
    gOut.scan = StartScan();
    gOut.scanKnown = true;
}

void VIConfigure(const GXRenderModeObj* mode) {
    VIInit();
    // The output settles longer when the scan the settings choose differs from the scan in force
    // (a PAL or 60 Hz European mode is interlaced whatever the settings choose).
    const Host::ConsoleSettings& s = VideoSettings();
    const bool chosenProgressive = s.progressive && s.dtv;
    const bool progressive = (mode->viTVmode & 1u) == 0;
    const uint32_t settle = chosenProgressive != (gOut.scan == VI_PROGRESSIVE) ? 100 : (progressive ? 1 : 2);
    gOut.scan = progressive ? VI_PROGRESSIVE : VI_INTERLACE;
    gOut.mode = *mode;
    gOut.configured = true;
    gOut.startPicture = true;
    Host::TracePrint(Host::Trace::Video, "video mode %s fb %ux%u retraces %u", mode->name ? mode->name : "?", mode->fbWidth, mode->xfbHeight, settle);
}

void VIWaitForRetrace() {
    Host::GetHarness().WaitForRetrace();
    const uint32_t retraces = gRetraces.fetch_add(1) + 1;
    OSFireDueAlarms();
    DumpFrame();
    ShowFrame();
    if (const VIRetraceCallback callback = gPostRetrace.load()) callback(retraces);
}

VIRetraceCallback VISetPostRetraceCallback(VIRetraceCallback callback) { return gPostRetrace.exchange(callback); }

void VISetNextFrameBuffer(void* xfb) { gOut.pending = xfb; }
void VISetBlack(bool black) { gPendingBlack = black; }

void VIFlush() {
    const bool black = gPendingBlack.load();
    if (black != gBlack.load()) Host::TracePrint(Host::Trace::Video, "video black %d", black ? 1 : 0);
    gBlack = black;
    if (!gOut.pending || gOut.pending == gOut.shown) return;
    gOut.shown = gOut.pending;
    const uint32_t number = BufferNumber(gOut.shown);
    if (gOut.startPicture) {
        gOut.startPicture = false;
        return;
    }
    Host::TracePrint(Host::Trace::Video, "video flip %u xfb %u", Host::GetHarness().FrameNumber(), number);
}

bool VIIsBlack() { return gBlack; }

VITVFormat VIGetTvFormat() { return VideoSettings().pal ? VI_PAL : VI_NTSC; }
uint32_t VIGetDTVStatus() { return VideoSettings().dtv ? 1 : 0; }

VIScanMode VIGetScanMode() {
    VIInit();
    return gOut.scan;
}

void VIResetOutput() {
    gOut = Output();
    gPendingBlack = true;
    gBlack = true;
}

uint32_t VIGetNextField() { return (gRetraces.load() + 1) & 1u; }
uint32_t VIGetRetraceCount() { return gRetraces; }
const void* VIGetCurrentFrameBuffer() { return gOut.shown; }
