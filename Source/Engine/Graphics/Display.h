#pragma once
// The renderer's display, as the HOME button menu and the movie player take over the screen.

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
    static const RenderModeObj* GetRenderModeObj();
};

/// The video is unblanked on the first frame shown; set until then.
extern bool WiiFirstFrame;

} // namespace Graphics
