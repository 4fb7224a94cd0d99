// Waits for the renderer: the screen target only keeps its size.
#include "Source/Engine/Graphics/RenderTarget.h"

namespace Graphics {

void ScreenRenderTargetWii::Create(int screenWidth, int screenHeight) {
    width = screenWidth;
    height = screenHeight;
}

void ScreenRenderTargetWii::Destroy() { width = height = 0; }

} // namespace Graphics
