#pragma once
// Drawing one line of text with a font: the caller's description of the text and the call that
// counts its drawable glyphs, copies it into this frame's memory and hands it to the font.

#include "Source/Engine/Basic/Color.h"
#include "Source/Engine/UI/Font.h"

#include <cstdint>

namespace Graphics {
class Scene;
}

namespace UI {

enum WrapMode { WRAP_NONE = 0, WRAP_CHAR = 1, WRAP_WORD = 2 };
enum XJustifyMode { XJUSTIFY_LEFT = 0, XJUSTIFY_CENTER = 1, XJUSTIFY_RIGHT = 2 };
enum YJustifyMode { YJUSTIFY_TOP = 0, YJUSTIFY_CENTER = 1, YJUSTIFY_BOTTOM = 2 };

/// One text to draw. RenderText draws a single left- and top-anchored line: wrapping, justification,
/// `ySpace`, `state`, `background` and the size of `boundRect` have no effect.
struct RenderTextArgs {
    WrapMode wrap;
    XJustifyMode xjustify;
    YJustifyMode yjustify;
    Font* font;
    const void* state;
    const void* background;
    Rect boundRect; ///< x, y: the line's upper-left corner
    Rect clipRect;
    float xScale, yScale; ///< coordinate units per font pixel
    float xSpace, ySpace;
    float slant;
    Basic::ColorF color;
    uint8_t brightness;
    uint8_t pad[3];
    float z;
};

/// The code points of the text that the font draws a quad for.
int CountDrawableGlyphs(const FontAssetBlobEntity& asset, const char* text, const char* end);
/// Draws the text as one line with the font of the arguments; nothing without a drawable glyph or
/// when this frame's memory is used up.
void RenderText(Graphics::Scene* scene, const RenderTextArgs& args, const char* text);

} // namespace UI
