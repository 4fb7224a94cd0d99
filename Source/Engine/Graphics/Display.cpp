/*
 * Starts the video output and the graphics pipe, then shows pictures by alternating between two
 * frame buffers. Create has to run first: it picks the mode, allocates the buffers and leaves one
 * on screen and the other in WiiCurrentBuffer as the copy target. ShowPictureNow copies into that
 * target and hands over to ShowCurrentBuffer, which waits for the pipe, shows the buffer and swaps
 * the target. The buffer pointers and WiiFirstFrame are globals, and the pending flag of
 * ScreenRenderTargetWii is cleared here when its picture is no longer valid.
 */
#include "Source/Engine/Graphics/Display.h"

#include "Platform/Console/GX/GX.h"
#include "Platform/Console/MTX/MTX.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Console/SC/SC.h"
#include "Source/Engine/Graphics/RenderTarget.h"
#include "Source/Engine/Graphics/Texture.h"
#include "Source/Engine/Memory/GlobalHeap.h"

namespace Graphics {

void* WiiFrameBuffer1 = nullptr;
void* WiiFrameBuffer2 = nullptr;
void* WiiCurrentBuffer = nullptr;
bool WiiFirstFrame = true;
GXTexObj s_unitLookupTexObj;
GXTexObj s_stepLookupTexObj;
Viewport* Display::activeViewport = nullptr;

namespace {

constexpr uint32_t kFifoBytes = 0x80000;
constexpr float kDefaultFovY = 33.3f, kDefaultAspect = 1.333333f, kDefaultNear = 1.0f, kDefaultFar = 1000.0f;

const GXRenderModeObj* gRenderMode = nullptr;
GXRenderModeObj gOurRenderMode;
void* gFifoBuffer = nullptr;
int gWindowWidth = 0, gWindowHeight = 0;

// The lookup texels in the pipe's tiled 8-bit intensity layout: tiles of 8 x 4 texels, the one-texel
// row padded to four, so texel x of the row is byte (x / 8) * 32 + x % 8.
alignas(32) uint8_t gUnitLookupPixels[1024];
// Sizes count whole tiles, not texels: 128 / 8 * 32 = 512 bytes here and 256 / 8 * 32 = 1024 for
// the ramp.
alignas(32) uint8_t gStepLookupPixels[512];

// Texel 13 falls in the second tile: 1 * 32 + 5 is byte 37.
uint8_t& TiledTexel(uint8_t* pixels, uint32_t x) { return pixels[(x / 8) * 32 + x % 8]; }

// Writes only the top row of each tile; the three padding rows keep the zeros of static storage.
void BuildLookupTexture(GXTexObj* obj, uint8_t* pixels, uint32_t width, uint8_t (*value)(uint32_t, uint32_t)) {
    for (uint32_t x = 0; x < width; ++x) TiledTexel(pixels, x) = value(x, width);
    InitClampedTexObj(obj, pixels, static_cast<uint16_t>(width), 1, GX_TF_I8);
}

uint8_t Ramp(uint32_t x, uint32_t) { return static_cast<uint8_t>(x); }
uint8_t Step(uint32_t x, uint32_t width) { return x == 0 || x + 1 == width ? 0 : 255; }

// Turns the output on at the first picture, then waits for the retrace that shows what was set.
void TurnOnAndWaitForRetrace() {
    if (WiiFirstFrame) {
        VISetBlack(false);
        WiiFirstFrame = false;
    }
    // The video interface latches its settings at a retrace after VIFlush, so the flush has to
    // follow both VISetBlack and the caller's VISetNextFrameBuffer.
    VIFlush();
    VIWaitForRetrace();
}

} // namespace

int Display::GetScreenWidth() { return gWindowWidth; }
int Display::GetScreenHeight() { return gWindowHeight; }
const GXRenderModeObj* Display::GetRenderModeObj() { return gRenderMode; }

const GXRenderModeObj& Display::ChooseRenderMode(VITVFormat format, bool progressive) {
    switch (format) {
    case VI_NTSC: return progressive ? GXNtsc480ProgSoft : GXNtsc480IntDf;
    // PAL and EURGB60 get their interlaced mode whatever `progressive` says.
    case VI_PAL: return GXPal528IntDf;
    case VI_MPAL: return progressive ? GXMpal480ProgSoft : GXMpal480IntDf;
    case VI_EURGB60: return GXEurgb60Hz480IntDf;
    default:
        OSReport("Display: television format %u has no render mode; using NTSC\n", static_cast<unsigned>(format));
        return progressive ? GXNtsc480ProgSoft : GXNtsc480IntDf;
    }
}

uint32_t Display::FrameBufferSize(const GXRenderModeObj& mode) { return (mode.fbWidth + 15u) / 16u * 16u * mode.xfbHeight * 2u; }

void Display::Create() {
    VIInit();
    const VITVFormat format = VIGetTvFormat();
    // The system settings load in the background; the progressive setting can't be read until the
    // loading has ended.
    while (SCCheckStatus() == SC_STATUS_BUSY) {
    }
    // Progressive output takes both the user's setting and a cable that can carry it.
    const bool progressive = SCGetProgressiveMode() == 1 && VIGetDTVStatus() != 0;
    // Zero margins leave the picture size alone; the call serves to fill a private copy of the
    // mode, which Destroy later uses to work out the same buffer size.
    GXAdjustForOverscan(&ChooseRenderMode(format, progressive), &gOurRenderMode, 0, 0);
    gRenderMode = &gOurRenderMode;
    const GXRenderModeObj& mode = gOurRenderMode;

    const int fbSize = static_cast<int>(FrameBufferSize(mode));
    WiiFrameBuffer1 = Memory::AllocPhysicalMemory(fbSize, 32, Memory::PHYS_MEM_SECONDARY);
    WiiFrameBuffer2 = Memory::AllocPhysicalMemory(fbSize, 32, Memory::PHYS_MEM_SECONDARY);
    // Destroy does not free the FIFO, so a second Create reuses the block from the first.
    if (!gFifoBuffer) gFifoBuffer = Memory::AllocPhysicalMemory(kFifoBytes, 32, Memory::PHYS_MEM_MAIN);
    GXInit(gFifoBuffer, kFifoBytes);

    gWindowWidth = mode.fbWidth;
    gWindowHeight = mode.efbHeight;
    GXSetViewport(0.0f, 0.0f, mode.fbWidth, mode.efbHeight, 0.0f, 1.0f);
    GXSetScissor(0, 0, mode.fbWidth, mode.efbHeight);
    // The scale stretches efbHeight lines to xfbHeight; the call returns how many lines that scale
    // really yields, and the copy destination is set from this count.
    const uint32_t lines = GXSetDispCopyYScale(GXGetYScaleFactor(mode.efbHeight, mode.xfbHeight));
    GXSetDispCopySrc(0, 0, mode.fbWidth, mode.efbHeight);
    GXSetDispCopyDst(mode.fbWidth, static_cast<uint16_t>(lines));
    GXSetCopyFilter(mode.aa, mode.sample_pattern, true, mode.vfilter);
    GXSetDispCopyGamma(1.0f);
    GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    // Black with the largest 24-bit depth, so anything drawn after a clear passes a less-or-equal
    // depth test.
    GXSetCopyClear(GXColor{0, 0, 0, 0}, 0xFFFFFF);
    // The second argument clears the embedded buffer after it is read, so the first picture starts
    // from the clear values just set.
    if (WiiFrameBuffer2) GXCopyDisp(WiiFrameBuffer2, true);

    // The video output reports how long it takes to settle after this; the frame loop keeps to one
    // retrace a frame, so the settling is not waited for here.
    VIConfigure(&mode);
    // One buffer is scanned while the other is the copy target; they must start out different for
    // the swap in ShowCurrentBuffer to keep them apart.
    VISetNextFrameBuffer(WiiFrameBuffer1);
    WiiCurrentBuffer = WiiFrameBuffer2;
    VIFlush();

    Mtx44 projection;
    C_MTXPerspective(projection, kDefaultFovY, kDefaultAspect, kDefaultNear, kDefaultFar);
    GXSetProjection(projection, GX_PERSPECTIVE);
    GXSetMisc(GX_MT_XF_FLUSH, 8);
    BuildLookupTexture(&s_unitLookupTexObj, gUnitLookupPixels, 256, Ramp);
    BuildLookupTexture(&s_stepLookupTexObj, gStepLookupPixels, 128, Step);
}

void Display::Destroy() {
    // Freeing needs the size that was allocated, so it is recomputed from the same mode. Before
    // Create there is no mode and both pointers are still null.
    const int fbSize = gRenderMode ? static_cast<int>(FrameBufferSize(*gRenderMode)) : 0;
    if (WiiFrameBuffer1) Memory::FreePhysicalMemory(WiiFrameBuffer1, fbSize, Memory::PHYS_MEM_SECONDARY);
    if (WiiFrameBuffer2) Memory::FreePhysicalMemory(WiiFrameBuffer2, fbSize, Memory::PHYS_MEM_SECONDARY);
    // Nothing may copy into or show a freed buffer: a picture finished for them is not shown either.
    WiiFrameBuffer1 = WiiFrameBuffer2 = WiiCurrentBuffer = nullptr;
    ScreenRenderTargetWii::delayedFlipPending = false;
}

void Display::SetScreenDrawing() {
    if (!gRenderMode) return;
    const float w = gRenderMode->fbWidth, h = gRenderMode->efbHeight;
    Mtx44 projection;
    // Top is 0 and bottom is the height, so y grows downwards and the origin is the upper left
    // corner.
    C_MTXOrtho(projection, 0.0f, h, 0.0f, w, 0.0f, 1.0f);
    GXSetProjection(projection, GX_ORTHOGRAPHIC);
    Mtx identity;
    PSMTXIdentity(identity);
    GXLoadPosMtxImm(identity, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    GXSetViewport(0.0f, 0.0f, w, h, 0.0f, 1.0f);
    GXSetScissor(0, 0, gRenderMode->fbWidth, gRenderMode->efbHeight);
    // Vertex and texture data may have been rewritten in main memory; without this the pipe could
    // draw from stale cache lines.
    GXInvalidateVtxCache();
    GXInvalidateTexAll();
}

void Display::ShowPictureNow(bool intoBoth) {
    if (!WiiCurrentBuffer) {
        TurnOnAndWaitForRetrace();
        return;
    }
    // This picture replaces the one the frame driver would flip next: that buffer is drawn over.
    ScreenRenderTargetWii::delayedFlipPending = false;
    // The clear that goes with a copy obeys the depth and colour write masks; with either off, the
    // old picture or depth would survive into the next one.
    GXSetZMode(true, GX_LEQUAL, true);
    GXSetColorUpdate(true);
    if (intoBoth && WiiFirstFrame) {
        void* other = WiiCurrentBuffer == WiiFrameBuffer1 ? WiiFrameBuffer2 : WiiFrameBuffer1;
        // This copy must come first and must not clear, because the copy below still needs the
        // picture.
        GXCopyDisp(other, false);
    }
    GXCopyDisp(WiiCurrentBuffer, true);
    ShowCurrentBuffer();
}

void Display::ShowCurrentBuffer() {
    // Waits until the pipe has finished the copy as well as the drawing, so a half-written buffer
    // is not put on screen.
    GXDrawDone();
    VISetNextFrameBuffer(WiiCurrentBuffer);
    TurnOnAndWaitForRetrace();
    // Swapped only after the retrace: until then the other buffer is still being scanned.
    WiiCurrentBuffer = WiiCurrentBuffer == WiiFrameBuffer1 ? WiiFrameBuffer2 : WiiFrameBuffer1;
}

void Display::ClearForFMV() {
    GXSetCopyClear(GXColor{0, 0, 0, 0}, 0xFFFFFF);
    if (WiiCurrentBuffer) GXCopyDisp(WiiCurrentBuffer, true);
}

} // namespace Graphics
