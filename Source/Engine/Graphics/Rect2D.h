#pragma once
// A pixel rectangle of the screen: left, top, width, height.

#include <cstdint>

namespace Graphics {

struct Rect2D {
    int32_t x, y, w, h;
};

} // namespace Graphics
