#pragma once
// The rumble effect and its box and spherical emitters: values, ids and links.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/LinkAsset.h"
#include "Engine/Schema/xBaseAsset.h"

namespace Zozu {

struct Rumble {
    xBaseAsset base;
    uint8_t values[40];
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at) { return xBaseAsset::Fix(fixup, at) && LinkAsset::Fix(fixup, at + offsetof(Rumble, EventLinksNew)); }
};
static_assert(sizeof(Rumble) == 64 && offsetof(Rumble, EventLinksNew) == 56);

struct Rumble_Box_Emitter {
    xBaseAsset base;
    uint8_t values[36];
    LinkAsset EventLinksNew;
    uint8_t pad[4];

    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && LinkAsset::Fix(fixup, at + offsetof(Rumble_Box_Emitter, EventLinksNew));
    }
};
static_assert(sizeof(Rumble_Box_Emitter) == 64 && offsetof(Rumble_Box_Emitter, EventLinksNew) == 52);

struct Rumble_Spherical_Emitter {
    xBaseAsset base;
    uint8_t values[28];
    LinkAsset EventLinksNew;
    uint8_t pad[4];

    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && LinkAsset::Fix(fixup, at + offsetof(Rumble_Spherical_Emitter, EventLinksNew));
    }
};
static_assert(sizeof(Rumble_Spherical_Emitter) == 56 && offsetof(Rumble_Spherical_Emitter, EventLinksNew) == 44);

} // namespace Zozu
