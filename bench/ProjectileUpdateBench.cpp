// One frame of 200 live projectiles: each ages, checks its lifetime and contacts, reads its body's
// placement back and pushes its added gravity; the physics step itself is not counted. Goal: 0.5%
// of a 60 Hz frame.

#include "Engine/Core/x/xHavok.h"
#include "Engine/Game/zProjectile.h"
#include "Engine/Schema/EntityRecords.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "Source/Engine/System/Time.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {

// Builds 200 projectiles that share one asset record, gives each its own physics body, and times
// only the loop that calls Update on them. Nothing steps the physics between passes, so each pass
// measures the projectiles' own work. Startup of the physics has to come before the bodies are set
// up, and Cleanup before the shutdown.
constexpr double kProjectileFrameGoalSeconds = 0.005 * (1.0 / 60.0);
constexpr int kLiveProjectiles = 200;

void BM_TwoHundredProjectilesUpdate(benchmark::State& state) {
    Memory::CreateThreadStack(0x80000, 0);
    Physics::HavokStartup();
    System::TimeModule().Startup(0);
    auto asset = std::make_unique<Zozu::ProjectileAsset>();
    std::memset(asset.get(), 0, sizeof(Zozu::ProjectileAsset));
    asset->ProjectilePhysicsData.physicsData.mass = 1.0f;
    asset->ProjectilePhysicsData.addedGravity = 2.0f;
    asset->lifetimeType = Zozu::ProjectileAsset::e_Lifetime_Finite;
    // The finite type keeps the lifetime check in play, yet at 1/60 a step it takes about 60
    // million steps to reach 1.0e6, so none expires while timed.
    asset->lifetime.lifetime = 1.0e6f;
    asset->explosionType = Zozu::ProjectileAsset::e_Explosion_NeverExplodes;
    // Declared after the asset, so the array is destroyed first and no projectile outlives the
    // record it points to.
    auto projectiles = std::make_unique<zProjectile[]>(kLiveProjectiles);
    for (int i = 0; i < kLiveProjectiles; ++i) {
        zProjectile& p = projectiles[i];
        p.projectileAsset = asset.get();
        zProjectileHavokCreateInfo info;
        info.collisionLayer = zProjectileLaunchData::kProjectilesLayer;
        info.initialTransform.right = {1, 0, 0};
        info.initialTransform.up = {0, 1, 0};
        info.initialTransform.at = {0, 0, 1};
        // Rows of 20, two units apart: i = 45 lands at x = 10, z = 4.
        info.initialTransform.pos = {static_cast<float>(i % 20) * 2.0f, 50.0f, static_cast<float>(i / 20) * 2.0f};
        info.launchVector = {0.0f, 0.0f, 5.0f};
        p.physicsEntity.Setup(&p, 0x100u + static_cast<unsigned>(i), info);
        p.physicsEntity.permenantAcceleration.y = 2.0f;
        p.projectileSpawnComplete = true;
    }
    const float dt = 1.0f / 60.0f;
    for (auto _ : state) {
        for (int i = 0; i < kLiveProjectiles; ++i) projectiles[i].Update(dt);
        benchmark::DoNotOptimize(projectiles[0].currentAge);
    }
    // 0.005 / 60 s comes to about 83.3 microseconds.
    state.counters["goal_us"] = kProjectileFrameGoalSeconds * 1e6;
    for (int i = 0; i < kLiveProjectiles; ++i) projectiles[i].Cleanup();
    Physics::HavokShutdown();
}
BENCHMARK(BM_TwoHundredProjectilesUpdate)->Unit(benchmark::kMicrosecond);

} // namespace
