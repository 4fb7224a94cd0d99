#pragma once
// A playground object the player sends rolling along the ground: it waits until launched, rolls
// with a damping that stops it in its record's time, and reports one hit on a targettable entity it
// reaches fast enough for the player who rolled it.

#include "Engine/Game/zProjectile.h"

class zPlayer;

class zProjectileVYRNPlaygroundRollable : public zProjectile {
public:
    /// A speed decaying as e^(-d t) falls to about 1 % in `timeToStopMoving` when d is this over it.
    static constexpr float kStopDampingScale = 4.6f;
    static constexpr float kMinFinalSpeed = 0.03f;
    static constexpr float kRollSpeedScale = 2.7183f;
    /// Seconds after a launch during which it counts as recently launched.
    static constexpr float kRelaunchTime = 1.0f;

    zProjectileVYRNPlaygroundRollable() { projectileType = VYRN_PLAYGROUND_ROLLABLE; }

    bool Initialize(World::EntityHandleBase* projectileHandle, const zProjectileLaunchData& launchData, xBase* owner) override;
    void Update(float dt) override;
    void ProcessCollision(const ProjectileCollisionDetails& details) override;

    /// Rolls toward `target` so that it arrives at about the record's target speed. A target at the
    /// object's own position, or a record whose stop time is not positive, launches nothing.
    void LaunchAtTarget(const xVec3& target, zPlayer* player);
    /// Rolls with the horizontal part of `velocity` under `damping`; a zero velocity launches nothing.
    void LaunchInDirection(const xVec3& velocity, zPlayer* player, float damping);
    /// As above with the record's stopping damping.
    void LaunchInDirection(const xVec3& velocity, zPlayer* player);
    bool WasRecentlyLaunched() const { return timeUntilLaunchable > 0.0f; }

    bool hasCollided = false;
    zPlayer* playerOwner = nullptr;
    float currentSpeedSquared = 0.0f;
    float timeUntilLaunchable = 0.0f;

private:
    /// 4.6 / `timeToStopMoving`; false when that time is not a positive number.
    bool StopDamping(float& damping) const;
};
