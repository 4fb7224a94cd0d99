#pragma once
// A screen fade: its colour, the seconds of its three phases and its links.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/LinkAsset.h"
#include "Engine/Schema/xBaseAsset.h"

namespace World {
class Entity;
class EntityHandleBase;
} // namespace World

namespace Zozu {

struct ScreenFade {
    xBaseAsset base;
    uint8_t color[4];         ///< red, green, blue, alpha
    BE<float> Fade_down_time; ///< seconds from transparent to the colour
    BE<float> Wait_time;      ///< seconds the colour is held
    BE<float> Fade_up_time;   ///< seconds from the colour back to transparent
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at) { return xBaseAsset::Fix(fixup, at) && LinkAsset::Fix(fixup, at + offsetof(ScreenFade, EventLinksNew)); }
    static World::Entity* Create(World::EntityHandleBase* handle, ScreenFade* asset);
};
static_assert(sizeof(ScreenFade) == 40 && offsetof(ScreenFade, color) == 16 && offsetof(ScreenFade, Fade_down_time) == 20 &&
              offsetof(ScreenFade, Wait_time) == 24 && offsetof(ScreenFade, Fade_up_time) == 28 && offsetof(ScreenFade, EventLinksNew) == 32);

} // namespace Zozu
