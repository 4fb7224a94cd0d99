#pragma once
// The rumble effect and its box and spherical emitters: values, ids and links.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/LinkAsset.h"
#include "Engine/Schema/xBaseAsset.h"

namespace World {
class Entity;
class EntityHandleBase;
} // namespace World

namespace xRumble {

/// Curves of an effect's strength over its time.
enum eRumbleType : uint8_t { kRumbleConstant = 0, kRumblePulse = 1, kRumbleOscillation = 2, kRumbleFadeOut = 3, kRumbleFadeIn = 4 };

/// The values of a rumble effect, as the game reads them out of its record.
struct effectAsset {
    BE<float> time;      ///< seconds; 0 rumbles until stopped
    BE<float> intensity; ///< nominal strength
    BE<uint32_t> id;     ///< effects of the same non-zero id replace each other
    uint8_t priority;    ///< 0 additive; above 0 exclusive, the highest plays alone
    uint8_t type;        ///< eRumbleType
    uint8_t rumbleInPause;
    uint8_t focusType; ///< 0 every player of the viewport; 1 to 4 the player of index 0 to 3
    BE<float> param1;
    BE<float> param2;
    BE<float> shakeMagnitude;
    BE<float> shakeCycleMax;
    BE<float> shakeRotationalMagnitude;
    uint8_t shakeY;
    uint8_t pad[3];

    /// The curve's factor `currentTime` seconds into an effect lasting `duration` seconds.
    float GetIntensity(float currentTime, float duration) const;
    bool HasShake() const { return shakeMagnitude.Get() != 0.0f || shakeRotationalMagnitude.Get() != 0.0f; }
};
static_assert(sizeof(effectAsset) == 40);

} // namespace xRumble

namespace Zozu {

struct Rumble {
    static World::Entity* Create(World::EntityHandleBase* handle, Rumble* asset);

    xBaseAsset base;
    xRumble::effectAsset effect;
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at) { return xBaseAsset::Fix(fixup, at) && LinkAsset::Fix(fixup, at + offsetof(Rumble, EventLinksNew)); }
};
static_assert(sizeof(Rumble) == 64 && offsetof(Rumble, effect) == 16 && offsetof(Rumble, EventLinksNew) == 56);
static_assert(offsetof(Rumble, effect) + offsetof(xRumble::effectAsset, priority) == 28 &&
              offsetof(Rumble, effect) + offsetof(xRumble::effectAsset, param1) == 32 &&
              offsetof(Rumble, effect) + offsetof(xRumble::effectAsset, shakeY) == 52);

struct Rumble_Box_Emitter {
    static World::Entity* Create(World::EntityHandleBase* handle, Rumble_Box_Emitter* asset);

    xBaseAsset base;
    BE<uint64_t> effect; ///< id of the Rumble record played
    BE<float> min_Corner[3];
    BE<float> max_Corner[3];
    uint8_t onlyOnFloor;
    uint8_t pad0[3];
    LinkAsset EventLinksNew;
    uint8_t pad[4];

    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && LinkAsset::Fix(fixup, at + offsetof(Rumble_Box_Emitter, EventLinksNew));
    }
};
static_assert(sizeof(Rumble_Box_Emitter) == 64 && offsetof(Rumble_Box_Emitter, min_Corner) == 24 &&
              offsetof(Rumble_Box_Emitter, max_Corner) == 36 && offsetof(Rumble_Box_Emitter, onlyOnFloor) == 48 &&
              offsetof(Rumble_Box_Emitter, EventLinksNew) == 52);

struct Rumble_Spherical_Emitter {
    static World::Entity* Create(World::EntityHandleBase* handle, Rumble_Spherical_Emitter* asset);

    xBaseAsset base;
    BE<uint64_t> effect; ///< id of the Rumble record played
    BE<float> radius;
    BE<float> position[3];
    uint8_t onlyRumbleOnY;
    uint8_t fallOff;
    uint8_t onlyOnFloor;
    uint8_t unusedFlag;
    LinkAsset EventLinksNew;
    uint8_t pad[4];

    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && LinkAsset::Fix(fixup, at + offsetof(Rumble_Spherical_Emitter, EventLinksNew));
    }
};
static_assert(sizeof(Rumble_Spherical_Emitter) == 56 && offsetof(Rumble_Spherical_Emitter, radius) == 24 &&
              offsetof(Rumble_Spherical_Emitter, position) == 28 && offsetof(Rumble_Spherical_Emitter, onlyRumbleOnY) == 40 &&
              offsetof(Rumble_Spherical_Emitter, EventLinksNew) == 44);

} // namespace Zozu
