#pragma once
// Camera-parameter records: static camera parameters, flythroughs, camera tweaks and tweak curves.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/LinkAsset.h"
#include "Engine/Schema/SoundBankSource.h"
#include "Engine/Schema/xBaseAsset.h"

namespace Zozu {

struct camera_param_asset {
    xBaseAsset base;
    uint8_t values[28];
    LinkAsset EventLinksNew;
    uint8_t pad[4];

    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && LinkAsset::Fix(fixup, at + offsetof(camera_param_asset, EventLinksNew));
    }
};
static_assert(sizeof(camera_param_asset) == 56 && offsetof(camera_param_asset, EventLinksNew) == 44);

struct Flythrough {
    xBaseAsset base;
    uint8_t values[8];
    SoundBankSource source;
    LinkAsset EventLinksNew;
    uint8_t pad[4];

    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && SoundBankSource::Fix(fixup, at + offsetof(Flythrough, source)) &&
               LinkAsset::Fix(fixup, at + offsetof(Flythrough, EventLinksNew));
    }
};
static_assert(sizeof(Flythrough) == 48 && offsetof(Flythrough, source) == 24 && offsetof(Flythrough, EventLinksNew) == 36);

struct Camera_Tweak {
    xBaseAsset base;
    uint8_t values[44];
    LinkAsset EventLinksNew;
    uint8_t pad[4];

    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && LinkAsset::Fix(fixup, at + offsetof(Camera_Tweak, EventLinksNew));
    }
};
static_assert(sizeof(Camera_Tweak) == 72 && offsetof(Camera_Tweak, EventLinksNew) == 60);

/// A camera tweak curve; known only by the words its fixup touches.
struct zCamTweakCurveAsset {
    xBaseAsset base;
    uint8_t values[20];
    Pointer32<unsigned char> word36;
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && fixup.Always(at + offsetof(zCamTweakCurveAsset, word36), "word36") &&
               LinkAsset::Fix(fixup, at + offsetof(zCamTweakCurveAsset, EventLinksNew));
    }
};
static_assert(offsetof(zCamTweakCurveAsset, word36) == 36 && offsetof(zCamTweakCurveAsset, EventLinksNew) == 40);

} // namespace Zozu
