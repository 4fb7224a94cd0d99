// Waits for the renderer's display: one 640 x 480 frame mode, and the first-frame flag; the two
// external frame buffers and their copies come with it and the GX layer.
#include "Source/Engine/Graphics/Display.h"

namespace Graphics {

namespace {
const RenderModeObj kRenderMode = {640, 480, false};
}

bool WiiFirstFrame = true;

const RenderModeObj* Display::GetRenderModeObj() { return &kRenderMode; }

} // namespace Graphics
