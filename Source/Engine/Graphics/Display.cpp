// Waits for the renderer's display: the screen is the console's 640 by 480 frame buffer in one frame
// mode, with the first-frame flag; the two external frame buffers and their copies come with the
// renderer and the GX layer.
#include "Source/Engine/Graphics/Display.h"

namespace Graphics {

namespace {
const RenderModeObj kRenderMode = {640, 480, false};
}

bool WiiFirstFrame = true;

int Display::GetScreenWidth() { return kRenderMode.fbWidth; }
int Display::GetScreenHeight() { return kRenderMode.efbHeight; }
const RenderModeObj* Display::GetRenderModeObj() { return &kRenderMode; }

} // namespace Graphics
