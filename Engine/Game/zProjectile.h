#pragma once
// A projectile: a short-lived physical object made from a projectile record, launched by its maker,
// flying under physics, leaving at most one decal, optionally exploding, and dying at the end of
// its lifetime. The kinds that players launch derive from it.

#include "Engine/Core/x/xMat.h"
#include "Engine/Game/zHitParameters.h"
#include "Engine/Game/zProjectileEntity.h"
#include "Engine/Game/zProjectileHavok.h"
#include "Engine/Game/zProjectileLaunchData.h"

#include <cstdint>

class xBase;
class zDecal;
class zSoundSourcesPhysics;
struct SurfaceGamePlay;
namespace FX {
struct zFXSpawn;
}
namespace World {
class EntityHandleBase;
}
namespace Zozu {
struct ProjectileAsset;
}

/// A contact as the projectile sees it; the normal points from the hit object toward the projectile.
struct ProjectileCollisionDetails {
    xBase* hitObject = nullptr;
    xVec3 contactPosition{};
    xVec3 contactNormal{};
    xVec3 projectileVelocity{};
    const SurfaceGamePlay* hitSurface = nullptr;
};

class zProjectile {
public:
    /// The object's kind, set by its maker.
    enum ProjectileType : uint32_t {
        BASE = 0,
        VYRN_PLAYGROUND_LAUNCHABLE = 1,
        VYRN_PLAYGROUND_ROLLABLE = 2,
        VYRN_PLAYER_THROWABLE = 3,
        TK_PUCK = 4,
        TK_BOMBNPC = 5,
        KV_GRENADE = 6,
        KV_MISSILE = 7,
    };
    /// The asset's kind (the type of its parameter union).
    enum eProjectileType : uint32_t {
        Default = 0,
        TK_BombNPC = 1,
        TK_Puck = 2,
        KV_Grenade = 3,
        KV_Missile = 4,
        Vyrn_Playground_Launchable = 5,
        Vyrn_Playground_Rollable = 6,
        Vyrn_Player_Throwable = 7,
    };
    static constexpr uint32_t kNoCollisionLayer = 31;
    static constexpr float kExplosionAwayKnockback = 5.0f;
    static constexpr float kExplosionUpKnockback = 3.0f;

    zProjectile();
    /// A projectile cleaned up already (as the manager does before freeing it) has nothing left to give back.
    virtual ~zProjectile();
    zProjectile(const zProjectile&) = delete;
    zProjectile& operator=(const zProjectile&) = delete;

    /// Resolves the record's effects and decal generator; a missing or wrongly typed id stays empty.
    virtual void FindAssetFX();
    /// Prepares and launches the projectile from the record of `projectileHandle`. False (with a
    /// message) when the handle holds no projectile record or no body can be made; the projectile
    /// is then dead and ready for cleanup.
    virtual bool Initialize(World::EntityHandleBase* projectileHandle, const zProjectileLaunchData& launchData, xBase* owner);
    /// Releases the model, the body with its listener and the borrowed physics sounds.
    virtual void Cleanup();
    /// Ages, runs the timeout effect, expires, explodes on contact, and follows the body.
    virtual void Update(float dt);
    virtual bool ReadyForCleanup() { return projectileDied; }
    /// A contact from the physics step: collided, bounce effect, and the first decal.
    virtual void ProcessCollision(const ProjectileCollisionDetails& details);
    /// Sphere damage around the projectile (sparing the owner unless the record says otherwise), the
    /// explosion effect, and death.
    virtual void Explode();
    virtual void Kill() {}
    /// The launch velocity that reaches `targetPos` from `launchMat`'s position at `maxLaunchSpeed`;
    /// false when it falls back to a 45-degree launch toward the target.
    virtual bool ComputeTargetLaunchVector(const xMat4x3& launchMat, const xVec3& targetPos, const xVec3& targetVel, float maxLaunchSpeed,
                                           xVec3& launchVector);
    virtual eHitSource GetHitSource() { return eHitSourceGENERAL; }
    virtual eHitSource GetExplosionHitSource() { return eHitSourceEXPLOSION; }
    virtual void SpawnCompleteCB() {}

    const xMat4x3& GetTransform() const { return renderEntity.matrix; }
    xVec3* GetPos() { return &renderEntity.matrix.pos; }
    const xVec3* GetPos() const { return &renderEntity.matrix.pos; }

    /// Starts `fx` on a pooled spawn point oriented by `mat`, following the projectile when `follow`;
    /// null when the pool has none free.
    FX::zFXSpawn* EmitEffect(FX::zFXSpawn* fx, const xMat4x3& mat, bool follow);
    /// Whether the body still overlaps a body or phantom of the owner.
    bool IsSpawnInProgress() const;
    /// The record's gravity pull: 9.8 less its added gravity.
    float ArcGravity() const;
    PhysicsKit::PhysicsBody* Body() const { return physicsEntity.havokSimObj.pRigidBody; }
    /// The update's lifetime steps: the timeout effect, expiry (exploding when the record says so)
    /// and, when `explodeOnContact`, the contact explosion that consumes `projectileCollided`.
    void UpdateLifetime(bool explodeOnContact);
    /// Dead: hidden, colliding with nothing. Alive: follows the body, renders, and pushes the body.
    void UpdateBodyAndRender(float dt);

    zProjectile* nextProjectile = nullptr;
    bool updateEnabled = true;
    bool projectileDied = false;
    bool projectileCollided = false;
    bool decalCast = false;
    ProjectileType projectileType = BASE;
    Zozu::ProjectileAsset* projectileAsset = nullptr;
    uint32_t projectileID = 0;
    float currentAge = 0.0f;
    FX::zFXSpawn* timeoutFXAsset = nullptr;
    FX::zFXSpawn* explosionFXAsset = nullptr;
    FX::zFXSpawn* bounceFXAsset = nullptr;
    FX::zFXSpawn* muzzleFXAsset = nullptr;
    zDecal* decalGenerator = nullptr;
    FX::zFXSpawn* timeoutFXScriptSpawnPoint = nullptr;
    FX::zFXSpawn* explosionFXScriptSpawnPoint = nullptr;
    FX::zFXSpawn* bounceFXScriptSpawnPoint = nullptr;
    FX::zFXSpawn* muzzleFXScriptSpawnPoint = nullptr;
    zSoundSourcesPhysics* soundSourcesPhysics = nullptr;
    xBase* owner = nullptr;
    zProjectileEntity renderEntity;
    zProjectileHavok physicsEntity;
    bool projectileSpawnComplete = false;

};
