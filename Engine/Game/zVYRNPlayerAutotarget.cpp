// The game-level player's auto-target: the registered object its thrown and rolled projectiles home
// in on, chosen again every frame, and the projectiles its running attack holds, launched at it.
#include "Engine/Core/x/xString.h"
#include "Engine/Game/AutotargetObject.h"
#include "Engine/Game/zCombat.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zProjectile.h"
#include "Engine/Game/zProjectileHavok.h"
#include "Engine/Game/zProjectileVYRNPlaygroundLaunchable.h"
#include "Engine/Game/zProjectileVYRNPlaygroundRollable.h"
#include "Engine/Game/zVYRNPlayer.h"

namespace {

// A launchable in flight and a rollable launched within the last second are not launched again.
zHitProjectileServices::Readiness PlaygroundReadiness(zProjectile* projectile) {
    // The type tag is checked before each static_cast, because the cast itself verifies nothing; a
    // new projectile type needs its own branch here and in both launch functions below.
    if (projectile->projectileType == zProjectile::VYRN_PLAYGROUND_LAUNCHABLE)
        return static_cast<zProjectileVYRNPlaygroundLaunchable*>(projectile)->recentlyLaunched ? zHitProjectileServices::NotReady
                                                                                                : zHitProjectileServices::LaunchableReady;
    if (projectile->projectileType == zProjectile::VYRN_PLAYGROUND_ROLLABLE)
        return static_cast<zProjectileVYRNPlaygroundRollable*>(projectile)->WasRecentlyLaunched() ? zHitProjectileServices::NotReady
                                                                                                   : zHitProjectileServices::RollableReady;
    // Every other projectile type reports NotReady, so LaunchHitProjectiles skips it before
    // reaching a launch function.
    return zHitProjectileServices::NotReady;
}

// The velocity carries both direction and speed. A projectile of neither playground type is left
// untouched.
void PlaygroundLaunchInDirection(zProjectile* projectile, const xVec3& velocity, zPlayer* player) {
    if (projectile->projectileType == zProjectile::VYRN_PLAYGROUND_LAUNCHABLE)
        static_cast<zProjectileVYRNPlaygroundLaunchable*>(projectile)->LaunchInDirection(velocity, player);
    else if (projectile->projectileType == zProjectile::VYRN_PLAYGROUND_ROLLABLE)
        static_cast<zProjectileVYRNPlaygroundRollable*>(projectile)->LaunchInDirection(velocity, player);
}

// Takes a point in the world instead of a velocity; the projectile's own class works out the
// launch from it.
void PlaygroundLaunchAtTarget(zProjectile* projectile, const xVec3& target, zPlayer* player) {
    if (projectile->projectileType == zProjectile::VYRN_PLAYGROUND_LAUNCHABLE)
        static_cast<zProjectileVYRNPlaygroundLaunchable*>(projectile)->LaunchAtTarget(target, player);
    else if (projectile->projectileType == zProjectile::VYRN_PLAYGROUND_ROLLABLE)
        static_cast<zProjectileVYRNPlaygroundRollable*>(projectile)->LaunchAtTarget(target, player);
}

} // namespace

// LaunchHitProjectiles reaches the playground projectiles only through this table. It gives up
// without a readiness function and checks each launcher before calling it, so an entry may be
// null.
zHitProjectileServices zVYRNPlayer::hitProjectileServices{&PlaygroundReadiness, &PlaygroundLaunchInDirection, &PlaygroundLaunchAtTarget};

namespace {

// A launchable with no target flies ahead and up, at 20 units a second over the diagonal's length.
constexpr float kLaunchSpeed = 20.0f / 1.41f;
constexpr float kRollSpeed = 10.0f;

} // namespace

// Events go out only when the chosen index changes. Going from entry 3 to -1, object 3 hears
// "TargettedOff" and nobody hears "TargettedOn".
void zVYRNPlayer::UpdateAutotarget() {
    if (!frame) return;
    const int32_t index = GetClosestAutotargetObjectIndex(frame->mat.pos, frame->mat.at, kAutotargetRange, kAutotargetMinimumDot,
                                                          kAutotargetDistanceWeight);
    if (index == currAutotargetIndex) return;
    const auto tell = [this](int32_t entry, const char* event) {
        // A negative entry means no target. The upper bound matters for the remembered index,
        // which may lie past the end if the list has shrunk since it was stored.
        if (entry >= 0 && static_cast<uint32_t>(entry) < numAutotargetObjects && autotargetObjects[entry].object)
            zEntEvent(this, 0, autotargetObjects[entry].object, xStrHash(event), nullptr, FE_NO);
    };
    tell(currAutotargetIndex, "TargettedOff");
    tell(index, "TargettedOn");
    // Stored last, since the "TargettedOff" above still needs the old index.
    currAutotargetIndex = index;
}

// One target is chosen for the whole batch, then each held projectile that is ready is launched at
// it, or straight ahead when there is none.
void zVYRNPlayer::LaunchHitProjectiles() {
    const zHitProjectileServices& services = hitProjectileServices;
    if (!combat || !frame || !services.readiness) return;
    // The count is capped at kCombatMaxHitObjects so that the loop stays within the entries of
    // hitObjects.
    const int count = combat->hitObjectCount < kCombatMaxHitObjects ? combat->hitObjectCount : kCombatMaxHitObjects;
    if (count <= 0) return;
    xBase* const* hit = combat->hitObjects;
    const int32_t index = GetClosestAutotargetObjectIndex(frame->mat.pos, frame->mat.at, kAutotargetRange, kAutotargetMinimumDot,
                                                          kAutotargetDistanceWeight);
    xVec3 target{};
    // An index alone is not enough: if its position cannot be had, the projectiles launch by
    // direction instead.
    const bool targeted = index >= 0 && GetAutotargetObjectPosition(static_cast<uint32_t>(index), &target);
    for (int i = 0; i < count; ++i) {
        zProjectile* projectile = zProjectileHavokOwnerOf(hit[i]);
        if (!projectile) continue;
        const zHitProjectileServices::Readiness readiness = services.readiness(projectile);
        if (readiness == zHitProjectileServices::NotReady) continue;
        if (targeted) {
            if (services.launchAtTarget) services.launchAtTarget(projectile, target, this);
            // With a target, the directional launch is never used, even when launchAtTarget is
            // null.
            continue;
        }
        // For perpendicular unit axes, at plus up is about 1.414 long; times 20 / 1.41 = 14.18
        // that gives about 20 units a second. A rollable gets no upward part.
        const xVec3 velocity = readiness == zHitProjectileServices::LaunchableReady
                                   ? xVec3Scaled(xVec3Sum(frame->mat.at, frame->mat.up), kLaunchSpeed)
                                   : xVec3Scaled(frame->mat.at, kRollSpeed);
        if (services.launchInDirection) services.launchInDirection(projectile, velocity, this);
    }
}
