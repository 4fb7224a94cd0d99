#pragma once
// A screen fade: values and links.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/LinkAsset.h"
#include "Engine/Schema/xBaseAsset.h"

namespace Zozu {

struct ScreenFade {
    xBaseAsset base;
    uint8_t values[16];
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at) { return xBaseAsset::Fix(fixup, at) && LinkAsset::Fix(fixup, at + offsetof(ScreenFade, EventLinksNew)); }
};
static_assert(sizeof(ScreenFade) == 40 && offsetof(ScreenFade, EventLinksNew) == 32);

} // namespace Zozu
