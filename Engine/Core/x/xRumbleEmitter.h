#pragma once
// Rumble effects as scene objects: the effect felt everywhere, and the emitters that make it felt
// only inside a sphere or a box. Level events start and stop them on the players' controllers.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Core/x/xVec3.h"
#include "Engine/Schema/Rumble.h"

namespace xRumble {

/// Event ids the rumble objects answer.
constexpr uint32_t kEventStartRumbleEffect = 0xFFE0E5B0;
constexpr uint32_t kEventStopRumbleEffect = 0xE6CC0FF0;
constexpr uint32_t kEventStartRumbleOnPlayerPad = 0xEF9C3793;

/// An object that plays a rumble effect: its strength at a place, the effect's curve on top.
class emitterBase : public World::xOGEntity {
public:
    /// The effect's nominal strength, wherever the player is; true.
    virtual bool GetIntensity(const xVec3& playerPos, float& intensity) const;
    /// Changes the effect's nominal strength.
    virtual void SetIntensity(float intensity) const;

    effectAsset* pEffectAsset = nullptr; ///< the effect played
};

/// The effect itself, made from its record.
class effect : public emitterBase {
public:
    void Init(Zozu::Rumble* record);
};

/// The effect inside a sphere, optionally weaker towards its edge, at the centre's height or on the floor.
class sphericalEmitter : public emitterBase {
public:
    void Init(Zozu::Rumble_Spherical_Emitter* record, effectAsset* played);
    bool GetIntensity(const xVec3& playerPos, float& intensity) const override;
    /// Moves the sphere's centre.
    virtual void UpdatePosition(const xVec3& centre) const;

    Zozu::Rumble_Spherical_Emitter* pAsset = nullptr;
    float radiusSqrd = 0.0f;
};

/// The effect inside an axis-aligned box, bounds included.
class boxEmitter : public emitterBase {
public:
    void Init(Zozu::Rumble_Box_Emitter* record, effectAsset* played);
    bool GetIntensity(const xVec3& playerPos, float& intensity) const override;

    Zozu::Rumble_Box_Emitter* pAsset = nullptr;
};

/// The rumble object of a scene id, or null when the id names no rumble effect or emitter.
emitterBase* FindEmitter(uint64_t id);

/// The event callback of all three kinds: start in a viewport, stop in a viewport, start on the pad
/// of a player; the parameter's first word counts the viewport or player from 1.
void EventCB(xBase* from, xBase* to, unsigned int toEvent, Zozu::EventAny* params);

} // namespace xRumble
