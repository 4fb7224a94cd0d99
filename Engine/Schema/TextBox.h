#pragma once
// A text box object's record: its text key, the place, font and look of its box, its backdrop and
// shadow, and its links.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/LinkAsset.h"
#include "Engine/Schema/xBaseAsset.h"

namespace World {
class Entity;
class EntityHandleBase;
} // namespace World

namespace Zozu {

struct text_box {
    /// Makes the text box object; null when the record does not hold.
    static World::Entity* Create(World::EntityHandleBase* handle, text_box* record);

    /// A place in fractions of the screen.
    struct rect {
        BE<float> x;
        BE<float> y;
        BE<float> w;
        BE<float> h;
    };
    /// A width and height.
    struct extent {
        BE<float> width;
        BE<float> height;
    };
    /// Room kept free inside the bounds.
    struct insets {
        BE<float> left;
        BE<float> top;
        BE<float> right;
        BE<float> bottom;
    };
    /// What is drawn behind the text.
    struct backdrop_type {
        BE<uint32_t> type; ///< `BackgroundType`: Fill 0, Scale 1, Wrap 2, Pieces 3, None 0x64
        BE<uint32_t> color;
        BE<uint64_t> texture;
        BE<float> borderU;
        BE<float> borderV;
        BE<float> borderWidth;
        BE<float> borderHeight;
    };

    xBaseAsset base;
    Pointer32<char> text; ///< the key of the box's first text in the string table
    rect bounds;
    BE<uint32_t> flags;
    BE<uint32_t> font; ///< `FontType`: GameFont 0, ArialFont 1, DebugFont 2, Font3 3
    extent size;
    extent space;
    BE<uint32_t> color; ///< RGBA, red in the top byte
    insets inset;
    BE<uint32_t> xjustify; ///< `JustifyX`: left 0, centre 1, right 2
    BE<uint32_t> yjustify; ///< `JustifyY`: top 0, centre 1, bottom 2
    BE<uint32_t> expand;   ///< `ExpandType`: up 0, centred 1, down 2, disabled 0x64
    BE<float> max_height;
    backdrop_type backdrop;
    BE<uint32_t> shadowColor; ///< RGBA, red in the top byte
    BE<float> shadowOffsetX;
    BE<float> shadowOffsetY;
    LinkAsset EventLinksNew;
    uint8_t pad[4];

    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && fixup.Always(at + offsetof(text_box, text), "text") &&
               LinkAsset::Fix(fixup, at + offsetof(text_box, EventLinksNew));
    }
};
static_assert(sizeof(text_box::backdrop_type) == 32 && offsetof(text_box::backdrop_type, texture) == 8);
static_assert(sizeof(text_box) == 152 && offsetof(text_box, text) == 16 && offsetof(text_box, bounds) == 20 &&
              offsetof(text_box, flags) == 36 && offsetof(text_box, font) == 40 && offsetof(text_box, size) == 44 &&
              offsetof(text_box, space) == 52 && offsetof(text_box, color) == 60 && offsetof(text_box, inset) == 64 &&
              offsetof(text_box, xjustify) == 80 && offsetof(text_box, yjustify) == 84 && offsetof(text_box, expand) == 88 &&
              offsetof(text_box, max_height) == 92 && offsetof(text_box, backdrop) == 96 && offsetof(text_box, shadowColor) == 128 &&
              offsetof(text_box, shadowOffsetX) == 132 && offsetof(text_box, shadowOffsetY) == 136 &&
              offsetof(text_box, EventLinksNew) == 140);

} // namespace Zozu
