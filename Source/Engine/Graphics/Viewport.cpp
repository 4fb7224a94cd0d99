// Waits for the views: a viewport keeps its rectangle; lights, fog and the post-process list come
// with them.
#include "Source/Engine/Graphics/Viewport.h"

#include "Source/Engine/Graphics/RenderTarget.h"

namespace Graphics {

void Viewport::Refresh(RenderTarget* target) {
    const float w = target ? static_cast<float>(target->width) : 0.0f;
    const float h = target ? static_cast<float>(target->height) : 0.0f;
    const int x0 = static_cast<int>(absoluteCorner[0].x + relativeCorner[0].x * w);
    const int y0 = static_cast<int>(absoluteCorner[0].y + relativeCorner[0].y * h);
    const int x1 = static_cast<int>(absoluteCorner[1].x + relativeCorner[1].x * w);
    const int y1 = static_cast<int>(absoluteCorner[1].y + relativeCorner[1].y * h);
    rect = {x0, y0, x1 - x0, y1 - y0};
}

void Viewport::Start(RenderTarget* target) {
    if (viewportIndex == VIEWPORT_UI && target && target->type == T_ScreenRenderTarget) target->RenderPostEffects();
}

void Viewport::Finish() {}

} // namespace Graphics
