#pragma once
// The sound mask: polygons, each with one stored pointer.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/xBaseAsset.h"

namespace Zozu {

/// One polygon of a mask; only its stored pointer is named.
struct SoundMaskPolygon {
    BE<uint32_t> word0;
    Pointer32<unsigned char> word4;
    uint8_t values[8];

    static bool Fix(Fixup& fixup, uint32_t at) { return fixup.Always(at + offsetof(SoundMaskPolygon, word4), "polygons.word4"); }
};
static_assert(sizeof(SoundMaskPolygon) == 16 && offsetof(SoundMaskPolygon, word4) == 4);

struct zSoundMaskAsset {
    xBaseAsset base;
    ArrayMember polygons; ///< SoundMaskPolygon

    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) &&
               fixup.Array(at + offsetof(zSoundMaskAsset, polygons), sizeof(SoundMaskPolygon), &SoundMaskPolygon::Fix, "polygons.data");
    }
};
static_assert(sizeof(zSoundMaskAsset) == 24 && offsetof(zSoundMaskAsset, polygons) == 16);

} // namespace Zozu
