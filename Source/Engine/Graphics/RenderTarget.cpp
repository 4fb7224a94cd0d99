// The glow and black-and-white post effects of the screen target wait for the screen output; the
// screen target copies and flips the plain picture.
#include "Source/Engine/Graphics/RenderTarget.h"

#include "Platform/Console/GX/GX.h"
#include "Source/Engine/Graphics/Display.h"
#include "Source/Engine/Graphics/Viewport.h"

namespace Graphics {

bool ScreenRenderTargetWii::delayedFlipPending = false;

namespace {
uint8_t ColourByte(float c) { return static_cast<uint8_t>(c <= 0.0f ? 0.0f : (c >= 1.0f ? 255.0f : 255.0f * c)); }
} // namespace

void RenderTarget::SetViewport(Viewport* viewport) {
    const Viewport::Rect2D& r = viewport->rect;
    GXSetViewport(static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w), static_cast<float>(r.h), viewport->zmin, viewport->zmax);
    GXSetScissor(static_cast<uint32_t>(r.x < 0 ? 0 : r.x), static_cast<uint32_t>(r.y < 0 ? 0 : r.y), static_cast<uint32_t>(r.w < 0 ? 0 : r.w),
                 static_cast<uint32_t>(r.h < 0 ? 0 : r.h));
    Display::activeViewport = viewport;
}

void ScreenRenderTargetWii::Create(int screenWidth, int screenHeight) {
    width = screenWidth;
    height = screenHeight;
}

void ScreenRenderTargetWii::Destroy() { width = height = 0; }

void ScreenRenderTargetWii::Start() {
    GXSetCopyClear(GXColor{ColourByte(backgroundColor.r), ColourByte(backgroundColor.g), ColourByte(backgroundColor.b), 0}, 0xFFFFFF);
}

void ScreenRenderTargetWii::Finish() {
    if (!WiiCurrentBuffer) return;
    GXSetZMode(true, GX_LEQUAL, true);
    GXSetColorUpdate(true);
    GXSetAlphaUpdate(true);
    GXCopyDisp(WiiCurrentBuffer, true);
    delayedFlipPending = true;
    GXSetAlphaUpdate(false);
}

bool ScreenRenderTargetWii::DelayedFlip() {
    if (!delayedFlipPending) return false;
    delayedFlipPending = false;
    Display::ShowCurrentBuffer();
    return true;
}

} // namespace Graphics
