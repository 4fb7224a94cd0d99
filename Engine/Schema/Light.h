#pragma once
// The dynamic light with its light card, and its flicker and strobe effects.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/LinkAsset.h"
#include "Engine/Schema/RecordMembers.h"
#include "Engine/Schema/xBaseAsset.h"
#include "Source/Engine/World/ModelInstanceAsset.h"

namespace Zozu {

struct LightAsset {
    xBaseAsset base;
    uid lightEffect;
    BE<float> lightEffectSpeed;
    uint8_t InitiallyOn;
    uint8_t pad[3];
    uid attachTo;
    uint8_t pad1[8];
    World::ModelInstanceAsset lightCardModelInstance;
    BE<float> lightCardScale;
    BE<float> LODDistance;
    uint8_t PointSpotAsset[56];
    LinkAsset EventLinksNew;
    uint8_t pad2[8];

    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && World::ModelInstanceAsset::Fix(fixup, at + offsetof(LightAsset, lightCardModelInstance)) &&
               LinkAsset::Fix(fixup, at + offsetof(LightAsset, EventLinksNew));
    }
};
static_assert(sizeof(LightAsset) == 192 && offsetof(LightAsset, lightEffectSpeed) == 24 && offsetof(LightAsset, InitiallyOn) == 28 &&
              offsetof(LightAsset, attachTo) == 32 && offsetof(LightAsset, lightCardModelInstance) == 48 &&
              offsetof(LightAsset, lightCardScale) == 112 && offsetof(LightAsset, PointSpotAsset) == 120 &&
              offsetof(LightAsset, EventLinksNew) == 176);

struct Light_Effect_Flicker {
    xBaseAsset base;
    uint8_t values[32];
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && LinkAsset::Fix(fixup, at + offsetof(Light_Effect_Flicker, EventLinksNew));
    }
};
static_assert(sizeof(Light_Effect_Flicker) == 56 && offsetof(Light_Effect_Flicker, EventLinksNew) == 48);

struct Light_Effect_Strobe {
    xBaseAsset base;
    uint8_t values[40];
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && LinkAsset::Fix(fixup, at + offsetof(Light_Effect_Strobe, EventLinksNew));
    }
};
static_assert(sizeof(Light_Effect_Strobe) == 64 && offsetof(Light_Effect_Strobe, EventLinksNew) == 56);

} // namespace Zozu
