#pragma once
// Where the window shows the game's picture: as large as the window allows at the picture's own
// shape, centred, the rest left black (bands above and below a window too tall for it, at the sides
// of one too wide).

namespace Frontend {

/// A rectangle of the window in pixels, from its top left corner.
struct WindowRect {
    int x, y, w, h;
};

/// The largest rectangle of the picture's shape that fits the window, centred (a leftover odd pixel
/// goes to the right or bottom band); empty when a size is not positive.
WindowRect FitPicture(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight);

} // namespace Frontend
