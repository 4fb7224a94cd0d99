#pragma once
// A text box: its text and links.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/LinkAsset.h"
#include "Engine/Schema/xBaseAsset.h"

namespace Zozu {

struct text_box {
    xBaseAsset base;
    Pointer32<char> text;
    uint8_t values[120];
    LinkAsset EventLinksNew;
    uint8_t pad[4];

    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && fixup.Always(at + offsetof(text_box, text), "text") &&
               LinkAsset::Fix(fixup, at + offsetof(text_box, EventLinksNew));
    }
};
static_assert(sizeof(text_box) == 152 && offsetof(text_box, text) == 16 && offsetof(text_box, EventLinksNew) == 140);

} // namespace Zozu
