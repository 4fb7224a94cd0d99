#pragma once
// The biplane's flight curve: its points.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/xBaseAsset.h"

namespace Zozu {

struct zBiplaneCurveAsset {
    xBaseAsset base;
    ArrayMember points;

    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && fixup.Always(at + offsetof(zBiplaneCurveAsset, points.data), "points.data");
    }
};
static_assert(sizeof(zBiplaneCurveAsset) == 24 && offsetof(zBiplaneCurveAsset, points) == 16);

} // namespace Zozu
