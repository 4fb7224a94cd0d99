/*
 * Opens the console's HOME menu over the frozen game and runs it to its end in a loop of its own.
 * UpdateHomeMenu polls for a press, CreateHomeMenu borrows memory, loads the data files and sets
 * up drawing, and ExitHomeMenu acts on the choice and undoes the set-up. isHomeMenuActive carries
 * the request and keeps the loop going, while homeBtnSwitch marks the menu as open. The caller
 * must hold the render lock: it is let go while the files are read and held again while the menu
 * draws.
 */
#include "Source/Engine/TRC/HomeMenu.h"

#include "Platform/Console/GX/GX.h"
#include "Platform/Console/Memory/Poison.h"
#include "Platform/Console/MTX/MTX.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Console/SC/SC.h"
#include "Platform/Console/VI/VI.h"
#include "Source/Engine/Graphics/BuildBuffer.h"
#include "Source/Engine/Graphics/Display.h"
#include "Source/Engine/Graphics/RenderThread.h"
#include "Source/Engine/IO/DVDWrap.h"
#include "Source/Engine/IO/Pad/ConsolePadDevice.h"
#include "Source/Engine/IO/Pad/Pad.h"
#include "Source/Engine/IO/Pad/PadNative.h"
#include "Source/Engine/Memory/FrameAllocator.h"
#include "Source/Engine/System/Quantisation.h"
#include "Source/Engine/TRC/HomeMenuModule.h"
#include "Source/Engine/TRC/TRCModule.h"

#include <cstdint>
#include <cstdio>

namespace HomeMenu {

const char kDataDirectory[] = "hbm/HomeButton2";

bool isHomeMenuActive = false;
bool homeBtnSwitch = false;
void (*hbmDisabledCB)() = nullptr;
HBMDataInfo hbmInfo{};
HBMControllerData conData{};
int32_t probeResults[PAD_CHANNELS] = {};
uint32_t deviceTypes[PAD_CHANNELS] = {};
KPADStatus sKpads[PAD_CHANNELS][PAD_MAX_SAMPLES] = {};
KPADStatus sKpadLast[PAD_CHANNELS] = {};
void* sound_data = nullptr;
void* sound_buf = nullptr;
BumpRegion homeMenuDataAllocator{};
BumpRegion homeMenuBufferAllocator{};
GXCullMode oldCullMode = GX_CULL_NONE;
const GXRenderModeObj* renderMode = nullptr;

namespace {

// Layout archives by console language (0 Japanese .. 9 Korean); null: the English archive.
const char* const kLayoutArchives[] = {"/homeBtn.arc",     "/homeBtn_ENG.arc", "/homeBtn_GER.arc", "/homeBtn_FRA.arc",
                                       "/homeBtn_SPA.arc", "/homeBtn_ITA.arc", "/homeBtn_NED.arc", "/homeBtn_CHN.arc",
                                       nullptr,            "/homeBtn_KOR.arc"};
constexpr int kEnglish = SC_LANG_ENGLISH;

// Results of a probe that pass: the remote keeps its last sample meanwhile.
bool IsTransientProbeResult(int32_t result) { return result == -2 || result == -3 || result == -4 || result == -7; }

constexpr uint32_t kHomeButtonBit = 1u << IO::PAD_BUTTON_INDEX_HOME;

// The layout's horizontal scale on a 16:9 television.
constexpr float kWideAdjust = 1.3684211f;
// The menu's view: 480 units high, and 608 wide (830 on a 16:9 television), centred, y upward.
constexpr float kHalfHeight = 240.0f;
constexpr float kHalfWidth = 304.0f;
constexpr float kWideHalfWidth = 415.0f;
constexpr float kFar = 500.0f;

// Adding 31 and clearing the low five bits rounds up: 33 becomes 64, while 64 stays 64.
uintptr_t RoundUp32(uintptr_t v) { return (v + 31) & ~static_cast<uintptr_t>(31); }

// `bytes` of a region at its next 32-byte aligned place, or null when they do not fit.
unsigned char* Take(BumpRegion& region, unsigned long bytes) {
    auto* place = reinterpret_cast<unsigned char*>(RoundUp32(reinterpret_cast<uintptr_t>(region.current)));
    // Rounding up can step past the end of a nearly full region. That is tested first, because the
    // negative difference would turn into a huge unsigned room.
    if (place > region.end || bytes > static_cast<unsigned long>(region.end - place)) return nullptr;
    region.current = place + bytes;
    return place;
}

int BytesUsed() {
    return static_cast<int>((homeMenuDataAllocator.current - homeMenuDataAllocator.start) +
                            (homeMenuBufferAllocator.current - homeMenuBufferAllocator.start));
}

// Reads one file of the data directory; false (with a report) when it is missing or does not fit.
bool ReadDataFile(const char* name, void** place, unsigned long* size) {
    char path[64];
    std::snprintf(path, sizeof path, "%s%s", kDataDirectory, name);
    *place = ReadDvdFile(path, size);
    if (!*place && !TRC::IsShutdownInProgress()) OSReport("HomeMenu: %s could not be read; the menu does not open\n", path);
    return *place != nullptr;
}

// Borrows the menu's memory: the start of the build buffer's current vertex block and of the
// update frame arena. False when either is missing or too small.
bool BorrowRegions() {
    unsigned char* data = Graphics::g_renderBuildBuffer.current.vertexMem;
    unsigned char* buffer = Memory::updateFrameAllocator.buffer;
    if (!data || Graphics::g_renderBuildBuffer.vertexMaxSize < kDataRegionBytes || !buffer ||
        Memory::updateFrameAllocator.bufferSize < kBufferRegionBytes) {
        // Empty regions make BytesUsed report 0 and Take refuse any request above zero bytes, so
        // nothing left from an earlier opening can be used.
        homeMenuDataAllocator = homeMenuBufferAllocator = BumpRegion{};
        OSReport("HomeMenu: no memory to borrow; the menu does not open\n");
        return false;
    }
    homeMenuDataAllocator = {data, data, data + kDataRegionBytes};
    homeMenuBufferAllocator = {buffer, buffer, buffer + kBufferRegionBytes};
    Console::UnpoisonMemory(buffer, kBufferRegionBytes);
    return true;
}

// The pipe as the menu draws: flat vertex colours of positions seen through its orthographic view,
// no culling or blending, compared against depth. The game's cull mode is kept for the way back.
void SetMenuDrawing(bool wide) {
    // Read before the menu sets its own mode further down; ExitHomeMenu gives this value back.
    oldCullMode = GXGetCullMode();
    Mtx identity;
    PSMTXIdentity(identity);
    GXLoadPosMtxImm(identity, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    // CreateHomeMenu and DrawMenuFrame use this pointer, so it must be fetched before either needs
    // the frame's size.
    renderMode = Graphics::Display::GetRenderModeObj();
    GXSetCopyClear(GXColor{0, 0, 0, 255}, 0xFFFFFF);
    const float halfWidth = wide ? kWideHalfWidth : kHalfWidth;
    Mtx44 view;
    C_MTXOrtho(view, kHalfHeight, -kHalfHeight, -halfWidth, halfWidth, 0.0f, kFar);
    GXSetProjection(view, GX_ORTHOGRAPHIC);
    GXSetCullMode(GX_CULL_NONE);
    GXSetNumChans(1);
    GXSetNumTexGens(0);
    GXSetNumTevStages(1);
    GXSetTevOrder(0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(0, GX_PASSCLR);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
    GXSetZMode(true, GX_LEQUAL, true);
}

// One menu frame's picture: drawn over the whole frame buffer (a field's lines when the mode renders
// fields) with fresh caches.
void DrawMenuFrame() {
    // Without a render mode the viewport and scissor stay as they were.
    if (renderMode) {
        const float w = renderMode->fbWidth, h = renderMode->efbHeight;
        if (renderMode->field_rendering) GXSetViewportJitter(0.0f, 0.0f, w, h, 0.0f, 1.0f, VIGetNextField());
        else GXSetViewport(0.0f, 0.0f, w, h, 0.0f, 1.0f);
        GXSetScissor(0, 0, renderMode->fbWidth, renderMode->efbHeight);
    }
    GXInvalidateVtxCache();
    GXInvalidateTexAll();
    HBMDraw();
}

} // namespace

int SoundCallback(int event, int num) {
    OSReport("SoundCallback: %d, %d\n", event, num);
    return 0;
}

void* ReadDvdFile(const char* path, unsigned long* size) {
    if (TRC::IsShutdownInProgress()) return nullptr;
    IO::FileHandleData file;
    if (!IO::DVDWrap::Open(path, &file)) return nullptr;
    // The disc is read in whole 32-byte units, so a file of 100 bytes takes 128 bytes of the
    // region, while the caller is told 100.
    const unsigned long length = file.info.length;
    const unsigned long rounded = RoundUp32(length);
    unsigned char* place = Take(homeMenuDataAllocator, rounded);
    if (!place) {
        OSReport("HomeMenu: %s (%lu bytes) does not fit the %ld bytes left of the menu's data memory\n", path, length,
                 static_cast<long>(homeMenuDataAllocator.end - homeMenuDataAllocator.current));
        IO::DVDWrap::Close(&file);
        return nullptr;
    }
    const long read = IO::DVDWrap::Read(&file, place, static_cast<long>(rounded), 0);
    IO::DVDWrap::Close(&file);
    if (read != static_cast<long>(rounded)) {
        // A failed read gives its bytes back, so the region's fill level counts only files that
        // were read.
        homeMenuDataAllocator.current = place;
        return nullptr;
    }
    if (size) *size = length;
    return place;
}

bool InitHomeButtonInfo(HBMDataInfo* info) {
    // The system settings cannot be read until the library has loaded them, so this waits.
    while (SCCheckStatus() == SC_STATUS_BUSY) {
    }
    int language = SCGetLanguage();
    // Index 8 has no archive and an index of 10 or more lies outside the table: both fall back to
    // English, which then also becomes the region given to the library.
    if (language >= static_cast<int>(sizeof kLayoutArchives / sizeof kLayoutArchives[0]) || !kLayoutArchives[language]) language = kEnglish;
    unsigned long configSize = 0;
    // The files are stacked in the data region in this order, and the first failure stops the
    // rest. Only the configuration's length is kept.
    if (!ReadDataFile(kLayoutArchives[language], &info->layoutBuf, nullptr) || !ReadDataFile("/SpeakerSe.arc", &info->spkSeBuf, nullptr) ||
        !ReadDataFile("/home.csv", &info->msgBuf, nullptr) || !ReadDataFile("/config.txt", &info->configBuf, &configSize) ||
        !ReadDataFile("/HomeButtonSe.arc", &sound_data, nullptr)) {
        return false;
    }
    info->region = language;
    info->configBufSize = static_cast<uint32_t>(configSize);
    info->sound_callback = SoundCallback;
    info->backFlag = 1;
    info->cursor = 0;
    info->messageFlag = 0;
    info->frameDelta = 1.0f;
    // The library's 0x80000 bytes leave 101,120 of the region's 0x98B00. The sound buffer of
    // 100,096 follows in CreateHomeMenu, with 1,024 left over for alignment.
    info->mem = Take(homeMenuBufferAllocator, kLibraryMemBytes);
    info->memSize = kLibraryMemBytes;
    info->pAllocator = nullptr;
    return true;
}

bool CreateHomeMenu() {
    // The disc-error section is taken before the render lock, as the disc-error screen takes them.
    Graphics::RenderLoopExitCS();
    TRC::wiiDVDErrorCriticalSection.Enter();
    bool ready = BorrowRegions();
    // The regions must be in place first, since ReadDvdFile stores the files there. A shut-down
    // that begins during the reading also keeps the menu closed.
    if (ready) {
        System::SetEngineQuantisation();
        ready = InitHomeButtonInfo(&hbmInfo) && !TRC::IsShutdownInProgress();
    }
    Graphics::RenderLoopEnterCS();
    if (!ready) {
        OSReport("Total Memory Used by HomeMenu: %d bytes\n", BytesUsed());
        TRC::wiiDVDErrorCriticalSection.Leave();
        // Clearing the request keeps a failed opening from being tried again each frame; it takes
        // a new press or a forced opening.
        isHomeMenuActive = false;
        return false;
    }
    const bool wide = SCGetAspectRatio() == SC_ASPECT_RATIO_16x9;
    SetMenuDrawing(wide);
    // No remote is handed over until PollPad has probed its channel.
    for (HBMKPadData& pad : conData.wiiCon) pad = HBMKPadData{nullptr, {0.0f, 0.0f}, 0};
    // The vertical scale is the frame's height over the 480 lines of the layout: 456 lines give
    // 0.95. SetMenuDrawing has to run before this, as it fetches renderMode.
    hbmInfo.adjust = {wide ? kWideAdjust : 1.0f, (renderMode ? renderMode->efbHeight : 480) / 480.0f};
    HBMCreate(&hbmInfo);
    HBMInit();
    HBMSetAdjustFlag(1);
    sound_buf = Take(homeMenuBufferAllocator, kSoundBufferBytes);
    HBMCreateSound(sound_data, sound_buf, kSoundBufferBytes);
    IO::PadNative::DPDOn();
    // Success returns with the disc-error section and the render lock still held; ExitHomeMenu
    // leaves the section.
    return true;
}

void PollPad() {
    // The two halves exclude each other: once the menu is wanted, HOME is no longer looked for
    // here, and the menu library decides when to close.
    if (isHomeMenuActive) {
        for (int ch = 0; ch < PAD_CHANNELS; ++ch) {
            HBMKPadData& pad = conData.wiiCon[ch];
            uint32_t type = 0;
            probeResults[ch] = WPADProbe(ch, &type);
            deviceTypes[ch] = type;
            pad.use_devtype = type;
            // The first entry of the sample array is the newest. It is kept aside only when
            // samples arrived, so an empty read does not overwrite the last good one.
            if (KPADRead(ch, sKpads[ch], PAD_MAX_SAMPLES) > 0) sKpadLast[ch] = sKpads[ch][0];
            if (IsTransientProbeResult(probeResults[ch])) {
                // For a passing probe result the last good sample stands in, so the pointer does
                // not vanish for a frame.
                sKpads[ch][0] = sKpadLast[ch];
            } else if (probeResults[ch] != 0) {
                // Any other error counts as no remote: the null pointer tells the library so, and
                // the position keeps its old value.
                pad.kpad = nullptr;
                continue;
            }
            pad.kpad = &sKpads[ch][0];
            pad.pos = sKpads[ch][0].pos;
        }
        return;
    }
    for (unsigned port = 0; port < PAD_CHANNELS; ++port) {
        const IO::Pad* pad = IO::GetPadFromPort(port);
        if (!pad) continue;
        const uint32_t held = static_cast<uint32_t>(pad->istate.flags);
        const uint32_t changed = static_cast<uint32_t>(pad->istate.changed);
        // A changed bit marks a press as well as a release; requiring the held bit too leaves only
        // the press. Holding HOME down therefore does not ask again.
        if (held & changed & kHomeButtonBit) {
            isHomeMenuActive = true;
            return;
        }
    }
}

void UpdateHomeMenu() {
    if (TRC::IsShutdownInProgress()) return;
    PollPad();
    HomeMenuModule& module = *homeMenuModule;
    if (module.forceActivate) {
        isHomeMenuActive = true;
        // The flag is used up even when the menu is refused below, so a forced opening is not
        // remembered until it is allowed.
        module.forceActivate = false;
    }
    // The open flag guards against a second opening from inside the menu's own frames.
    if (homeBtnSwitch || !isHomeMenuActive) return;
    if (!module.isAllowed) {
        isHomeMenuActive = false;
        if (hbmDisabledCB) hbmDisabledCB();
        return;
    }
    // The game does not update while the menu runs, so it could not stop a running rumble itself.
    IO::ConsolePadDevice::StopAllRumble();
    homeBtnSwitch = true;
    if (!CreateHomeMenu()) {
        homeBtnSwitch = false;
        return;
    }
    // Each pass polls, draws and shows one frame before HBMCalc advances the menu; a result of 0
    // or more ends it. A shut-down does not break the loop but starts the black-out, and the loop
    // runs on until HBMCalc reports the end.
    while (isHomeMenuActive) {
        PollPad();
        HBMUpdateSound();
        if (TRC::pauseSoundCB) TRC::pauseSoundCB();
        DrawMenuFrame();
        Graphics::Display::ShowPictureNow(false);
        if (TRC::IsShutdownInProgress()) HBMStartBlackOut();
        if (HBMCalc(&conData) >= 0) isHomeMenuActive = false;
    }
    homeBtnSwitch = false;
    ExitHomeMenu();
}

void ExitHomeMenu() {
    // The choice has to be read while the menu still exists, before HBMDelete.
    const int selected = HBMGetSelectBtnNum();
    OSReport("Select Btn:%d\n", selected);
    OSReport("Reassigned:%d\n", HBMIsReassignedControllers());
    IO::PadNative::DPDOff();
    // A shut-down already under way keeps its own outcome: the player's choice is then ignored.
    if (!TRC::IsShutdownInProgress()) {
        if (selected == HBM_SELECT_SYSTEM_MENU) {
            OSReport("Return to WiiMenu.\n");
            TRC::RequestShutdown(TRC::ShutdownOutcome::SystemMenu);
        } else if (selected == HBM_SELECT_RESET) {
            OSReport("Reset.\n");
            TRC::RequestShutdown(TRC::ShutdownOutcome::Restart);
        }
    }
    HBMDelete();
    HBMDeleteSound();
    // The count is taken from the regions' fill pointers, which closing leaves as they are; the
    // next opening sets them afresh.
    OSReport("Total Memory Used by HomeMenu: %d bytes\n", BytesUsed());
    Graphics::RenderLoopEnterCS();
    TRC::wiiDVDErrorCriticalSection.Leave();
    if (!TRC::IsShutdownInProgress() && TRC::unpauseSoundCB) TRC::unpauseSoundCB();
    // Changed under the render lock, as it is state of the game's drawing.
    GXSetCullMode(oldCullMode);
    Graphics::RenderLoopExitCS();
}

} // namespace HomeMenu
