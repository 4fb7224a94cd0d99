#pragma once
// A sound played on the remote's speaker: values only.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/xBaseAsset.h"

namespace Zozu {

struct zSoundWiimoteSpeakerAsset {
    xBaseAsset base;
    uint8_t values[8];

    static bool Fix(Fixup& fixup, uint32_t at) { return xBaseAsset::Fix(fixup, at); }
};
static_assert(sizeof(zSoundWiimoteSpeakerAsset) == 24);

} // namespace Zozu
