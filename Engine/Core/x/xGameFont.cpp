// Waits for Text, UI widgets and HUD: the game font glue and the fonts it draws with; until then every
// code point measures one font width and nothing is drawn.
#include "Engine/Core/x/xGameFont.h"

UI::Font* CNGTGetFont(unsigned long long) { return nullptr; }

void CNGTRenderString(const xfont&, const char*, unsigned long, float, float, float, const xColor&, unsigned char) {}

basic_rect CNGTGetBound(const xfont& font, const char* text, unsigned long size) {
    unsigned long codes = 0;
    for (unsigned long i = 0; i < size && text[i]; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++codes;
    return basic_rect{0.0f, 0.0f, static_cast<float>(codes) * font.width, font.height};
}
