#pragma once
// The fog settings: values and links.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/LinkAsset.h"
#include "Engine/Schema/xBaseAsset.h"

namespace Zozu {

struct zFogAsset {
    xBaseAsset base;
    uint8_t values[16];
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at) { return xBaseAsset::Fix(fixup, at) && LinkAsset::Fix(fixup, at + offsetof(zFogAsset, EventLinksNew)); }
};
static_assert(sizeof(zFogAsset) == 40 && offsetof(zFogAsset, EventLinksNew) == 32);

} // namespace Zozu
