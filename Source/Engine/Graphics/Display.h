#pragma once
// The display: the screen's size in pixels.

namespace Graphics {

class Display {
public:
    static int GetScreenWidth();
    static int GetScreenHeight();
};

} // namespace Graphics
