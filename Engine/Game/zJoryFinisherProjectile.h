#pragma once
// The projectile side of the boy's finisher: the throwable made in his hand, held at a bone of his
// model, thrown at the enemy's flee point and started on its flight. The finisher's services point
// here unless a test hands it others.

#include <cstdint>

class xBase;
class zPlayer;
struct xVec3;
struct zJoryFinisherLaunch;

/// A projectile of the asset the reference name hash names, launched as given and owned by the
/// player, through the projectile manager; its id, 0 when the asset is missing or none was made.
uint32_t zJoryFinisherEmit(uint32_t assetName, const zJoryFinisherLaunch& launch, zPlayer* owner);
/// The physics part of the listed projectile of the id (the object a body names); null otherwise.
xBase* zJoryFinisherFind(uint32_t id);
/// A player throwable rides the bone of its carrier's model at the offset; other kinds do not.
void zJoryFinisherHoldAtBone(xBase* projectile, int bone, const xVec3& offset);
/// The body turned loose: the projectiles' layer, free flight, dynamic, still, then the impulse that
/// carries it to the target at the asset's launch speed.
void zJoryFinisherThrowBody(xBase* projectile, const xVec3& target);
/// The asset's muzzle effect from a borrowed spawn point, and the projectile's age from 0.
void zJoryFinisherStartFlight(xBase* projectile);
