// The projectile spawner: its record, muzzle phantom, timing and shots.
#include "Engine/Game/zProjectileSpawner.h"

#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokCollectors.h"
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xMat.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zProjectileLaunchData.h"
#include "Engine/Game/zProjectileManager.h"
#include "Engine/Schema/SoundAnimationCollectibleRecords.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Source/Engine/World/EntityManager.h"

#include <cmath>

float zProjectileSpawner::projectileSpawnRadius = 0.3f;

namespace {

/// The muzzle phantom's collision layer (the players').
constexpr int kSpawnerMuzzleLayer = 13;
// Shots one update may queue; the spawner fires one a frame, so more only wait.
constexpr uint32_t kSpawnerMaxQueuedPerUpdate = 64;
/// Below this squared length a launch vector has no direction.
constexpr float kSpawnerNoDirection2 = 1e-10f;

bool SpawnerIsMarkedPhantom(const PhysicsKit::PhysicsCollidable& c) {
    const PhysicsKit::PhysicsWorldObject* object = c.owner();
    return object && object->kind() == PhysicsKit::ObjectKind::Phantom && object->hasProperty(kBodyPropertyTrigger);
}

} // namespace

void hkSpawnerCdBodyPairCollector::addCdBodyPair(const PhysicsKit::PhysicsCollidable& a, const PhysicsKit::PhysicsCollidable& b) {
    if (SpawnerIsMarkedPhantom(a) && SpawnerIsMarkedPhantom(b)) return;
    setEarlyOut(true);
}

void zProjectileSpawnerPhantomLife::entityRemovedCallback(PhysicsKit::PhysicsWorldObject* object) {
    object->removeEntityListener(this);
    owner->spawnPhantom = nullptr;
}

World::Entity* Zozu::ProjectileSpawner::Create(World::EntityHandleBase* handle, ProjectileSpawner* asset) {
    return World::xOGEntityCreate<zProjectileSpawner>(handle, asset, World::xOGEntityRecordFits(handle, asset),
                                                      "a projectile spawner record is shorter than 80 bytes");
}

zProjectileSpawner::~zProjectileSpawner() { RemovePhantom(); }

void zProjectileSpawner::Init(const Zozu::ProjectileSpawner* asset) {
    xBaseInit(this, &asset->base);
    eventFunc = StaticHandleEvent;
    spawnerAsset = asset;
    phantomLife.owner = this;
    ReadRecord();
    Reset();
}

void zProjectileSpawner::ReadRecord() {
    const World::EntityManager* manager = World::GetEntityManager();
    const uint64_t projectileId = spawnerAsset->ProjectileAsset.Get();
    projectileAssetHandle = manager ? manager->FindHandle(projectileId) : nullptr;
    if (!projectileAssetHandle || !projectileAssetHandle->BlobData())
        OSReport("projectile spawner 0x%016llX: projectile record 0x%016llX not found; it never fires\n", static_cast<unsigned long long>(id),
                 static_cast<unsigned long long>(projectileId));
    xMat3x3 rotation;
    xMat3x3Euler(&rotation, spawnerAsset->LaunchVector.yaw.Get(), spawnerAsset->LaunchVector.pitch.Get(), spawnerAsset->LaunchVector.roll.Get());
    launchVector = xVec3Scaled(rotation.at, spawnerAsset->ProjectileVelocity.Get());
}

void zProjectileSpawner::Reset() {
    isOn = spawnerAsset->DefaultOn != 0;
    elapsedTime = 0.0f;
    numSpawnedActive = 0;
    numQueued = 0;
    if (!spawnPhantom) MakePhantom();
}

void zProjectileSpawner::MakePhantom() {
    // Without a world (the physics kit is down) nothing can block the muzzle.
    if (!xHavok_GetWorld()) return;
    PhysicsKit::PhysicsShape* sphere = PhysicsKit::PhysicsShape::createSphere(projectileSpawnRadius);
    if (!sphere) return;
    const Zozu::vec3& at = spawnerAsset->SpawnPosition;
    const PhysicsKit::Transform placement{PhysicsKit::Quat{}, PhysicsKit::Vec3{at.x.Get(), at.y.Get(), at.z.Get()}};
    spawnPhantom = PhysicsKit::PhysicsPhantom::createShape(sphere, placement, PhysicsKit::PhysicsFilter::calcFilterInfo(kSpawnerMuzzleLayer));
    // The phantom holds the shape's only reference; once added, the world holds the phantom's.
    sphere->removeReference();
    if (!spawnPhantom) return;
    spawnPhantom->setUserData(reinterpret_cast<uintptr_t>(static_cast<xBase*>(this)));
    spawnPhantom->addEntityListener(&phantomLife);
    xHavok_AddToSimWorld(spawnPhantom);
    spawnPhantom->addProperty(kBodyPropertyTrigger, 1);
}

void zProjectileSpawner::RemovePhantom() {
    if (!spawnPhantom) return;
    PhysicsKit::PhysicsPhantom* phantom = spawnPhantom;
    phantom->removeEntityListener(&phantomLife);
    spawnPhantom = nullptr;
    xHavok_RemoveFromSimWorld(phantom);
}

bool zProjectileSpawner::MuzzleBlocked() const {
    const PhysicsKit::PhysicsWorld* world = spawnPhantom ? spawnPhantom->world() : nullptr;
    if (!world) return false;
    hkSpawnerCdBodyPairCollector collector;
    world->getPenetrations(spawnPhantom->collidable(), collector);
    return collector.earlyOut();
}

void zProjectileSpawner::Update(float dt) {
    const float rate = spawnerAsset->SpawnRate.Get();
    // A rate that is not positive never fires (a negative period would queue shots for ever); a
    // spawner without its projectile record has nothing to fire.
    if (!isOn || !(rate > 0.0f) || !projectileAssetHandle || numSpawnedActive >= spawnerAsset->MaxNumActiveProjectiles.Get()) return;
    if (MuzzleBlocked()) return;
    const float period = 1.0f / rate;
    elapsedTime += dt;
    // A period too small to change the elapsed time it is taken from would never run out: one update
    // queues at most a frame's worth of shots and lets the rest of such a backlog go.
    for (uint32_t queued = 0; elapsedTime > period && queued < kSpawnerMaxQueuedPerUpdate; ++queued) {
        elapsedTime -= period;
        ++numQueued;
    }
    if (elapsedTime > period) elapsedTime = std::fmod(elapsedTime, period);
    if (numQueued == 0) return;
    Fire();
}

void zProjectileSpawner::Fire() {
    const uint64_t effectId = spawnerAsset->VFXSpawn.Get();
    if (FX::zFXSpawn* effect = effectId ? zFXScriptSpawnPtMgr::FindTemplate(effectId) : nullptr) {
        if (FX::zFXSpawn* point = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint("ProjectileSpawner")) {
            const xVec3 muzzle{spawnerAsset->SpawnPosition.x.Get(), spawnerAsset->SpawnPosition.y.Get(), spawnerAsset->SpawnPosition.z.Get()};
            point->Init(effect, nullptr, nullptr, -1, nullptr, nullptr, &muzzle, nullptr, true);
        }
    }
    zProjectileLaunchData launch;
    launch.launchType = zProjectileLaunchData::TO_DIRECTION;
    const float length2 = launchVector.length2();
    if (length2 < kSpawnerNoDirection2) {
        launch.launchSpeed = 0.0f;
        launch.launchDirection = launchVector;
    } else {
        launch.launchSpeed = launchVector.length();
        launch.launchDirection = xVec3Scaled(launchVector, 1.0f / launch.launchSpeed);
    }
    launch.mat = g_I3;
    launch.mat.pos = {spawnerAsset->SpawnPosition.x.Get(), spawnerAsset->SpawnPosition.y.Get(), spawnerAsset->SpawnPosition.z.Get()};
    launch.modelOverride = nullptr;
    launch.havokCollLayer = zProjectileLaunchData::kProjectilesLayer;
    --numQueued;
    // Level logic hears of shots that were made, not of those the arena had no room for.
    if (zProjectileManager::sEmit(projectileAssetHandle, launch, this) == 0) return;
    ++numSpawnedActive;
    zEntEvent(this, 0, this, kEventProjectileSpawned, nullptr, FE_NO);
}

void zProjectileSpawner::StaticHandleEvent(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) {
    static_cast<zProjectileSpawner*>(to)->HandleEvent(from, event, params);
}

void zProjectileSpawner::HandleEvent(xBase*, unsigned int event, Zozu::EventAny*) {
    switch (event) {
    case kEventProjectileKilled:
        // Projectiles freed by a scene reset send nothing, and the reset already set the count to 0.
        if (numSpawnedActive > 0) --numSpawnedActive;
        return;
    case kEventProjectileSpawnerEnable: isOn = true; return;
    case kEventProjectileSpawnerDisable:
        isOn = false;
        elapsedTime = 0.0f;
        return;
    case kEventReset: Reset(); return;
    case kEventDebugReset: {
        const World::EntityManager* manager = World::GetEntityManager();
        if (auto* record = manager ? static_cast<const Zozu::ProjectileSpawner*>(manager->FindAsset(id)) : nullptr) spawnerAsset = record;
        xBaseInit(this, &spawnerAsset->base);
        eventFunc = StaticHandleEvent;
        ReadRecord();
        Reset();
        return;
    }
    case kEventProjectileSpawnerSceneEnd: RemovePhantom(); return;
    default: return;
    }
}
