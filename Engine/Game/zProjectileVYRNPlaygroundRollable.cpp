/*
 * Rolls a projectile with a damping derived from the record's stop time. Both public launches get
 * it from StopDamping and end in the overload that takes a damping, which sets the body moving.
 * Update puts the record's damping back once the body rests, and saves the speed that
 * ProcessCollision compares with the hit limit. The player stays set from a launch until a
 * reported hit or rest.
 */
#include "Engine/Game/zProjectileVYRNPlaygroundRollable.h"

#include "Engine/Game/zProjectilePlayground.h"
#include "Engine/Schema/EntityRecords.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Physics/PhysicsBody.h"

#include <algorithm>
#include <cmath>

namespace {

bool RollableFinite(const xVec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace

bool zProjectileVYRNPlaygroundRollable::Initialize(World::EntityHandleBase* projectileHandle, const zProjectileLaunchData& launchData,
                                                   xBase* newOwner) {
    const bool made = zProjectile::Initialize(projectileHandle, launchData, newOwner);
    currentAge = -1.0f;
    return made;
}

void zProjectileVYRNPlaygroundRollable::Update(float dt) {
    // False also covers a missing record, so projectileAsset can be read below without a test.
    if (!zProjectilePlayground_Update(*this, dt, false, playerOwner)) return;
    PhysicsKit::PhysicsBody* body = Body();
    const float speedSquared = zProjectilePlayground_SpeedSquared(*this);
    if (body && speedSquared <= kPlaygroundRestSpeedSquared) {
        const Zozu::PhysicsDataStruct& physics = projectileAsset->ProjectilePhysicsData.physicsData;
        if (body->linearDamping() != physics.linearDamping.Get()) body->setLinearDamping(physics.linearDamping.Get());
        if (body->angularDamping() != physics.angularDamping.Get()) body->setAngularDamping(physics.angularDamping.Get());
    }
    if (timeUntilLaunchable > 0.0f) timeUntilLaunchable -= dt;
    // Saved for ProcessCollision, because the contact may already have changed the body's own
    // velocity when that runs.
    currentSpeedSquared = speedSquared;
}

bool zProjectileVYRNPlaygroundRollable::StopDamping(float& damping) const {
    const float stopTime = projectileAsset ? projectileAsset->projectileUnion.u.rollable.timeToStopMoving.Get() : 0.0f;
    // Negated so that NaN is refused along with zero and negative times. Without a record the time
    // is 0, so a true result also means projectileAsset is set.
    if (!(stopTime > 0.0f) || !std::isfinite(stopTime)) return false;
    damping = kStopDampingScale / stopTime;
    return true;
}

void zProjectileVYRNPlaygroundRollable::LaunchAtTarget(const xVec3& target, zPlayer* player) {
    float damping = 0.0f;
    const xVec3& from = *GetPos();
    const xVec3 offset{target.x - from.x, target.y - from.y, target.z - from.z};
    const float distance = std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z);
    // Refused before anything changes; a zero distance would make the division below infinite.
    if (!StopDamping(damping) || !(distance > 0.0f) || !std::isfinite(distance)) {
        OSReport("zProjectileVYRNPlaygroundRollable: projectile 0x%08X has no roll toward its target (no distance or stop time)\n", projectileID);
        return;
    }
    const Zozu::ProjectileUnion::Rollable& params = projectileAsset->projectileUnion.u.rollable;
    const xVec3 direction = xVec3Scaled(offset, 1.0f / distance);
    const float finalSpeed = std::max(params.targetSpeed.Get(), kMinFinalSpeed);
    // Under linear damping, speed drops by damping times the distance covered, so that product is
    // added to the speed wanted on arrival: damping 0.5 over 10 units adds 5. When maxRollSpeed
    // cuts the sum, the object arrives slower or stops short.
    const float rollSpeed = std::min(params.maxRollSpeed.Get(), kRollSpeedScale * finalSpeed + damping * distance);
    LaunchInDirection(xVec3Scaled(direction, rollSpeed), player, damping);
}

void zProjectileVYRNPlaygroundRollable::LaunchInDirection(const xVec3& velocity, zPlayer* player) {
    float damping = 0.0f;
    if (!StopDamping(damping)) {
        OSReport("zProjectileVYRNPlaygroundRollable: projectile 0x%08X has no stop time; it does not roll\n", projectileID);
        return;
    }
    LaunchInDirection(velocity, player, damping);
}

void zProjectileVYRNPlaygroundRollable::LaunchInDirection(const xVec3& velocity, zPlayer* player, float damping) {
    const float speed = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z);
    if (!(speed > 0.0f) || !std::isfinite(speed) || !std::isfinite(damping)) {
        OSReport("zProjectileVYRNPlaygroundRollable: projectile 0x%08X was given no roll speed\n", projectileID);
        return;
    }
    playerOwner = player;
    const xVec3 n = xVec3Scaled(velocity, 1.0f / speed);
    // Keeps only the horizontal part and does not make up the lost speed: (3, 4, 0) has speed 5
    // but rolls at (3, 0, 0).
    const xVec3 roll{n.x * speed, 0.0f, n.z * speed};
    if (PhysicsKit::PhysicsBody* body = Body(); body && RollableFinite(roll)) {
        zProjectilePlayground_Unfreeze(*this);
        body->setLinearDamping(damping);
        body->setAngularDamping(0.0f);
        body->activate();
        body->setLinearVelocity({roll.x, roll.y, roll.z});
    }
    // The timer holds back only the restart of the age; a launch before it runs out still changes
    // the velocity but does not prolong the lifetime.
    if (timeUntilLaunchable <= 0.0f) {
        currentAge = 0.0f;
        timeUntilLaunchable = kRelaunchTime;
    }
    zProjectilePlayground_Muzzle(*this);
}

void zProjectileVYRNPlaygroundRollable::ProcessCollision(const ProjectileCollisionDetails& details) {
    zProjectile::ProcessCollision(details);
    if (!projectileAsset) return;
    const Zozu::ProjectileUnion::Rollable& params = projectileAsset->projectileUnion.u.rollable;
    zProjectilePlayground_Freeze(*this, params.freezeOnGround != 0, hasCollided);
    const float minHitSpeed = params.minHitSpeed.Get();
    // Both sides are squares: a limit of 2 needs a saved value of 4. A contact that is too slow or
    // not targettable keeps the player, so a later one can still count.
    if (playerOwner && currentSpeedSquared >= minHitSpeed * minHitSpeed && zProjectilePlayground_Targettable(details.hitObject)) {
        zProjectilePlayground_SendHit(playerOwner, details.hitObject, kPlaygroundHitByProjectileEvent, eHitSourcePROJECTILE);
        playerOwner = nullptr;
    }
}
