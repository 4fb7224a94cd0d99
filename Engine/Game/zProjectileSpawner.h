#pragma once
// A projectile spawner: a placed object that fires projectiles of one record from a fixed muzzle in
// a fixed direction at a fixed rate, keeps at most a set number alive, and holds fire while anything
// but a trigger volume sits in the small sphere at its muzzle.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Core/x/xVec3.h"
#include "Platform/Physics/PhysicsListener.h"
#include "Platform/Physics/PhysicsQuery.h"

#include <cstdint>

namespace PhysicsKit {
class PhysicsPhantom;
}
namespace Zozu {
struct ProjectileSpawner;
struct EventAny;
} // namespace Zozu

/// Type index of projectile spawners.
constexpr uint32_t kProjectileSpawnerTypeIndex = 103;
/// Events a spawner answers besides "Reset", the debug reset and the projectile-killed event.
constexpr unsigned int kEventProjectileSpawnerEnable = 0xCEB27FB4;
constexpr unsigned int kEventProjectileSpawnerDisable = 0xF0E19003;
constexpr unsigned int kEventProjectileSpawnerSceneEnd = 0x2DE3146B;
/// Sent by a spawner to itself once per projectile it makes; its links carry it on.
constexpr unsigned int kEventProjectileSpawned = 0x2D44415D;

/// Hears whether anything but a pair of trigger-marked phantoms overlaps the muzzle; the first such
/// pair ends the query.
class hkSpawnerCdBodyPairCollector : public PhysicsKit::CdBodyPairCollector {
public:
    void addCdBodyPair(const PhysicsKit::PhysicsCollidable& a, const PhysicsKit::PhysicsCollidable& b) override;
};

class zProjectileSpawner;

/// Lets the spawner forget its muzzle phantom when the phantom leaves the world by other hands.
class zProjectileSpawnerPhantomLife : public PhysicsKit::PhysicsEntityListener {
public:
    void entityRemovedCallback(PhysicsKit::PhysicsWorldObject* object) override;

    zProjectileSpawner* owner = nullptr;
};

class zProjectileSpawner : public World::xOGEntity {
public:
    /// Radius of the muzzle sphere.
    static float projectileSpawnRadius;

    ~zProjectileSpawner() override;

    void Init(const Zozu::ProjectileSpawner* asset);
    /// Accumulates time toward the next shot and fires at most one shot.
    void Update(float dt);
    /// On as the record says, nothing accumulated or counted, a muzzle phantom in the world.
    void Reset();
    void HandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params);
    static void StaticHandleEvent(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params);
    /// Whether something the muzzle must not fire into overlaps the muzzle sphere.
    bool MuzzleBlocked() const;

    bool isOn = false;
    const Zozu::ProjectileSpawner* spawnerAsset = nullptr;
    World::EntityHandleBase* projectileAssetHandle = nullptr;
    PhysicsKit::PhysicsPhantom* spawnPhantom = nullptr;
    uint32_t numSpawnedActive = 0;
    uint32_t numQueued = 0;
    float elapsedTime = 0.0f;
    xVec3 launchVector{};
    zProjectileSpawnerPhantomLife phantomLife;

private:
    /// Takes the record's fields that the spawner keeps: the projectile's handle and the launch vector.
    void ReadRecord();
    void MakePhantom();
    void RemovePhantom();
    /// The muzzle effect, the projectile and the spawned event of one shot.
    void Fire();
};
