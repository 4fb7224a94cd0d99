#pragma once
// Text boxes, as the game frame draws its debug overlays.

#include <cstdint>

/// A rectangle in fractions of the screen.
struct basic_rect {
    float x, y, w, h;
};

/// A colour, red first.
struct iColor_tag {
    uint8_t r, g, b, a;
};

/// The font of a text box: size in fractions of the screen, spacing, colour and clip rectangle.
struct xfont {
    float width = 0.0f;
    float height = 0.0f;
    float space = 0.0f;
    iColor_tag color{255, 255, 255, 255};
    basic_rect clip{0.0f, 0.0f, 1.0f, 1.0f};
};

/// A box of text drawn with one font.
struct xtextbox {
    /// Draws the box's text.
    void render() const;

    /// Lines break between any two Japanese characters.
    static bool japanese_word_breaking;

    xfont font;
    iColor_tag shadowColor{0, 0, 0, 255};
    float shadowX = 0.0f;
    float shadowY = 0.0f;
    basic_rect bounds{0.0f, 0.0f, 1.0f, 1.0f};
    uint32_t flags = 0;
    const char* text = nullptr;
};

/// Prints the work-in-progress text.
void PrintWIPText();
