#pragma once
// The base of the interaction records that show an icon: the base record and where the icon sits.
//
// As a record of its own it takes 32 bytes, its members rounded up to 8; the records built on it may
// place their first member at +28, in those last 4 bytes, so the struct ends where its members do.

#include "Engine/Schema/xBaseAsset.h"

namespace Zozu {

struct InteractionVyrnWithIcons {
    xBaseAsset base;
    BE<float> IconOffset[3];
};
static_assert(sizeof(InteractionVyrnWithIcons) == 28 && offsetof(InteractionVyrnWithIcons, IconOffset) == 16);

} // namespace Zozu
