// The projectile manager: ids, the per-scene arena, the per-kind lists and the frame's step.
#include "Engine/Game/zProjectileManager.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGameLoop.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zProjectile.h"
#include "Engine/Game/zProjectileLaunchData.h"
#include "Engine/Game/zProjectileVYRNPlaygroundLaunchable.h"
#include "Engine/Game/zProjectileVYRNPlaygroundRollable.h"
#include "Engine/Game/zProjectileVYRNPlayerThrowable.h"
#include "Engine/Schema/EntityRecords.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/AssetManager/Domains/Blobloid.h"

#include <new>

zFactory zProjectileManager::factory;
zProjectileManager gProjectileManager;

namespace {

/// The factory's memory type of projectiles.
constexpr eFactoryMemType kProjectileFactoryMemType = static_cast<eFactoryMemType>(17);
/// The counter's last value before it wraps back to 1.
constexpr uint32_t kProjectileCounterLast = 0xFFFFFE;

/// Constructs a T (which sets its own object kind) in factory memory; null when the factory is full.
template <typename T>
zProjectile* ProjectileMake() {
    // The memory belongs to the factory, so the object must go back through `Free` and not through
    // `delete`.
    void* memory = zProjectileManager::factory.AllocMem(sizeof(T), kProjectileFactoryMemType);
    return memory ? new (memory) T() : nullptr;
}

/// The object a record kind makes: the playground kinds their own, every other kind a plain one.
zProjectile* ProjectileMakeOfKind(uint32_t kind) {
    switch (kind) {
    case zProjectile::Vyrn_Playground_Launchable: return ProjectileMake<zProjectileVYRNPlaygroundLaunchable>();
    case zProjectile::Vyrn_Playground_Rollable: return ProjectileMake<zProjectileVYRNPlaygroundRollable>();
    case zProjectile::Vyrn_Player_Throwable: return ProjectileMake<zProjectileVYRNPlayerThrowable>();
    default: return ProjectileMake<zProjectile>();
    }
}

unsigned long long ProjectileOwnerId(const xBase* owner) { return owner ? static_cast<unsigned long long>(owner->id) : 0ull; }

} // namespace

void zProjectileManager::ScenePostInit() {
    void* arena = xMemAlloc(Memory::GlobalHeapMain, kProjectileArenaBytes, 0, eMemMgrTag_Projectile);
    if (arena) factory.Initialize(arena, kProjectileArenaBytes, nullptr);
    else OSReport("zProjectileManager: no memory for the projectile arena; no projectile can be made\n");
    // The heads are just reset, not freed: projectiles of an earlier scene must already have gone
    // through `SceneExit`.
    for (zProjectile*& head : projectiles) head = nullptr;
    // Starting at 1 keeps 0 free as the value `sEmit` returns on failure, even for kind 0.
    nextProjectileID = 1;
}

void zProjectileManager::SceneReset() { FreeAll(); }

void zProjectileManager::SceneExit() {
    // The projectiles live in the factory's arena, so they go before it does. The static factory
    // is then rebuilt in place, which leaves a valid object for the next `ScenePostInit` and for
    // its destructor at program exit.
    FreeAll();
    factory.~zFactory();
    new (&factory) zFactory();
}

void zProjectileManager::Timestep(float dt) {
    // Pause freezes projectiles where they are; a cinematic does not.
    if (zGameIsPaused() && !globals.runningCinematic) return;
    // Updating and freeing are separate passes, so a projectile that dies during the updates stays
    // valid memory until they have all run.
    for (zProjectile* head : projectiles)
        for (zProjectile* p = head; p; p = p->nextProjectile) p->Update(dt);
    for (zProjectile*& head : projectiles) {
        // `link` is the pointer that leads to `p`, so the head and later nodes unlink the same
        // way. With A, B, C and B dead, A's next becomes C and `link` stays put, so C is checked
        // next.
        zProjectile** link = &head;
        while (zProjectile* p = *link) {
            if (!p->ReadyForCleanup()) {
                link = &p->nextProjectile;
                continue;
            }
            *link = p->nextProjectile;
            // Sent after unlinking but before freeing: an id lookup no longer finds the
            // projectile, while its memory still exists.
            zEntEvent(p->owner, kEventProjectileKilled, nullptr);
            Free(p);
        }
    }
}

void zProjectileManager::ModulePrepUse() {
    // `Timestep` checks for pause itself, because a running cinematic lets projectiles move on.
    flg_updateWhenPaused = 1;
    flg_updateInCinematic = 0;
}

uint32_t zProjectileManager::TakeCounter() {
    const uint32_t counter = nextProjectileID;
    // After 0xFFFFFE comes 1. The counter is thus never 0 and fits in 24 bits, so it cannot spill
    // into the kind in an id's top byte.
    nextProjectileID = counter + 1 > kProjectileCounterLast ? 1 : counter + 1;
    return counter;
}

uint32_t zProjectileManager::sEmit(World::EntityHandleBase* projectileHandle, const zProjectileLaunchData& launchData, xBase* owner) {
    const Domains::BlobRecord record = projectileHandle ? projectileHandle->Record() : Domains::BlobRecord{};
    // The size is checked before the cast, so a truncated record is not read as an asset.
    if (!record.data || record.bytes < sizeof(Zozu::ProjectileAsset)) {
        OSReport("zProjectileManager: no whole projectile record to emit; nothing made\n");
        return 0;
    }
    const auto* asset = reinterpret_cast<const Zozu::ProjectileAsset*>(record.data);
    // The record's check refuses other kinds at load; one that slipped through has no list.
    const uint32_t kind = asset->projectileUnion.type.Get();
    if (kind >= kProjectileKindCount) {
        OSReport("zProjectileManager: projectile kind %u is not one of the eight; nothing made\n", kind);
        return 0;
    }
    zProjectileManager& manager = gProjectileManager;
    // Kind 6 with counter 5 gives 0x06000005. The number is used up even if the factory turns out
    // to be full.
    const uint32_t id = (kind << 24) + manager.TakeCounter();
    zProjectile* projectile = ProjectileMakeOfKind(kind);
    if (!projectile) return 0;
    projectile->projectileID = id;
    projectile->nextProjectile = manager.projectiles[kind];
    manager.projectiles[kind] = projectile;
    // The result is not needed here: a projectile that fails is marked dead, and the next unpaused
    // `Timestep` removes it and tells the owner. The caller still gets its id.
    projectile->Initialize(projectileHandle, launchData, owner);
    Host::TracePrint(Host::Trace::Proj, "proj emit 0x%08X kind=%u owner=0x%016llX", id, kind, ProjectileOwnerId(owner));
    return id;
}

zProjectile* zProjectileManager::sFindProjectileFromID(unsigned int id) {
    const unsigned int kind = id >> 24;
    // An id such as 0x09000001 names a kind without a list. It searches list 0 instead of reading
    // past the array and finds nothing, since ids there have a zero top byte.
    for (zProjectile* p = gProjectileManager.projectiles[kind < kProjectileKindCount ? kind : 0]; p; p = p->nextProjectile)
        if (p->projectileID == id) return p;
    return nullptr;
}

void zProjectileManager::FreeAll() {
    for (zProjectile*& head : projectiles) {
        while (zProjectile* p = head) {
            // The head moves on first, because `Free` destroys `p` along with its link. Unlike
            // `Timestep`, this sends no killed event to the owners.
            head = p->nextProjectile;
            Free(p);
        }
    }
}

void zProjectileManager::Free(zProjectile* projectile) {
    Host::TracePrint(Host::Trace::Proj, "proj free 0x%08X", projectile->projectileID);
    // `Cleanup` is virtual and must run while the derived object is still whole. The destructor is
    // called by hand because the object was built in factory memory, which is handed back last.
    // The caller must have unlinked the projectile already.
    projectile->Cleanup();
    projectile->~zProjectile();
    factory.DeallocMem(projectile);
}

void zProjectileManager_Startup() {
    zModuleMgr_RegisterModule(&gProjectileManager, kProjectileManagerTag, "Projectile Manager", MODULE_PRIORITY_NORMAL, MODULE_PRIORITY_NORMAL);
}
