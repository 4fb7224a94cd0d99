// One projectile-manager step over 200 live projectiles that all reach the end of their lifetime in
// it: every one is updated, then every one is freed (its owner told, cleaned up, its memory given
// back to the factory). Making them is not counted, nor the physics (they have no bodies). Goal:
// 0.5% of a 60 Hz frame.

#include "Engine/Game/zGame.h"
#include "Engine/Game/zProjectile.h"
#include "Engine/Game/zProjectileManager.h"
#include "Engine/Schema/EntityRecords.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "Source/Engine/System/Time.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr double kProjectileManagerGoalSeconds = 0.005 * (1.0 / 60.0);
constexpr int kManagedProjectiles = 200;

/// A live projectile in the manager's list 0, as the manager's emit leaves it, without a body: the
/// physics kit's share of making and removing bodies is not the manager's.
void BenchEmit(Zozu::ProjectileAsset* asset, uint32_t id) {
    void* memory = zProjectileManager::factory.AllocMem(sizeof(zProjectile), static_cast<eFactoryMemType>(17));
    if (!memory) return;
    auto* p = new (memory) zProjectile();
    p->projectileAsset = asset;
    p->projectileID = id;
    p->projectileSpawnComplete = true;
    p->nextProjectile = gProjectileManager.projectiles[0];
    gProjectileManager.projectiles[0] = p;
}

void BM_ProjectileManagerUpdatesAndFrees200(benchmark::State& state) {
    Memory::CreateThreadStack(0x80000, 0);
    Physics::HavokStartup();
    System::TimeModule().Startup(0);
    const eGameMode savedMode = gGameMode;
    gGameMode = eGameMode_Game;
    void* arena = Memory::AllocGlobalHeap(kProjectileArenaBytes, Memory::GlobalHeapMain, 64, eMemMgrTag_Projectile, false);
    if (!arena) {
        state.SkipWithError("no memory for the projectile arena");
        return;
    }
    zProjectileManager::factory.Initialize(arena, kProjectileArenaBytes, nullptr);
    auto asset = std::make_unique<Zozu::ProjectileAsset>();
    std::memset(asset.get(), 0, sizeof(Zozu::ProjectileAsset));
    asset->ProjectilePhysicsData.physicsData.mass = 1.0f;
    asset->lifetimeType = Zozu::ProjectileAsset::e_Lifetime_Finite;
    asset->lifetime.lifetime = 0.001f;
    asset->explosionType = Zozu::ProjectileAsset::e_Explosion_NeverExplodes;
    int freed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (uint32_t i = 1; i <= kManagedProjectiles; ++i) BenchEmit(asset.get(), i);
        state.ResumeTiming();
        gProjectileManager.Timestep(1.0f / 60.0f);
        freed += gProjectileManager.projectiles[0] == nullptr ? kManagedProjectiles : 0;
    }
    if (freed != static_cast<int>(state.iterations()) * kManagedProjectiles) state.SkipWithError("a step left projectiles alive");
    state.counters["goal_us"] = kProjectileManagerGoalSeconds * 1e6;
    gProjectileManager.SceneReset();
    zProjectileManager::factory.~zFactory();
    new (&zProjectileManager::factory) zFactory();
    Memory::FreeGlobalHeap(arena, Memory::GlobalHeapMain);
    gGameMode = savedMode;
    Physics::HavokShutdown();
}
BENCHMARK(BM_ProjectileManagerUpdatesAndFrees200)->Unit(benchmark::kMicrosecond);

} // namespace
