#pragma once
// The game's font glue: text boxes name fonts by asset id and place text in screen fractions; this
// keeps one font current (holding a reference on it while it is), resolves ids through a small cache
// with "DebugFont" as the default font, measures strings with the glyph metrics and draws one string
// at a screen position.

#include "Engine/Core/x/xColor.h"
#include "Engine/Core/x/xFont.h"

#include <cstdint>

namespace UI {
class Font;
}
namespace World {
class EntityHandleBase;
}

/// One font id of the cache with the handle it resolved to.
struct SimpleFontCache {
    uint64_t fontUID;
    World::EntityHandleBase* fontHandle;
};

namespace xGameFontCache {
/// Fonts the cache remembers between two scene starts; further fonts are resolved every time.
constexpr uint32_t kFontCacheSize = 16;
extern SimpleFontCache FontCache[kFontCacheSize];
extern uint32_t FontCacheTotal;
/// Empties the cache without giving anything back (every scene start).
void ResetCache();
} // namespace xGameFontCache

/// Bytes CNGTRenderString copies, terminator included: longer strings are not drawn.
constexpr unsigned long kGameFontRenderBytes = 1024;

/// Makes the font of `id` current (0, or an id naming no font: the default font) and returns it;
/// null when there is no default font either.
UI::Font* CNGTGetFont(unsigned long long id);
/// Draws `size` bytes of text with its upper-left corner at screen fractions (x, y).
void CNGTRenderString(const xfont& font, const char* text, unsigned long size, float x, float y, float z, const xColor& color,
                      unsigned char brightness);
/// {0, 0, w, font height}: w the width of the text's first `size` bytes (up to a NUL) in screen
/// fractions; w is 0 without a font.
basic_rect CNGTGetBound(const xfont& font, const char* text, unsigned long size);

/// Forgets the current and default fonts without giving anything back, for when the entity world
/// that held them has gone.
void CNGTForgetFonts();
