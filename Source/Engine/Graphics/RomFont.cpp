// White text on black with the console's built-in font, one full picture per call, shown at once.
// It works whether or not the game's display exists: it draws into the display's frame buffers, or
// starts video output of its own and removes it again at the end. Called only on the disc-error
// thread, under the render lock from Begin to End.
//
// Trace `video`: "video discerror on" at Begin, "video discerror off" at End.
#include "Source/Engine/Graphics/RomFont.h"

#include "Platform/Console/GX/GX.h"
#include "Platform/Console/MTX/MTX.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Console/SC/SC.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Graphics/Display.h"
#include "Source/Engine/Graphics/RenderThread.h"
#include "Source/Engine/Graphics/Texture.h"
#include "Source/Engine/Memory/GlobalHeap.h"

#include <cstring>

namespace RomFont {
namespace {

constexpr int kFifoBytes = 0x40000;
constexpr int kGlyphTexels = 24;
constexpr int kGlyphBytes = kGlyphTexels * kGlyphTexels / 2;
constexpr int kTextCopyBytes = 256;
constexpr int kBoxX = 25, kBoxY = 100, kBoxW = 600, kBoxH = 300;

struct FontMemory {
    unsigned long font, temporary;
};
FontMemory FontMemoryFor(uint16_t encoding) {
    if (encoding == OS_FONT_ENCODE_ANSI) return {65856, 12320};
    if (encoding == OS_FONT_ENCODE_SJIS) return {593668, 315424};
    return {659492, 315424};
}

OSFontHeader* fontData = nullptr;
const GXRenderModeObj* renderMode = nullptr;
uint32_t fbSize = 0;
bool createdDisplay = false;
void* WiiFifoBuffer = nullptr;
void* WiiFrameBuffer1 = nullptr;
void* WiiFrameBuffer2 = nullptr;
void* WiiCurrentBuffer = nullptr;
GXCullMode oldCullMode = GX_CULL_BACK;
alignas(32) uint8_t textureBuffer[kGlyphBytes];
float romFontScale = 1.0f;

// Guards what tests read between the drawing thread and readers.
struct Sink {
    Sink() { OSInitMutex(&lock); }
    OSMutex lock;
    ErrorScreenState state{};
};

Sink& TheSink() {
    static Sink sink;
    return sink;
}

void InitFont() {
    const FontMemory bytes = FontMemoryFor(OSGetFontEncode());
    fontData = static_cast<OSFontHeader*>(Memory::AllocGlobalHeap(bytes.font, Memory::GlobalHeapMain, 32, eMemMgrTag_RomFont, false));
    void* temporary = Memory::AllocGlobalHeap(bytes.temporary, Memory::GlobalHeapMain, 32, eMemMgrTag_RomFont, false);
    if (!fontData || !temporary || !OSLoadFont(fontData, temporary)) {
        OSReport("RomFont: no memory for the font; the message is not drawn\n");
        if (fontData) Memory::FreeGlobalHeap(fontData, Memory::GlobalHeapMain);
        fontData = nullptr;
    }
    if (temporary) Memory::FreeGlobalHeap(temporary, Memory::GlobalHeapMain);
}

void SwitchBuffer() { WiiCurrentBuffer = WiiCurrentBuffer == WiiFrameBuffer1 ? WiiFrameBuffer2 : WiiFrameBuffer1; }

// Video output of its own, used only when the game's display was never created. The output's
// settling time is reported by the video trace, not waited for, as the display does.
void CreateDisplay() {
    VIInit();
    while (SCCheckStatus() == SC_STATUS_BUSY) OSYieldThread();
    const bool progressive = SCGetProgressiveMode() == 1 && VIGetDTVStatus() != 0;
    renderMode = &Graphics::Display::ChooseRenderMode(VIGetTvFormat(), progressive);
    fbSize = Graphics::Display::FrameBufferSize(*renderMode);
    WiiFifoBuffer = Memory::AllocPhysicalMemory(kFifoBytes, 32, Memory::PHYS_MEM_MAIN);
    WiiFrameBuffer1 = Memory::AllocPhysicalMemory(static_cast<int>(fbSize), 32, Memory::PHYS_MEM_SECONDARY);
    WiiFrameBuffer2 = Memory::AllocPhysicalMemory(static_cast<int>(fbSize), 32, Memory::PHYS_MEM_SECONDARY);
    GXInit(WiiFifoBuffer, kFifoBytes);
    VIConfigure(renderMode);
    VISetNextFrameBuffer(WiiFrameBuffer1);
    WiiCurrentBuffer = WiiFrameBuffer2;
    VIFlush();
    createdDisplay = true;
}

void FreeOwnDisplay() {
    VISetBlack(true);
    VIFlush();
    VIWaitForRetrace();
    createdDisplay = false;
    WiiCurrentBuffer = nullptr;
    if (WiiFrameBuffer1) Memory::FreePhysicalMemory(WiiFrameBuffer1, static_cast<int>(fbSize), Memory::PHYS_MEM_SECONDARY);
    if (WiiFrameBuffer2) Memory::FreePhysicalMemory(WiiFrameBuffer2, static_cast<int>(fbSize), Memory::PHYS_MEM_SECONDARY);
    if (WiiFifoBuffer) Memory::FreePhysicalMemory(WiiFifoBuffer, kFifoBytes, Memory::PHYS_MEM_MAIN);
    WiiFrameBuffer1 = WiiFrameBuffer2 = WiiFifoBuffer = nullptr;
    renderMode = nullptr;
    Graphics::WiiFirstFrame = true;
}

void SetViewport() {
    const float w = renderMode->fbWidth, h = renderMode->efbHeight;
    if (renderMode->field_rendering) {
        GXSetViewportJitter(0.0f, 0.0f, w, h, 0.0f, 1.0f, VIGetNextField());
    } else {
        GXSetViewport(0.0f, 0.0f, w, h, 0.0f, 1.0f);
    }
}

void InitDisplay() {
    InitFont();
    // A display that was shut down keeps its mode but has no frame buffers left to draw into.
    renderMode = Graphics::WiiFrameBuffer1 ? Graphics::Display::GetRenderModeObj() : nullptr;
    if (!renderMode) {
        CreateDisplay();
    } else {
        WiiFrameBuffer1 = Graphics::WiiFrameBuffer1;
        WiiFrameBuffer2 = Graphics::WiiFrameBuffer2;
        WiiCurrentBuffer = Graphics::WiiCurrentBuffer;
    }
    const GXRenderModeObj& mode = *renderMode;
    GXSetViewport(0.0f, 0.0f, mode.fbWidth, mode.efbHeight, 0.0f, 1.0f);
    GXSetScissor(0, 0, mode.fbWidth, mode.efbHeight);
    const uint32_t lines = GXSetDispCopyYScale(GXGetYScaleFactor(mode.efbHeight, mode.xfbHeight));
    GXSetDispCopySrc(0, 0, mode.fbWidth, mode.efbHeight);
    GXSetDispCopyDst(mode.fbWidth, static_cast<uint16_t>(lines));
    GXSetCopyFilter(mode.aa, mode.sample_pattern, true, mode.vfilter);
    GXSetPixelFmt(mode.aa ? GX_PF_RGB565_Z16 : GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    if (WiiCurrentBuffer) GXCopyDisp(WiiCurrentBuffer, true);
    GXSetDispCopyGamma(1.0f);
    GXSetCullMode(GX_CULL_NONE);
    GXSetCopyClear(GXColor{0, 0, 0, 255}, 0xFFFFFF);

    Mtx44 projection;
    C_MTXOrtho(projection, 0.0f, mode.efbHeight, 0.0f, mode.fbWidth, 0.0f, -100.0f);
    GXSetProjection(projection, GX_ORTHOGRAPHIC);
    Mtx identity;
    PSMTXIdentity(identity);
    GXLoadPosMtxImm(identity, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);

    GXSetZMode(true, GX_ALWAYS, true);
    GXSetNumChans(0);
    GXSetNumTevStages(1);
    GXSetTevOp(0, GX_REPLACE);
    GXSetTevOrder(0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_CLEAR);

    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_S16, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_S16, 0);
}

// Copies the picture into the buffer being drawn (clearing the embedded one to black) and shows it at
// the next retrace, blanked when `blank`.
void PresentPicture(bool blank) {
    GXSetZMode(true, GX_LEQUAL, true);
    GXSetColorUpdate(true);
    if (WiiCurrentBuffer) GXCopyDisp(WiiCurrentBuffer, true);
    GXDrawDone();
    VISetNextFrameBuffer(WiiCurrentBuffer);
    VISetBlack(blank);
    VIFlush();
    VIWaitForRetrace();
    SwitchBuffer();
}

// The first picture after the game never showed one stays blanked.
void ShowPicture() {
    const bool blank = Graphics::WiiFirstFrame;
    Graphics::WiiFirstFrame = false;
    PresentPicture(blank);
}

int AdvanceOf(char c) {
    const char glyph[2] = {c, '\0'};
    int32_t width = 0;
    uint8_t scratch[kGlyphBytes];
    OSGetFontTexel(glyph, scratch, 0, kGlyphTexels / 4, &width);
    return static_cast<int>(static_cast<float>(width) * romFontScale);
}

void DrawCell(int x, int y) {
    const int16_t cw = static_cast<int16_t>(fontData->cellWidth), ch = static_cast<int16_t>(fontData->cellHeight);
    const auto sx = static_cast<int16_t>(x), sy = static_cast<int16_t>(y);
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    GXPosition3s16(sx, sy, 0);
    GXTexCoord2s16(0, 0);
    GXPosition3s16(static_cast<int16_t>(sx + cw), sy, 0);
    GXTexCoord2s16(cw, 0);
    GXPosition3s16(static_cast<int16_t>(sx + cw), static_cast<int16_t>(sy + ch), 0);
    GXTexCoord2s16(cw, ch);
    GXPosition3s16(sx, static_cast<int16_t>(sy + ch), 0);
    GXTexCoord2s16(0, ch);
    GXEnd();
    GXDrawDone();
}

// Draws the glyph and answers its advance.
int DrawGlyph(char c, int x, int y) {
    std::memset(textureBuffer, 0, sizeof textureBuffer);
    const char glyph[2] = {c, '\0'};
    int32_t width = 0;
    OSGetFontTexel(glyph, textureBuffer, 0, kGlyphTexels / 4, &width);
    DCFlushRange(textureBuffer, sizeof textureBuffer);
    GXTexObj texture;
    Graphics::InitClampedTexObj(&texture, textureBuffer, kGlyphTexels, kGlyphTexels, GX_TF_I4);
    GXInvalidateTexAll();
    GXLoadTexObj(&texture, GX_TEXMAP0);
    Mtx scale;
    PSMTXIdentity(scale);
    scale[0][0] = scale[1][1] = 1.0f / kGlyphTexels;
    GXLoadTexMtxImm(scale, GX_TEXMTX0, GX_MTX2x4);
    GXSetNumTexGens(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX0);
    DrawCell(x, y);
    return static_cast<int>(static_cast<float>(width) * romFontScale);
}

int WordWidth(const char* word, size_t length) {
    int width = 0;
    for (size_t i = 0; i < length; ++i) width += AdvanceOf(word[i]);
    return width;
}

// Lines at "\n", words at " "; empty lines and runs of spaces only separate. A word that does not fit
// the rest of the line starts the next one, even when it is wider than the whole box (it is then
// drawn past the right edge, where the pipe clips it). No word starts at or below the bottom edge
// unless it wrapped there.
void LayOut(int x, int y, int w, int h, const char* text) {
    const int spaceWidth = AdvanceOf(' ');
    const int lineHeight = fontData->cellHeight;
    int penY = y;
    for (const char* line = text; *line;) {
        const char* lineEnd = std::strchr(line, '\n');
        if (!lineEnd) lineEnd = line + std::strlen(line);
        int penX = x;
        for (const char* word = line; word < lineEnd && penY < y + h;) {
            if (*word == ' ') {
                ++word;
                continue;
            }
            const char* wordEnd = word;
            while (wordEnd < lineEnd && *wordEnd != ' ') ++wordEnd;
            const int wordWidth = WordWidth(word, static_cast<size_t>(wordEnd - word));
            if (penX + wordWidth > x + w) {
                penX = x;
                penY += lineHeight;
            }
            int glyphX = penX;
            for (const char* c = word; c < wordEnd; ++c) glyphX += DrawGlyph(*c, glyphX, penY);
            penX += wordWidth + spaceWidth;
            word = wordEnd;
        }
        if (lineEnd > line && penX != x) penY += lineHeight;
        line = *lineEnd ? lineEnd + 1 : lineEnd;
    }
}

} // namespace

void DrawTextBox(int x, int y, int w, int h, const char* text) {
    if (!text || !fontData || !renderMode) return;
    SetViewport();
    GXInvalidateVtxCache();
    GXInvalidateTexAll();
    char copy[kTextCopyBytes];
    std::strncpy(copy, text, sizeof copy - 1);
    copy[sizeof copy - 1] = '\0';
    LayOut(x, y, w, h, copy);
    ShowPicture();
}

void BeginErrorMessage() {
    Graphics::RenderLoopEnterCS();
    Host::TracePrint(Host::Trace::Video, "video discerror on");
    Sink& s = TheSink();
    OSLockMutex(&s.lock);
    s.state.showing = true;
    ++s.state.episodes;
    s.state.text[0] = '\0';
    OSUnlockMutex(&s.lock);

    oldCullMode = GXGetCullMode();
    InitDisplay();
    SetViewport();
    GXInvalidateVtxCache();
    GXInvalidateTexAll();
    PresentPicture(true);
}

void UpdateErrorMessage(const char* text) {
    Sink& s = TheSink();
    OSLockMutex(&s.lock);
    std::strncpy(s.state.text, text ? text : "", sizeof s.state.text - 1);
    s.state.text[sizeof s.state.text - 1] = '\0';
    ++s.state.draws;
    OSUnlockMutex(&s.lock);
    DrawTextBox(kBoxX, kBoxY, kBoxW, kBoxH, text);
    // Showing a picture gives the other threads their turn.
    OSYieldThread();
}

void EndErrorMessage() {
    VISetBlack(false);
    GXSetCullMode(oldCullMode);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    if (createdDisplay) {
        FreeOwnDisplay();
    } else {
        Graphics::WiiCurrentBuffer = WiiCurrentBuffer;
    }
    if (fontData) Memory::FreeGlobalHeap(fontData, Memory::GlobalHeapMain);
    fontData = nullptr;

    Sink& s = TheSink();
    OSLockMutex(&s.lock);
    s.state.showing = false;
    OSUnlockMutex(&s.lock);
    Host::TracePrint(Host::Trace::Video, "video discerror off");
    Graphics::RenderLoopExitCS();
}

bool OwnsVideoOutput() { return createdDisplay; }

void GetErrorScreenState(ErrorScreenState& out) {
    Sink& s = TheSink();
    OSLockMutex(&s.lock);
    out = s.state;
    OSUnlockMutex(&s.lock);
}

} // namespace RomFont
