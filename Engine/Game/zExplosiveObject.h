#pragma once
// The explosive object: a simple level object (a barrel, a crate) that explodes when hit, when a
// neighbour's explosion reaches it, or a while after a player touches it; what set it off chooses
// the radius, damage and effect of its blast.

#include "Engine/Game/zEntSimpleObj.h"
#include "Engine/Schema/LevelObjects.h"

#include <cstdint>

namespace Zozu {
struct ExplosiveProperties;
}

struct xScene;

class zExplosiveObject : public zEntSimpleObj {
public:
    static constexpr uint32_t kTypeIndex = 104;
    /// Seconds from a neighbour's explosion to this one's.
    static constexpr float kChainExplodeDelay = 0.5f;

    /// Made as the explosive kind.
    zExplosiveObject() { typeID = kTypeIndex; }

    /// Scene set-up: the simple object's.
    void Setup();
    /// Fuse, chain countdown, touch and hit marks; explodes when one of them says so.
    void Update(xScene* scene, float dt);
    /// Alive again, the fuse out, properties found again (the "Reset" and debug reset events).
    void Reset();
    /// Whose chain radius decides which neighbours a blast sets counting: each neighbour's own (the
    /// object's own blast) or the exploding object's (a blast set off by another explosion's damage).
    enum class ChainReach { NeighbourRadius, OwnRadius };
    /// Steps of the blast itself: neighbours set counting, the bomb queued, itself dead, hidden and
    /// disabled. Nothing while a blast of it is already under way.
    void Explode(float radius, float damage, ChainReach reach = ChainReach::NeighbourRadius);

    /// An object whose properties did not resolve never explodes.
    bool Inert() const { return explosiveProperties == nullptr; }
    /// The chain pair of its properties (0 when inert); damage as a whole number.
    float ChainExplodeRadius() const;
    float ChainExplodeDamage() const;

    static void StaticUpdate(xEnt* ent, xScene* scene, float dt);
    static void StaticHandleEvent(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params);
    /// Finds the properties record named by the object's record, reporting one that does not resolve.
    void FindProperties();
    /// Its own update and event callbacks in place of the simple object's.
    void InstallCallbacks();

    Zozu::ExplosiveObject* explosiveAsset = nullptr;
    const Zozu::ExplosiveProperties* explosiveProperties = nullptr;
    bool shouldExplodeHit = false;
    bool alive = false;
    bool exploding = false;
    bool timerRunning = false;
    float explosionTimer = 0.0f;
    float chainExplodeDelayTimer = 0.0f; ///< seconds until a neighbour's explosion sets it off; -1 or 0: none due

private:
    void PlayEffect(uint64_t effect);
};
