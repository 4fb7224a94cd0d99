#pragma once
// What the playground projectiles (launchable and rollable) share: waiting until launched, the rest
// check, freezing on the first contact, unfreezing at a launch, the muzzle effect and hit reports.

#include "Engine/Core/x/xVec3.h"

#include <cstdint>

class xBase;
class zPlayer;
class zProjectile;

/// Squared speed at or below which a launched object counts as at rest.
constexpr float kPlaygroundRestSpeedSquared = 0.01f;
constexpr unsigned int kPlaygroundHitEvent = 0x00130037;            ///< "Hit"
constexpr unsigned int kPlaygroundHitByProjectileEvent = 0xA88E75A7; ///< "Hit by Projectile"

/// The shared update: ages only once launched, expires and explodes as any projectile (on contact
/// only when `explodeOnContact`), follows the body, and clears `playerOwner` at rest. False once dead.
bool zProjectilePlayground_Update(zProjectile& projectile, float dt, bool explodeOnContact, zPlayer*& playerOwner);
/// At the first contact of a `freezeOnGround` object: its body becomes fixed.
void zProjectilePlayground_Freeze(zProjectile& projectile, bool freezeOnGround, bool& hasCollided);
/// A fixed body moves again.
void zProjectilePlayground_Unfreeze(zProjectile& projectile);
/// The muzzle effect at the projectile, when it has one.
void zProjectilePlayground_Muzzle(zProjectile& projectile);
/// Whether the hit object is a game entity whose record is targettable.
bool zProjectilePlayground_Targettable(const xBase* hit);
/// Sends a hit record (damage 1, no knockback) from the player to the hit object.
void zProjectilePlayground_SendHit(zPlayer* from, xBase* hit, unsigned int event, int hitSource);
/// Squared linear speed of the body (0 without one).
float zProjectilePlayground_SpeedSquared(const zProjectile& projectile);
