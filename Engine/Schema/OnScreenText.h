#pragma once
// The two on-screen text records: the movie-drawn text and the hint box.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/LinkAsset.h"
#include "Engine/Schema/xBaseAsset.h"

namespace World {
class Entity;
class EntityHandleBase;
} // namespace World

namespace Zozu {

struct zUIFlashOnScreenTextAsset {
    /// Makes the on-screen text object; null when the record does not hold.
    static World::Entity* Create(World::EntityHandleBase* handle, zUIFlashOnScreenTextAsset* record);

    xBaseAsset base;
    BE<float> x;
    BE<float> y;
    BE<float> width;
    BE<float> height;
    Pointer32<char> Text;
    LinkAsset EventLinksNew;
    uint8_t pad[4];

    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && fixup.Always(at + offsetof(zUIFlashOnScreenTextAsset, Text), "Text") &&
               LinkAsset::Fix(fixup, at + offsetof(zUIFlashOnScreenTextAsset, EventLinksNew));
    }
};
static_assert(sizeof(zUIFlashOnScreenTextAsset) == 48 && offsetof(zUIFlashOnScreenTextAsset, height) == 28 &&
              offsetof(zUIFlashOnScreenTextAsset, Text) == 32 && offsetof(zUIFlashOnScreenTextAsset, EventLinksNew) == 36);

struct zUIHintBoxAsset {
    /// Makes the hint box; null when the record does not hold.
    static World::Entity* Create(World::EntityHandleBase* handle, zUIHintBoxAsset* record);

    xBaseAsset base;
    Pointer32<char> Text;
    LinkAsset EventLinksNew;
    uint8_t pad[4];

    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && fixup.Always(at + offsetof(zUIHintBoxAsset, Text), "Text") &&
               LinkAsset::Fix(fixup, at + offsetof(zUIHintBoxAsset, EventLinksNew));
    }
};
static_assert(sizeof(zUIHintBoxAsset) == 32 && offsetof(zUIHintBoxAsset, Text) == 16 && offsetof(zUIHintBoxAsset, EventLinksNew) == 20);

} // namespace Zozu
