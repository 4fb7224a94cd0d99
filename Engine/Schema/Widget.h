#pragma once
// Widget records: the on-screen pointer and the button-masher widget.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/LinkAsset.h"
#include "Engine/Schema/xBaseAsset.h"

namespace Zozu {

/// The on-screen pointer; it has no type-hash field.
struct Pointer {
    uint8_t values[24];
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at) { return LinkAsset::Fix(fixup, at + offsetof(Pointer, EventLinksNew)); }
};
static_assert(offsetof(Pointer, EventLinksNew) == 24);

struct Button_Masher_Widget {
    xBaseAsset base;
    uint8_t values[32];
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && LinkAsset::Fix(fixup, at + offsetof(Button_Masher_Widget, EventLinksNew));
    }
};
static_assert(sizeof(Button_Masher_Widget) == 56 && offsetof(Button_Masher_Widget, EventLinksNew) == 48);

} // namespace Zozu
