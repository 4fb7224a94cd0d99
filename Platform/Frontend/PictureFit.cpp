#include "Platform/Frontend/PictureFit.h"

#include <cstdint>

namespace Frontend {

WindowRect FitPicture(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight) {
    if (windowWidth <= 0 || windowHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0) return {0, 0, 0, 0};
    // Compared as products, so no shape is rounded before the choice.
    const int64_t wide = int64_t{windowWidth} * pictureHeight, tall = int64_t{windowHeight} * pictureWidth;
    int w = windowWidth, h = windowHeight;
    if (wide > tall) w = static_cast<int>(tall / pictureHeight);
    else h = static_cast<int>(wide / pictureWidth);
    return {(windowWidth - w) / 2, (windowHeight - h) / 2, w, h};
}

} // namespace Frontend
