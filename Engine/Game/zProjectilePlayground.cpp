/*
 * Stateless helpers for the launchable and rollable projectiles, which own the collision flag and
 * player pointer passed in. A negative age means the object still waits. The update steps age,
 * lifetime, body and rendering in that order, then drops the player once the object rests. A
 * contact may fix the body in place, and a launch frees it again.
 */
#include "Engine/Game/zProjectilePlayground.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zProjectile.h"
#include "Engine/Schema/AnimEventParams.h"
#include "Engine/Schema/xEntAsset.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/Vec3.h"

namespace {

constexpr char kPlaygroundSpawnLabel[] = "zProjectile";
constexpr float kPlaygroundHitDamage = 1.0f;

} // namespace

float zProjectilePlayground_SpeedSquared(const zProjectile& projectile) {
    const PhysicsKit::PhysicsBody* body = projectile.Body();
    return body ? PhysicsKit::LengthSquared(body->linearVelocity()) : 0.0f;
}

bool zProjectilePlayground_Update(zProjectile& projectile, float dt, bool explodeOnContact, zPlayer*& playerOwner) {
    if (!projectile.projectileAsset) return false;
    if (projectile.currentAge >= 0.0f) projectile.currentAge += dt;
    projectile.UpdateLifetime(explodeOnContact);
    projectile.UpdateBodyAndRender(dt);
    if (projectile.projectileDied) return false;
    // A speed of 0.1 squares to 0.01, so anything at or below 0.1 is rest. A projectile without a
    // body reads as speed 0 and loses its player here too.
    if (zProjectilePlayground_SpeedSquared(projectile) <= kPlaygroundRestSpeedSquared) playerOwner = nullptr;
    return true;
}

void zProjectilePlayground_Freeze(zProjectile& projectile, bool freezeOnGround, bool& hasCollided) {
    PhysicsKit::PhysicsBody* body = projectile.Body();
    if (hasCollided || !freezeOnGround || !body) return;
    // Set only when the body really freezes, so a contact without a body does not use up the one
    // freeze; unfreezing leaves the flag set.
    hasCollided = true;
    body->setMotionType(PhysicsKit::MotionType::Fixed);
    body->activate();
}

void zProjectilePlayground_Unfreeze(zProjectile& projectile) {
    PhysicsKit::PhysicsBody* body = projectile.Body();
    // Only a fixed body changes, so a keyframed one keeps its motion type.
    if (!body || body->motionType() != PhysicsKit::MotionType::Fixed) return;
    body->setMotionType(PhysicsKit::MotionType::Dynamic);
    body->activate();
}

void zProjectilePlayground_Muzzle(zProjectile& projectile) {
    if (!projectile.muzzleFXAsset) return;
    FX::zFXSpawn* point = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint(kPlaygroundSpawnLabel);
    const xMat4x3& m = projectile.GetTransform();
    if (point) point->Init(projectile.muzzleFXAsset, nullptr, nullptr, -1, &m.pos, nullptr, nullptr, &m, true);
}

bool zProjectilePlayground_Targettable(const xBase* hit) {
    // The flag is tested before the cast, since only an entity may be read as xEnt.
    if (!hit || !(hit->baseFlags & kBaseIsEntity)) return false;
    const Zozu::xEntAsset* asset = static_cast<const xEnt*>(hit)->asset;
    return asset && asset->Targettable;
}

void zProjectilePlayground_SendHit(zPlayer* from, xBase* hit, unsigned int event, int hitSource) {
    Zozu::EventActionHit record{};
    record.damage = kPlaygroundHitDamage;
    record.hitSource = static_cast<uint32_t>(hitSource);
    record.knockback[0] = record.knockback[1] = record.knockback[2] = 0.0f;
    record.SentByDestructable = 0;
    zEntEvent(from, 0, hit, event, &record, FE_NO);
}
