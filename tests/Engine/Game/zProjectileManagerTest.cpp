// The projectile manager: ids, lookup, the frame's updates and frees, pause, reset and a full arena.
#include "Engine/Game/zProjectileManager.h"

#include "Engine/Game/zProjectileLaunchData.h"
#include "tests/Engine/Game/ProjectileTestSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr uint64_t kPlainRecord = 0x0000000200000F10ull;
constexpr uint64_t kLaunchableRecord = 0x0000000200000F11ull;
constexpr uint64_t kRollableRecord = 0x0000000200000F12ull;
constexpr uint64_t kThrowableRecord = 0x0000000200000F13ull;

class zProjectileManagerTest : public ProjectileTest {
protected:
    // Loads one record for each kind the tests emit: 0 is the plain projectile, 5 the launchable,
    // 6 the rollable and 7 the throwable.
    bool LoadKinds() {
        return Load(ProjectileRecord(kPlainRecord, 0) + ProjectileRecord(kLaunchableRecord, 5) + ProjectileRecord(kRollableRecord, 6) +
                    ProjectileRecord(kThrowableRecord, 7));
    }
    // Returns the new projectile's id, or 0 when none could be made. The owner is the fixture's,
    // which counts the kills it is told of.
    uint32_t Emit(uint64_t record) { return zProjectileManager::sEmit(Handle(record), AlongX(), &owner_); }

    ProjectileTestOwner owner_;
};

TEST_F(zProjectileManagerTest, IdsShareOneCounterAcrossKindsAndNameTheKindInTheTopByte) {
    ASSERT_TRUE(LoadKinds());
    const uint32_t launchable = Emit(kLaunchableRecord);
    const uint32_t plain = Emit(kPlainRecord);
    // Kind 5 goes in the top byte and the counter in the lower 24 bits: (5 << 24) | 1. The plain
    // one comes next and takes 2, although it is the first of its kind.
    EXPECT_EQ(launchable, 0x05000001u);
    EXPECT_EQ(plain, 0x00000002u);
    zProjectile* first = zProjectileManager::sFindProjectileFromID(launchable);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->projectileID, launchable);
    EXPECT_EQ(first->projectileType, zProjectile::VYRN_PLAYGROUND_LAUNCHABLE);
    EXPECT_EQ(first->owner, &owner_);
    ASSERT_NE(zProjectileManager::sFindProjectileFromID(plain), nullptr);
    EXPECT_EQ(zProjectileManager::sFindProjectileFromID(plain)->projectileType, zProjectile::BASE);
    EXPECT_EQ(zProjectileManager::sFindProjectileFromID(Emit(kRollableRecord))->projectileType, zProjectile::VYRN_PLAYGROUND_ROLLABLE);
    EXPECT_EQ(zProjectileManager::sFindProjectileFromID(Emit(kThrowableRecord))->projectileType, zProjectile::VYRN_PLAYER_THROWABLE);
}

TEST_F(zProjectileManagerTest, LookupOfZeroAnUnknownIdOrATopByteAboveSevenFindsNothing) {
    ASSERT_TRUE(LoadKinds());
    const uint32_t plain = Emit(kPlainRecord);
    // `plain` is 1 here, so 2 has the right form but has not been handed out yet.
    EXPECT_EQ(zProjectileManager::sFindProjectileFromID(0), nullptr);
    EXPECT_EQ(zProjectileManager::sFindProjectileFromID(plain + 1), nullptr);
    // The kind byte of a launchable with the plain one's counter: another list, so nothing.
    EXPECT_EQ(zProjectileManager::sFindProjectileFromID(0x05000000u | plain), nullptr);
    // Above 7 the search falls back to list 0, where only exact ids match.
    EXPECT_EQ(zProjectileManager::sFindProjectileFromID(0x09000000u | plain), nullptr);
}

TEST_F(zProjectileManagerTest, TheCounterRestartsAtOneAfter0xFFFFFE) {
    ASSERT_TRUE(LoadKinds());
    // 0xFFFFFE is the last counter value used. The counter restarts at 1 and not 0, since 0 is the
    // id that stands for no projectile, and it never spills into the kind byte.
    gProjectileManager.nextProjectileID = 0xFFFFFE;
    EXPECT_EQ(Emit(kPlainRecord), 0x00FFFFFEu);
    EXPECT_EQ(Emit(kLaunchableRecord), 0x05000001u);
    EXPECT_EQ(Emit(kPlainRecord), 0x00000002u);
}

TEST_F(zProjectileManagerTest, ADeadProjectileIsFreedInTheSameStepAndItsOwnerToldOnce) {
    ASSERT_TRUE(LoadKinds());
    const uint32_t a = Emit(kPlainRecord);
    const uint32_t b = Emit(kPlainRecord);
    // An ordinary step first, to show that a living projectile neither goes nor reports to its
    // owner.
    gProjectileManager.Timestep(1.0f / 60.0f);
    EXPECT_EQ(owner_.killed, 0);
    zProjectileManager::sFindProjectileFromID(a)->projectileDied = true;
    // The flag alone is enough: the next Timestep frees the projectile, writes the trace line and
    // tells the owner. The neighbour with id 2 stays.
    EXPECT_EQ(ProjTraceOf([] { gProjectileManager.Timestep(1.0f / 60.0f); }), "proj free 0x00000001\n");
    EXPECT_EQ(owner_.killed, 1);
    EXPECT_EQ(zProjectileManager::sFindProjectileFromID(a), nullptr);
    EXPECT_NE(zProjectileManager::sFindProjectileFromID(b), nullptr);
    // One more step shows that the freed projectile is not reported a second time.
    gProjectileManager.Timestep(1.0f / 60.0f);
    EXPECT_EQ(owner_.killed, 1);
}

TEST_F(zProjectileManagerTest, TheEmitTraceNamesIdKindAndOwner) {
    ASSERT_TRUE(LoadKinds());
    EXPECT_EQ(ProjTraceOf([&] {
                  Emit(kLaunchableRecord);
                  // Calls sEmit directly because Emit always passes the fixture's owner. A null
                  // owner is allowed and is traced as id 0.
                  zProjectileManager::sEmit(Handle(kPlainRecord), AlongX(), nullptr);
              }),
              "proj emit 0x05000001 kind=5 owner=0x0000000200000F01\nproj emit 0x00000002 kind=0 owner=0x0000000000000000\n");
}

TEST_F(zProjectileManagerTest, WhilePausedNothingAgesOrIsFreedButACinematicKeepsThemGoing) {
    ASSERT_TRUE(Load(ProjectileRecord(kPlainRecord, 0, 0.5f)));
    const uint32_t id = Emit(kPlainRecord);
    gGameMode = eGameMode_Pause;
    // Ten steps make 2.5 seconds, five times the lifetime of 0.5, so any ageing during the pause
    // would have ended the projectile.
    for (int i = 0; i < 10; ++i) gProjectileManager.Timestep(0.25f);
    ASSERT_NE(zProjectileManager::sFindProjectileFromID(id), nullptr);
    EXPECT_EQ(zProjectileManager::sFindProjectileFromID(id)->currentAge, 0.0f);
    // Even one already marked dead has to wait: the paused step neither frees it nor tells the
    // owner.
    zProjectileManager::sFindProjectileFromID(id)->projectileDied = true;
    gProjectileManager.Timestep(0.25f);
    EXPECT_NE(zProjectileManager::sFindProjectileFromID(id), nullptr);
    EXPECT_EQ(owner_.killed, 0);
    // The cinematic only needs to be there.
    globals.runningCinematic = reinterpret_cast<zCinematic*>(&owner_);
    gProjectileManager.Timestep(0.25f);
    // The pointer does not lead to a real cinematic, so it is taken back right after the one step
    // that needs it.
    globals.runningCinematic = nullptr;
    EXPECT_EQ(zProjectileManager::sFindProjectileFromID(id), nullptr);
    EXPECT_EQ(owner_.killed, 1);
}

TEST_F(zProjectileManagerTest, AFiniteLifetimeRunsOutAndTheProjectileIsFreed) {
    ASSERT_TRUE(Load(ProjectileRecord(kPlainRecord, 0, 0.5f)));
    const uint32_t id = Emit(kPlainRecord);
    // Allows up to one second, twice the lifetime, and stops as soon as the projectile is gone.
    // The exact step on which it expires is left open.
    for (int i = 0; i < 4 && zProjectileManager::sFindProjectileFromID(id); ++i) gProjectileManager.Timestep(0.25f);
    EXPECT_EQ(zProjectileManager::sFindProjectileFromID(id), nullptr);
    EXPECT_EQ(owner_.killed, 1);
}

TEST_F(zProjectileManagerTest, SceneResetFreesEveryProjectileWithoutTellingOwnersAndKeepsTheCounter) {
    ASSERT_TRUE(LoadKinds());
    const uint32_t a = Emit(kPlainRecord);
    const uint32_t b = Emit(kRollableRecord);
    gProjectileManager.SceneReset();
    EXPECT_EQ(zProjectileManager::sFindProjectileFromID(a), nullptr);
    EXPECT_EQ(zProjectileManager::sFindProjectileFromID(b), nullptr);
    // Unlike a death during Timestep, a reset is silent towards the owners.
    EXPECT_EQ(owner_.killed, 0);
    // The two emits before the reset used 1 and 2, so the next id is 3 and an old id cannot come
    // to mean a new projectile.
    EXPECT_EQ(Emit(kPlainRecord), 0x00000003u);
}

TEST_F(zProjectileManagerTest, WithoutArenaRoomNothingIsMadeButTheCounterAdvances) {
    ASSERT_TRUE(LoadKinds());
    // SceneExit takes the arena away, and an emit then answers 0.
    gProjectileManager.SceneExit();
    EXPECT_EQ(Emit(kPlainRecord), 0u);
    gProjectileManager.ScenePostInit();
    // The failed emit had moved the counter on, so getting id 1 shows that ScenePostInit restarts
    // it as well as bringing the arena back.
    EXPECT_EQ(Emit(kPlainRecord), 0x00000001u);
    // Without an arena the counter still moved on.
    gProjectileManager.SceneExit();
    gProjectileManager.nextProjectileID = 7;
    EXPECT_EQ(Emit(kPlainRecord), 0u);
    // The number is used up before the lack of room stops the emit, so 7 is lost and 8 comes next.
    EXPECT_EQ(gProjectileManager.nextProjectileID, 8u);
}

TEST_F(zProjectileManagerTest, TheArenaIs128KiBAndTheModuleRunsWhilePausedButNotAsACinematicModule) {
    zProjectileManager manager;
    manager.ModulePrepUse();
    // The module has to run during a pause because Timestep itself decides whether projectiles
    // stand still, and a running cinematic can override the pause.
    EXPECT_EQ(manager.flg_updateWhenPaused, 1u);
    EXPECT_EQ(manager.flg_updateInCinematic, 0u);
    // 128 * 1024 = 131072 bytes.
    EXPECT_EQ(kProjectileArenaBytes, 131072u);
    EXPECT_EQ(kProjectileManagerTag, 0x504A544D);
}

} // namespace
