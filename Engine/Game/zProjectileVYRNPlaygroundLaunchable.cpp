/*
 * Throws a waiting projectile by setting its body's velocity, then settles the throw at the next
 * contact. A launch stores the player, starts the age and raises recentlyLaunched;
 * ProcessCollision uses that flag to restore the damping and report the hit, then clears it. The
 * shared update drops the player earlier if the speed falls to rest before a contact, and then no
 * hit is sent.
 */
#include "Engine/Game/zProjectileVYRNPlaygroundLaunchable.h"

#include "Engine/Core/x/xParabola.h"
#include "Engine/Game/zProjectilePlayground.h"
#include "Engine/Schema/EntityRecords.h"
#include "Platform/Physics/PhysicsBody.h"

#include <cmath>

bool zProjectileVYRNPlaygroundLaunchable::Initialize(World::EntityHandleBase* projectileHandle, const zProjectileLaunchData& launchData,
                                                     xBase* newOwner) {
    const bool made = zProjectile::Initialize(projectileHandle, launchData, newOwner);
    currentAge = -1.0f;
    return made;
}

void zProjectileVYRNPlaygroundLaunchable::Update(float dt) { zProjectilePlayground_Update(*this, dt, true, playerOwner); }

void zProjectileVYRNPlaygroundLaunchable::LaunchAtTarget(const xVec3& target, zPlayer* player) {
    playerOwner = player;
    PhysicsKit::PhysicsBody* body = Body();
    if (body && projectileAsset) {
        const xVec3 from = *GetPos();
        xParabola parabola{};
        xParabola::GenerateParabolaFromApexHeight(parabola, from, target, ArcGravity(), projectileAsset->projectileUnion.u.launchable.apexHeight.Get(),
                                                  false);
        xVec3 velocity = parabola.initVel;
        const float speedSquared = velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z;
        // Scaling keeps the direction but leaves the computed arc: (30, 40, 0) has speed 50 and
        // becomes (18, 24, 0).
        if (speedSquared > kMaxArcSpeed * kMaxArcSpeed) velocity = xVec3Scaled(velocity, kMaxArcSpeed / std::sqrt(speedSquared));
        // A NaN fails the comparison above and arrives here unscaled; the body is then left as it
        // was.
        if (std::isfinite(velocity.x) && std::isfinite(velocity.y) && std::isfinite(velocity.z)) {
            zProjectilePlayground_Unfreeze(*this);
            // The arc is worked out from gravity alone, so damping would make the throw fall
            // short.
            body->setLinearDamping(0.0f);
            body->activate();
            body->setLinearVelocity({velocity.x, velocity.y, velocity.z});
            recentlyLaunched = true;
        }
    }
    zProjectilePlayground_Muzzle(*this);
    // Starts even when no velocity was set, so the lifetime runs from here either way.
    currentAge = 0.0f;
}

void zProjectileVYRNPlaygroundLaunchable::LaunchInDirection(const xVec3& velocity, zPlayer* player) {
    playerOwner = player;
    PhysicsKit::PhysicsBody* body = Body();
    if (body && std::isfinite(velocity.x) && std::isfinite(velocity.y) && std::isfinite(velocity.z)) {
        zProjectilePlayground_Unfreeze(*this);
        body->activate();
        body->setLinearVelocity({velocity.x, velocity.y, velocity.z});
    }
    recentlyLaunched = true;
    zProjectilePlayground_Muzzle(*this);
    currentAge = 0.0f;
}

void zProjectileVYRNPlaygroundLaunchable::ProcessCollision(const ProjectileCollisionDetails& details) {
    zProjectile::ProcessCollision(details);
    if (!projectileAsset) return;
    zProjectilePlayground_Freeze(*this, projectileAsset->projectileUnion.u.launchable.freezeOnGround != 0, hasCollided);
    PhysicsKit::PhysicsBody* body = Body();
    if (body && recentlyLaunched) {
        const float damping = projectileAsset->ProjectilePhysicsData.physicsData.linearDamping.Get();
        if (body->linearDamping() != damping) body->setLinearDamping(damping);
        if (playerOwner && zProjectilePlayground_Targettable(details.hitObject))
            zProjectilePlayground_SendHit(playerOwner, details.hitObject, kPlaygroundHitEvent, eHitSourceGENERAL);
        // Dropped whatever was hit, so after a first bounce off the ground a later target is not
        // reported.
        playerOwner = nullptr;
    }
    recentlyLaunched = false;
}
