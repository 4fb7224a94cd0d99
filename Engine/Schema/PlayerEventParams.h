#pragma once
// Parameter records of the events players take and the HUD announcements about them.

#include "Engine/Schema/EventAny.h"
#include "Source/Shared/ByteOrder.h"
#include "Source/Shared/Pointer32.h"

#include <cstddef>
#include <cstdint>

namespace Zozu {

/// How a "Kill" event kills.
enum eKillType : int32_t { eKillType_Standing = 0, eKillType_Drowning = 1, eKillType_Falling = 2 };

/// "Kill": the kind of death.
struct EventActionKill : EventAny {
    BE<int32_t> param0;
};
static_assert(sizeof(EventActionKill) == 4);

/// "Set Player": the HUD index a player shows under and its character (-1: the AI's).
struct EventActionHudSetPlayer : EventAny {
    BE<int32_t> playerIdx;
    BE<int32_t> characterID;
};
static_assert(sizeof(EventActionHudSetPlayer) == 8);

/// "Set Context Action": the character (ePlayerName) whose prompt shows the context action (0: no
/// prompt). The word at byte 24 is always 1.
struct EventActionHudContextAction : EventAny {
    BE<int32_t> player;
    uint8_t action;
    uint8_t pad[19];
    BE<int32_t> word24;
};
static_assert(sizeof(EventActionHudContextAction) == 28 && offsetof(EventActionHudContextAction, action) == 4 &&
              offsetof(EventActionHudContextAction, word24) == 24);

/// "Set Lightkit": the light kit to light the model with.
struct EventActionLightKit : EventAny {
    BE<uint64_t> lightKitID;
};
static_assert(sizeof(EventActionLightKit) == 8);

/// "Set Texture Blend": a blend of `blendTime` seconds from `blendStart` to `blendEnd` towards the
/// diffuse texture, with its specular texture (ids; 0 for none).
struct EventActionSetTextureBlend : EventAny {
    BE<float> blendTime;
    BE<float> blendStart;
    BE<float> blendEnd;
    uint8_t pad12[4];
    BE<uint64_t> diffuseTextureID;
    BE<uint64_t> specularTextureID;
};
static_assert(sizeof(EventActionSetTextureBlend) == 32 && offsetof(EventActionSetTextureBlend, diffuseTextureID) == 16 &&
              offsetof(EventActionSetTextureBlend, specularTextureID) == 24);

} // namespace Zozu

namespace Zozu {

/// "Set Special Ability": the character (ePlayerTypeVyrn) whose ability counter shows `count`.
struct EventActionHudSpecialAbility : EventAny {
    BE<int32_t> player;
    uint8_t ability;
    uint8_t pad5[3];
    BE<int32_t> count;
};
static_assert(sizeof(EventActionHudSpecialAbility) == 12 && offsetof(EventActionHudSpecialAbility, ability) == 4 &&
              offsetof(EventActionHudSpecialAbility, count) == 8);

/// One byte of value, then padding to the word ("Show HUD Abilities").
struct EventActionOneByte : EventAny {
    uint8_t value;
    uint8_t pad[3];
};
static_assert(sizeof(EventActionOneByte) == 4);

/// "Textbox On": the text key (an empty text shows the box's own text), for how long, and whether
/// it goes before what the box shows.
struct EventActionTextboxOn : EventAny {
    Pointer32<const char> Text;
    BE<float> DisplayTime;
    uint8_t HighPriority;
    uint8_t pad[3];
};
static_assert(sizeof(EventActionTextboxOn) == 12 && offsetof(EventActionTextboxOn, DisplayTime) == 4 &&
              offsetof(EventActionTextboxOn, HighPriority) == 8);

} // namespace Zozu
