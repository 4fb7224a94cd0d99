#pragma once
// The game font glue: text boxes name their font by asset id and place text in screen fractions;
// this keeps one font current, measures strings and draws one string at a screen position.

#include "Engine/Core/x/xColor.h"
#include "Engine/Core/x/xFont.h"

namespace UI {
class Font;
}

/// Makes the font with this id current (0: the default font) and returns it, or null.
UI::Font* CNGTGetFont(unsigned long long id);
/// Draws size bytes of text with its upper-left corner at screen fractions (x, y).
void CNGTRenderString(const xfont& font, const char* text, unsigned long size, float x, float y, float z, const xColor& color,
                      unsigned char brightness);
/// {0, 0, w, font height}: w the measured width of the text's first size bytes.
basic_rect CNGTGetBound(const xfont& font, const char* text, unsigned long size);
