#pragma once
// The renderer's display: the screen's size and render mode, as the game, the HOME button menu and
// the movie player use them.

#include <cstdint>

namespace Graphics {

/// The console render mode in use.
struct RenderModeObj {
    uint16_t fbWidth;   ///< frame-buffer width in pixels
    uint16_t efbHeight; ///< embedded frame-buffer height in lines
    bool field;         ///< the mode renders fields
};

class Display {
public:
    static int GetScreenWidth();
    static int GetScreenHeight();
    static const RenderModeObj* GetRenderModeObj();
};

/// The video is unblanked on the first frame shown; set until then.
extern bool WiiFirstFrame;

} // namespace Graphics
