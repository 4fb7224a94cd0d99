#pragma once
// The parameter records of the animation events, the reference-model events and the entity events
// of simple objects.

#include "Engine/Schema/EventAny.h"
#include "Source/Shared/ByteOrder.h"

#include <cstddef>
#include <cstdint>

namespace Zozu {

/// "AnimPlay", "AnimPlayLoop": the 1-based animation number, its speed (0 means 1) and blend time.
struct EventActionAnimPlay : EventAny {
    BE<uint32_t> param0;
    uint8_t pad4[4];
    BE<float> param2;
    BE<float> param3;
};
static_assert(sizeof(EventActionAnimPlay) == 16 && offsetof(EventActionAnimPlay, param3) == 12);

/// "AnimPlayRandom": the first and last 1-based numbers and the blend time.
struct EventActionAnimPlayRandom : EventAny {
    BE<uint32_t> param0;
    BE<uint32_t> param1;
    uint8_t pad8[4];
    BE<float> param3;
};
static_assert(sizeof(EventActionAnimPlayRandom) == 16);

/// "AnimPlayMaybe": the 1-based number, the chance in percent and the blend time.
struct EventActionAnimPlayMaybe : EventAny {
    BE<uint32_t> param0;
    BE<float> param1;
    uint8_t pad8[4];
    BE<float> param3;
};
static_assert(sizeof(EventActionAnimPlayMaybe) == 16);

/// Reference-model play: the animation to play on a range of a reference entry's instances
/// (a negative count runs to the entry's end), looping or once, from a random time or the start.
struct EventActionAnimRefModelPlay : EventAny {
    BE<uint64_t> refModelID;
    BE<uint64_t> animationAssetID;
    BE<uint32_t> firstInstance;
    BE<int32_t> numInstances;
    uint8_t looping;
    uint8_t randomizeStart;
    uint8_t pad26[6];
};
static_assert(sizeof(EventActionAnimRefModelPlay) == 32 && offsetof(EventActionAnimRefModelPlay, firstInstance) == 16 &&
              offsetof(EventActionAnimRefModelPlay, looping) == 24 && offsetof(EventActionAnimRefModelPlay, randomizeStart) == 25);

/// "AnimRefModelStop": the range of a reference entry's instances to stop.
struct EventActionAnimRefModelStop : EventAny {
    BE<uint64_t> refModelID;
    BE<uint32_t> firstInstance;
    BE<int32_t> numInstances;
};
static_assert(sizeof(EventActionAnimRefModelStop) == 16 && offsetof(EventActionAnimRefModelStop, numInstances) == 12);

/// "Set Skydome": the model follows the camera's height, its ground position, or both.
struct EventActionSetSkyDome : EventAny {
    uint8_t followCameraY;
    uint8_t followCameraXZ;
};
static_assert(sizeof(EventActionSetSkyDome) == 2);

/// "Hit": damage, its source, the knock-back impulse and whether a destructible sent it.
struct EventActionHit : EventAny {
    BE<float> damage;
    BE<uint32_t> hitSource;
    BE<float> knockback[3];
    uint8_t SentByDestructable;
    uint8_t pad21[3];
};
static_assert(sizeof(EventActionHit) == 24);

/// "Drivenby": the three link flags and the passenger (0: the sender).
struct EventActionDrivenBy : EventAny {
    uint8_t param0;
    uint8_t param1;
    uint8_t param2;
    uint8_t pad3[5];
    BE<uint64_t> specificPassenger;
};
static_assert(sizeof(EventActionDrivenBy) == 16 && offsetof(EventActionDrivenBy, specificPassenger) == 8);

} // namespace Zozu
