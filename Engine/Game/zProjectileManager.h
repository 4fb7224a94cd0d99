#pragma once
// The projectile manager: a game-level module that owns every live projectile of the scene. It gives
// each one an id whose top byte is its record's kind, takes its memory from a per-scene arena, keeps
// one list per kind, steps them all once a frame and frees the ones that say they are done, telling
// their owners.

#include "Engine/Game/zFactory.h"
#include "Engine/Game/zModule.h"

#include <cstdint>

class xBase;
class zProjectile;
struct zProjectileLaunchData;

namespace World {
class EntityHandleBase;
}

/// The manager's module tag, 'PJTM'.
constexpr int kProjectileManagerTag = 0x504A544D;
/// Bytes of the arena each scene's projectiles come from.
constexpr unsigned int kProjectileArenaBytes = 0x20000;
/// Record kinds, each with its own list.
constexpr int kProjectileKindCount = 8;
/// Sent, unforced and without a sender, to a projectile's owner when it is freed.
constexpr unsigned int kEventProjectileKilled = 0x00C8A50E;

class zProjectileManager : public zModule {
public:
    /// A fresh arena and factory, every list empty, the counter at 1.
    void ScenePostInit() override;
    /// Frees every projectile without telling the owners; the counter keeps its value.
    void SceneReset() override;
    /// As SceneReset, then the factory forgets the arena (it goes with the scene's memory).
    void SceneExit() override;
    /// While the game runs (or a cinematic plays): every projectile's update, then the frees.
    void Timestep(float dt) override;
    /// Runs while paused (the step itself decides), not as a cinematic module.
    void ModulePrepUse() override;

    /// Makes, numbers, lists and launches a projectile of the handle's record; its id, or 0 when
    /// nothing was made.
    static uint32_t sEmit(World::EntityHandleBase* projectileHandle, const zProjectileLaunchData& launchData, xBase* owner);
    /// The live projectile with that id, or null.
    static zProjectile* sFindProjectileFromID(unsigned int id);

    static zFactory factory;

    uint32_t nextProjectileID = 1;
    zProjectile* projectiles[kProjectileKindCount] = {};

private:
    /// Takes the next id's counter value and advances it, wrapping to 1 after 0xFFFFFE.
    uint32_t TakeCounter();
    /// Cleans up every projectile and returns its memory; no owner hears of it.
    void FreeAll();
    /// Cleanup, destruction and the memory's return of one projectile already unlinked.
    static void Free(zProjectile* projectile);
};

extern zProjectileManager gProjectileManager;

/// Starts the projectile manager (it registers its game-level module).
void zProjectileManager_Startup();
