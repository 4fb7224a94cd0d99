/*
 * Makes the finisher's projectile and drives it from the hand to its flight. Emit returns an id,
 * Find turns that id into the projectile's physics object, and the remaining calls take that
 * object and look up the projectile that owns it. Objects without an owning projectile are
 * ignored, so a caller may pass on a failed lookup's result. The projectile stays in the manager's
 * hands; nothing here keeps a pointer between calls.
 */
#include "Engine/Game/zJoryFinisherProjectile.h"

#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Game/zFXScriptSpawnPtMgr.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zJoryPlayerActionCombat.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zProjectile.h"
#include "Engine/Game/zProjectileHavok.h"
#include "Engine/Game/zProjectileLaunchData.h"
#include "Engine/Game/zProjectileManager.h"
#include "Engine/Game/zProjectileVYRNPlayerThrowable.h"
#include "Engine/Schema/EntityRecords.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Source/Engine/World/EntityManager.h"

uint32_t zJoryFinisherEmit(uint32_t assetName, const zJoryFinisherLaunch& launch, zPlayer* owner) {
    const World::EntityManager* manager = World::GetEntityManager();
    const uint64_t uid = xUIDMgrFindUID(assetName);
    // Two lookups can fail, name hash to uid and uid to loaded handle; both end in a null handle
    // and the id 0, which Find answers with null.
    World::EntityHandleBase* handle = manager && uid ? manager->FindHandle(uid) : nullptr;
    if (!handle) return 0;
    zProjectileLaunchData data;
    data.launchType = zProjectileLaunchData::TO_DIRECTION;
    data.launchSpeed = launch.speed;
    data.launchDirection = launch.direction;
    data.mat = launch.frame;
    data.gravityOverride = launch.gravityOverride;
    data.havokCollLayer = launch.collisionLayer;
    return zProjectileManager::sEmit(handle, data, owner);
}

xBase* zJoryFinisherFind(uint32_t id) {
    zProjectile* projectile = id ? zProjectileManager::sFindProjectileFromID(id) : nullptr;
    return projectile ? &projectile->physicsEntity : nullptr;
}

void zJoryFinisherHoldAtBone(xBase* object, int bone, const xVec3& offset) {
    zProjectile* projectile = zProjectileHavokOwnerOf(object);
    // The kind must be checked before the downcast, as only the player throwable has the bone
    // fields written below.
    if (!projectile || projectile->projectileType != zProjectile::VYRN_PLAYER_THROWABLE) return;
    auto* throwable = static_cast<zProjectileVYRNPlayerThrowable*>(projectile);
    throwable->bone = static_cast<uint32_t>(bone);
    throwable->boneOffset = offset;
}

void zJoryFinisherThrowBody(xBase* object, const xVec3& target) {
    zProjectile* projectile = zProjectileHavokOwnerOf(object);
    PhysicsKit::PhysicsBody* body = projectile ? projectile->Body() : nullptr;
    if (!body) return;
    // The order matters: layer, mode and dynamic motion are set before any velocity, so that the
    // body is free to move by the time the impulse arrives.
    xHavok_SetCollisionFilterInfo(body, static_cast<int>(zProjectileLaunchData::kProjectilesLayer));
    projectile->physicsEntity.havokMode = zProjectileHavok::NORMAL_HAVOK;
    body->setMotionType(PhysicsKit::MotionType::Dynamic);
    body->activate();
    // Clears whatever motion the body had while carried; otherwise it would add to the impulse and
    // spoil the computed path.
    body->setAngularVelocity({0.0f, 0.0f, 0.0f});
    body->setLinearVelocity({0.0f, 0.0f, 0.0f});
    xMat4x3 from;
    xVec3 linear{}, angular{};
    projectile->physicsEntity.GetTransform(&from, &linear, &angular);
    // Without an asset the speed passed on is 0.
    const float speed = projectile->projectileAsset ? projectile->projectileAsset->launchSpeed.Get() : 0.0f;
    xVec3 impulse{};
    // The launch is worked out from where the body is now, not from where it was emitted, because
    // it has travelled with the hand since.
    projectile->ComputeTargetLaunchVector(from, target, {0.0f, 0.0f, 0.0f}, speed, impulse);
    body->activate();
    body->applyLinearImpulse({impulse.x, impulse.y, impulse.z});
}

void zJoryFinisherStartFlight(xBase* object) {
    zProjectile* projectile = zProjectileHavokOwnerOf(object);
    if (!projectile) return;
    // A spawn point is borrowed only when there is an effect to play, and an empty pool just skips
    // it; the flight starts either way.
    if (projectile->muzzleFXAsset)
        if (FX::zFXSpawn* point = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint("zProjectile")) {
            const xMat4x3& m = projectile->GetTransform();
            point->Init(projectile->muzzleFXAsset, nullptr, nullptr, -1, &m.pos, nullptr, nullptr, &m, true);
        }
    // Time spent in the hand before this call does not count toward the projectile's age.
    projectile->currentAge = 0.0f;
}
