#pragma once
// Camera-parameter records: static camera parameters, flythroughs, camera tweaks and tweak curves.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/LinkAsset.h"
#include "Engine/Schema/SoundBankSource.h"
#include "Engine/Schema/xBaseAsset.h"

namespace World {
class Entity;
class EntityHandleBase;
} // namespace World

namespace Zozu {

/// A point the shared widget camera eases to. Its links are not attached to the object.
struct camera_param_asset {
    xBaseAsset base;
    BE<float> x, y, z;
    BE<float> blend_time; ///< seconds of the eased move; 0 or less jumps
    BE<float> fovfilter_period;
    BE<float> start_fov;
    BE<float> end_fov; ///< field of view as a factor of 75 degrees
    LinkAsset EventLinksNew;
    uint8_t pad[4];

    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && LinkAsset::Fix(fixup, at + offsetof(camera_param_asset, EventLinksNew));
    }
    /// Makes the static camera object of the record.
    static World::Entity* Create(World::EntityHandleBase* handle, camera_param_asset* asset);
};
static_assert(sizeof(camera_param_asset) == 56 && offsetof(camera_param_asset, x) == 16 && offsetof(camera_param_asset, blend_time) == 28 &&
              offsetof(camera_param_asset, end_fov) == 40 && offsetof(camera_param_asset, EventLinksNew) == 44);

/// A recorded camera flight with its optional music.
struct Flythrough {
    xBaseAsset base;
    BE<uint64_t> Flythrough_asset; ///< id of the camera fly-through blob
    SoundBankSource source;         ///< the music
    LinkAsset EventLinksNew;
    uint8_t pad[4];

    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && SoundBankSource::Fix(fixup, at + offsetof(Flythrough, source)) &&
               LinkAsset::Fix(fixup, at + offsetof(Flythrough, EventLinksNew));
    }
    /// Makes the fly-through object of the record.
    static World::Entity* Create(World::EntityHandleBase* handle, Flythrough* asset);
};
static_assert(sizeof(Flythrough) == 48 && offsetof(Flythrough, Flythrough_asset) == 16 && offsetof(Flythrough, source) == 24 &&
              offsetof(Flythrough, EventLinksNew) == 36);

/// A camera tweak: what it does to the default camera while it runs. Angles in degrees.
struct Camera_Tweak {
    /// The preferred view direction; ranges of 180 (yaw) and 90 (pitch) degrees prefer none.
    struct DirAdjust {
        BE<float> yaw;
        BE<float> pitch;
        BE<float> yaw_range;
        BE<float> pitch_range;
        BE<float> rigidity;
    };

    xBaseAsset base;
    BE<int32_t> priority; ///< higher wins
    BE<float> time;       ///< seconds of the blend toward it, and back when it goes as the top
    BE<float> pitch_adjust;
    BE<float> dist_adjust;
    BE<float> pivot_height_adjust; ///< world units
    BE<float> fov_adjust;
    DirAdjust dir_adjust;
    LinkAsset EventLinksNew;
    uint8_t pad[4];

    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && LinkAsset::Fix(fixup, at + offsetof(Camera_Tweak, EventLinksNew));
    }
    static World::Entity* Create(World::EntityHandleBase* handle, Camera_Tweak* asset);
};
static_assert(sizeof(Camera_Tweak) == 72 && offsetof(Camera_Tweak, priority) == 16 && offsetof(Camera_Tweak, time) == 20 &&
              offsetof(Camera_Tweak, pitch_adjust) == 24 && offsetof(Camera_Tweak, dist_adjust) == 28 &&
              offsetof(Camera_Tweak, pivot_height_adjust) == 32 && offsetof(Camera_Tweak, fov_adjust) == 36 &&
              offsetof(Camera_Tweak, dir_adjust) == 40 && offsetof(Camera_Tweak, dir_adjust.rigidity) == 56 &&
              offsetof(Camera_Tweak, EventLinksNew) == 60);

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
