// Waits for the renderer's display: the screen is the console's 640 by 480 frame buffer.
#include "Source/Engine/Graphics/Display.h"

namespace Graphics {

int Display::GetScreenWidth() { return 640; }
int Display::GetScreenHeight() { return 480; }

} // namespace Graphics
