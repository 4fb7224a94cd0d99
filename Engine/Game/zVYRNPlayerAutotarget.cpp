// The game-level player's auto-target: the registered object its thrown and rolled projectiles home
// in on, chosen again every frame, and the projectiles its running attack holds, launched at it.
#include "Engine/Core/x/xString.h"
#include "Engine/Game/AutotargetObject.h"
#include "Engine/Game/zCombat.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zProjectile.h"
#include "Engine/Game/zProjectileHavok.h"
#include "Engine/Game/zVYRNPlayer.h"

zHitProjectileServices zVYRNPlayer::hitProjectileServices;

namespace {

// A launchable with no target flies ahead and up, at 20 units a second over the diagonal's length.
constexpr float kLaunchSpeed = 20.0f / 1.41f;
constexpr float kRollSpeed = 10.0f;

} // namespace

void zVYRNPlayer::UpdateAutotarget() {
    if (!frame) return;
    const int32_t index = GetClosestAutotargetObjectIndex(frame->mat.pos, frame->mat.at, kAutotargetRange, kAutotargetMinimumDot,
                                                          kAutotargetDistanceWeight);
    if (index == currAutotargetIndex) return;
    const auto tell = [this](int32_t entry, const char* event) {
        if (entry >= 0 && static_cast<uint32_t>(entry) < numAutotargetObjects && autotargetObjects[entry].object)
            zEntEvent(this, 0, autotargetObjects[entry].object, xStrHash(event), nullptr, FE_NO);
    };
    tell(currAutotargetIndex, "TargettedOff");
    tell(index, "TargettedOn");
    currAutotargetIndex = index;
}

void zVYRNPlayer::LaunchHitProjectiles() {
    const zHitProjectileServices& services = hitProjectileServices;
    if (!combat || !frame || !services.readiness) return;
    const int count = combat->hitObjectCount < kCombatMaxHitObjects ? combat->hitObjectCount : kCombatMaxHitObjects;
    if (count <= 0) return;
    xBase* const* hit = combat->hitObjects;
    const int32_t index = GetClosestAutotargetObjectIndex(frame->mat.pos, frame->mat.at, kAutotargetRange, kAutotargetMinimumDot,
                                                          kAutotargetDistanceWeight);
    xVec3 target{};
    const bool targeted = index >= 0 && GetAutotargetObjectPosition(static_cast<uint32_t>(index), &target);
    for (int i = 0; i < count; ++i) {
        if (!hit[i] || hit[i]->baseType != kProjectileHavokTypeIndex) continue;
        zProjectile* projectile = static_cast<zProjectileHavok*>(hit[i])->GetOwnerProjectile();
        if (!projectile) continue;
        const zHitProjectileServices::Readiness readiness = services.readiness(projectile);
        if (readiness == zHitProjectileServices::NotReady) continue;
        if (targeted) {
            if (services.launchAtTarget) services.launchAtTarget(projectile, target);
            continue;
        }
        const xVec3 velocity = readiness == zHitProjectileServices::LaunchableReady
                                   ? xVec3Scaled(xVec3Sum(frame->mat.at, frame->mat.up), kLaunchSpeed)
                                   : xVec3Scaled(frame->mat.at, kRollSpeed);
        if (services.launchInDirection) services.launchInDirection(projectile, velocity);
    }
}
