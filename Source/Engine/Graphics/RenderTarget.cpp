/*
 * Sets up the pipe for drawing into a target and carries the finished screen picture to the frame
 * buffer. Create cuts one shared block into the glow's pyramid textures; starting the target sets
 * the clear colour, SetViewport aims the pipe, RenderPostEffects runs the glow, and Finish copies
 * the picture out and raises delayedFlipPending. DelayedFlip lowers that flag again and shows the
 * buffer. The block and the flag are static, so all screen targets share them.
 */
#include "Source/Engine/Graphics/RenderTarget.h"

#include "Platform/Console/GX/GX.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Graphics/Display.h"
#include "Source/Engine/Graphics/PostProcess.h"
#include "Source/Engine/Graphics/Texture.h"
#include "Source/Engine/Graphics/Viewport.h"
#include "Source/Engine/Memory/GlobalHeap.h"

namespace Graphics {

uint8_t* ScreenRenderTargetWii::HDRShadowSharedBuffer = nullptr;
uint32_t ScreenRenderTargetWii::HDRShadowSharedBufferSize = 0;
bool ScreenRenderTargetWii::delayedFlipPending = false;
int gperf_postprocess = 0;

namespace {

// trunc(255 c); a colour outside 0..1 is clamped to the nearest byte instead of wrapping.
uint8_t ClearColourByte(float c) { return static_cast<uint8_t>(c <= 0.0f ? 0.0f : (c >= 1.0f ? 255.0f : 255.0f * c)); }

// Pyramid levels: divisors of the render mode's size.
constexpr int kPyramidDivisor[ScreenRenderTargetWii::kPyramidTextures] = {2, 2, 4, 8, 16};

GXTexObj* NewGlowTexObj() {
    return static_cast<GXTexObj*>(Memory::AllocGlobalHeap(sizeof(GXTexObj), Memory::GlobalHeapMain, 32, eMemMgrTag_AssetManager, false));
}

// A texture object over `texels`: clamped, no mipmaps, linear filtering, LOD 0..0.
GXTexObj* NewGlowTexture(uint8_t* texels, int w, int h, GXTexFmt format) {
    GXTexObj* obj = NewGlowTexObj();
    if (!obj) return nullptr;
    InitClampedTexObj(obj, texels, static_cast<uint16_t>(w), static_cast<uint16_t>(h), format);
    return obj;
}

void FreeGlowTexObj(GXTexObj*& obj) {
    Memory::FreeGlobalHeap(obj, Memory::GlobalHeapMain);
    obj = nullptr;
}

} // namespace

void RenderTarget::SetViewport(Viewport* viewport) {
    const Viewport::Rect2D& r = viewport->rect;
    GXSetViewport(static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w), static_cast<float>(r.h), viewport->zmin, viewport->zmax);
    // The scissor takes unsigned values, so a negative edge or size is cut to 0; cast as it is, it
    // would become a huge number.
    GXSetScissor(static_cast<uint32_t>(r.x < 0 ? 0 : r.x), static_cast<uint32_t>(r.y < 0 ? 0 : r.y), static_cast<uint32_t>(r.w < 0 ? 0 : r.w),
                 static_cast<uint32_t>(r.h < 0 ? 0 : r.h));
    viewport->LoadProjection();
    Display::activeViewport = viewport;
}

void ScreenRenderTargetCommon::Create(int screenWidth, int screenHeight) {
    width = screenWidth;
    height = screenHeight;
}

void ScreenRenderTargetCommon::StartScreenRenderTarget(bool) {
    GXSetCopyClear(GXColor{ClearColourByte(backgroundColor.r), ClearColourByte(backgroundColor.g), ClearColourByte(backgroundColor.b), 0}, 0xFFFFFF);
}

void ScreenRenderTargetWii::Create(int screenWidth, int screenHeight) {
    ScreenRenderTargetCommon::Create(screenWidth, screenHeight);
    const GXRenderModeObj* mode = Display::GetRenderModeObj();
    // The block is static, so while it exists a second screen target gets its size but no texture
    // objects of its own.
    if (!mode || HDRShadowSharedBuffer) return; // no display to size the glow by, or built already
    const int W = mode->fbWidth, H = mode->efbHeight;
    uint32_t total = 0;
    for (int k = 0; k < kPyramidTextures; ++k) {
        // At 640 x 480 the levels are 320 x 240 twice, 160 x 120, 80 x 60 and 40 x 30; at four
        // bytes a texel the first takes 307200 bytes.
        HDRtexDataSize[k] = GXGetTexBufferSize(static_cast<uint16_t>(W / kPyramidDivisor[k]), static_cast<uint16_t>(H / kPyramidDivisor[k]), GX_TF_RGBA8,
                                               false, 0);
        total += HDRtexDataSize[k];
    }
    HDRShadowSharedBuffer = static_cast<uint8_t*>(Memory::AllocGlobalHeap(total, Memory::GlobalHeapMain, 32, eMemMgrTag_ShadowAndHDRShared, false));
    if (!HDRShadowSharedBuffer) return; // the heap has reported; the screen shows no glow
    HDRShadowSharedBufferSize = total;
    // Drops CPU cache lines over the block, which could otherwise be written back over texels the
    // pipe copies there.
    DCInvalidateRange(HDRShadowSharedBuffer, total);
    uint32_t offset = 0;
    for (int k = 0; k < kPyramidTextures; ++k) {
        HDRtexData[k] = HDRShadowSharedBuffer + offset;
        offset += HDRtexDataSize[k];
        HDRtexture[k] = NewGlowTexture(HDRtexData[k], W / kPyramidDivisor[k], H / kPyramidDivisor[k], GX_TF_RGBA8);
    }
    // Second views of memory already in use: at 640 x 480 this one is 160 x 120 over the start of
    // level 1, so a write through either changes what the other shows.
    HDRtexture_BlurWork[0] = NewGlowTexture(HDRtexData[1], W / 4, H / 4, GX_TF_RGBA8);
    HDRtexture_BlurWork[1] = NewGlowTexture(HDRtexData[2], W / 8, H / 8, GX_TF_RGBA8);
    // One byte a texel makes the full 640 x 480 picture 307200 bytes, exactly level 0's share, so
    // it overwrites level 0 and leaves level 1 alone.
    BlackAndWhiteTextureData[0] = HDRShadowSharedBuffer;
    BlackAndWhiteTextures[0] = NewGlowTexture(HDRShadowSharedBuffer, W, H, GX_TF_I8);
}

void ScreenRenderTargetWii::Destroy() {
    for (GXTexObj*& obj : HDRtexture) FreeGlowTexObj(obj);
    for (GXTexObj*& obj : HDRtexture_BlurWork) FreeGlowTexObj(obj);
    FreeGlowTexObj(BlackAndWhiteTextures[0]);
    for (uint8_t*& data : HDRtexData) data = nullptr;
    BlackAndWhiteTextureData[0] = nullptr;
    if (HDRShadowSharedBuffer) Memory::FreeGlobalHeap(HDRShadowSharedBuffer, Memory::GlobalHeapMain);
    HDRShadowSharedBuffer = nullptr;
    HDRShadowSharedBufferSize = 0;
    width = height = 0; // nothing to draw into until created again
}

void ScreenRenderTargetWii::Finish() {
    if (!WiiCurrentBuffer) return;
    // The copy's clear touches only what the depth, colour and alpha write switches allow, so all
    // three are turned on first; one left off would keep old contents in the next picture.
    GXSetZMode(true, GX_LEQUAL, true);
    GXSetColorUpdate(true);
    GXSetAlphaUpdate(true);
    GXCopyDisp(WiiCurrentBuffer, true);
    delayedFlipPending = true;
    GXSetAlphaUpdate(false);
}

void ScreenRenderTargetWii::RenderPostEffects() {
    if (g_PostProcess.viewportCount == 0) return;
    if (gperf_postprocess == 0) ApplyWiiHDR();
    g_PostProcess.viewportCount = 0;
}

bool ScreenRenderTargetWii::DelayedFlip() {
    if (!delayedFlipPending) return false;
    delayedFlipPending = false;
    Display::ShowCurrentBuffer();
    return true;
}

} // namespace Graphics
