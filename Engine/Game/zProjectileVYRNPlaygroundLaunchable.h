#pragma once
// A playground object the player throws on an arc: it waits where it was made until launched, may
// freeze where it first lands, and reports a hit on a targettable entity for the player who threw it.

#include "Engine/Game/zProjectile.h"

class zPlayer;

class zProjectileVYRNPlaygroundLaunchable : public zProjectile {
public:
    /// Speed limit of an arc launch.
    static constexpr float kMaxArcSpeed = 30.0f;

    zProjectileVYRNPlaygroundLaunchable() { projectileType = VYRN_PLAYGROUND_LAUNCHABLE; }

    /// The base initialisation; then it waits (not ageing) until launched.
    bool Initialize(World::EntityHandleBase* projectileHandle, const zProjectileLaunchData& launchData, xBase* owner) override;
    void Update(float dt) override;
    void ProcessCollision(const ProjectileCollisionDetails& details) override;

    /// On the record's apex-height arc to `target` (at most speed 30), undamped until the next contact.
    void LaunchAtTarget(const xVec3& target, zPlayer* player);
    /// With `velocity` as it is; the body's damping stays.
    void LaunchInDirection(const xVec3& velocity, zPlayer* player);

    bool hasCollided = false;
    bool recentlyLaunched = false;
    zPlayer* playerOwner = nullptr;
};
