#pragma once
// The dynamic light with its light card, and its flicker and strobe effects.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/LinkAsset.h"
#include "Engine/Schema/RecordMembers.h"
#include "Engine/Schema/xBaseAsset.h"
#include "Source/Engine/Graphics/LightPointSpot.h"
#include "Source/Engine/World/ModelInstanceAsset.h"

namespace World {
class Entity;
class EntityHandleBase;
} // namespace World

namespace Zozu {

struct LightAsset {
    /// Makes the placed light; null when the record does not hold.
    static World::Entity* Create(World::EntityHandleBase* handle, LightAsset* asset);

    xBaseAsset base;                   ///< base flag 0x200: switching on only marks the light as on
    uid lightEffect;                   ///< the light-effect object that animates it; 0 none
    BE<float> lightEffectSpeed;        ///< the effect runs at the frame time divided by this; <= 0 means 1
    uint8_t InitiallyOn;
    uint8_t pad[3];
    uid attachTo;                      ///< the object the light follows; 0 none
    uint8_t pad1[8];
    World::ModelInstanceAsset lightCardModelInstance;
    BE<float> lightCardScale;
    BE<float> LODDistance;             ///< beyond 1.2 times this the light goes black; 0 never
    LightPointSpotAsset PointSpotAsset; ///< the render light: type, mask, colour, intensity, place, reach, cone
    LinkAsset EventLinksNew;
    uint8_t pad2[8];

    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && World::ModelInstanceAsset::Fix(fixup, at + offsetof(LightAsset, lightCardModelInstance)) &&
               LinkAsset::Fix(fixup, at + offsetof(LightAsset, EventLinksNew));
    }
};
static_assert(sizeof(LightAsset) == 192 && offsetof(LightAsset, lightEffectSpeed) == 24 && offsetof(LightAsset, InitiallyOn) == 28 &&
              offsetof(LightAsset, attachTo) == 32 && offsetof(LightAsset, lightCardModelInstance) == 48 &&
              offsetof(LightAsset, lightCardScale) == 112 && offsetof(LightAsset, LODDistance) == 116 &&
              offsetof(LightAsset, PointSpotAsset) == 120 && offsetof(LightAsset, EventLinksNew) == 176);

struct Light_Effect_Flicker {
    /// Makes the flicker object; null when the record does not hold.
    static World::Entity* Create(World::EntityHandleBase* handle, Light_Effect_Flicker* asset);

    xBaseAsset base;
    BE<float> flickerRange[4]; ///< the largest dimming fraction of r, g, b; the fourth is not read
    BE<float> flickerTime;     ///< shortest seconds between changes
    BE<float> randomFlickerTime;
    BE<float> blendTime;       ///< longest blend towards a new colour
    BE<uint32_t> flags;        ///< 0x1: one random factor for all three channels
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && LinkAsset::Fix(fixup, at + offsetof(Light_Effect_Flicker, EventLinksNew));
    }
};
static_assert(sizeof(Light_Effect_Flicker) == 56 && offsetof(Light_Effect_Flicker, flickerTime) == 32 && offsetof(Light_Effect_Flicker, flags) == 44 &&
              offsetof(Light_Effect_Flicker, EventLinksNew) == 48);

struct Light_Effect_Strobe {
    /// Makes the strobe object; null when the record does not hold.
    static World::Entity* Create(World::EntityHandleBase* handle, Light_Effect_Strobe* asset);

    xBaseAsset base;
    BE<float> minColor[4]; ///< the low colour; its alpha is taken as 1
    BE<float> fadeUpTime;
    BE<float> fadeDownTime;
    BE<float> timeAtMax;
    BE<float> timeAtMin;
    BE<float> randomTimeAtMax;
    BE<float> randomTimeAtMin;
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && LinkAsset::Fix(fixup, at + offsetof(Light_Effect_Strobe, EventLinksNew));
    }
};
static_assert(sizeof(Light_Effect_Strobe) == 64 && offsetof(Light_Effect_Strobe, fadeUpTime) == 32 &&
              offsetof(Light_Effect_Strobe, randomTimeAtMin) == 52 && offsetof(Light_Effect_Strobe, EventLinksNew) == 56);

} // namespace Zozu
