/*
 * Checks the lists in which a player's combat registry and the whole party keep track of enemies.
 * The engaged and targeting lists belong to one player's registry, while the live, live non-dog
 * and stunned lists and the current boss are static and shared by all. The tests add placed NPCs
 * and then query the closest one, run the owner's update, destroy an NPC or exit the player to see
 * what stays listed. Because the shared lists outlive a test, the fixture clears them before and
 * after each one.
 */
#include "Engine/Game/zVyrnCombat.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "TestSupport.h"

#include <memory>

namespace {

class RegistryPlayer : public zVYRNPlayer {
public:
    float GetCapsuleHeight() override { return 1.8f; }
};

/// An NPC standing at a place through its entity's frame, alive and taking part.
struct PlacedNPC {
    explicit PlacedNPC(xVec3 at = {}) {
        // The NPC, its entity and its frame are linked by pointers into this same object, so a
        // PlacedNPC must stay where it was built; a copy would still point into the original.
        npc.npcEntity = &entity;
        // Both flags are needed for the NPC to stay listed: the owner's update drops one that
        // lacks either.
        npc.alive = npc.activated = true;
        entity.frame = &frame;
        frame.mat.pos = at;
    }
    zNPCBase npc;
    zNPCEntity entity;
    xEntFrame frame{};
};

class zVyrnCombatTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The registry is linked to its player by hand, as these tests do not run the player's own
        // reset.
        player.vyrnCombat.ownerPlayer = &player;
        player.vyrnCombat.Reset();
        zVyrnCombat::ClearShared();
    }
    void TearDown() override {
        player.vyrnCombat.Reset();
        zVyrnCombat::ClearShared();
        // The boss callbacks are static too, and a test may have pointed them at its arena.
        zVyrnCombat::bossServices = {};
        globals.players = zPlayerContainer{};
        EngineTest::TearDown();
    }
    zVyrnCombat& Registry() { return player.vyrnCombat; }

    RegistryPlayer player;
};

TEST_F(zVyrnCombatTest, ADuplicateOrASixtyFifthEntryChangesNothingAndAFreedSlotIsTakenFirst) {
    // One row per list, so that the same steps run on all five. The lambdas capture nothing and
    // therefore convert to plain function pointers, which gives the member and the static
    // functions one signature.
    struct List {
        const char* name;
        void (*add)(zVyrnCombat&, xBase*);
        void (*remove)(zVyrnCombat&, xBase*);
        xBase* const* slots;
        const uint32_t* count; ///< null for the stunned list, which keeps none
    };
    RegistryPlayer& p = player;
    const List lists[] = {
        {"engaged", [](zVyrnCombat& r, xBase* o) { r.EnemyAdd(o); }, [](zVyrnCombat& r, xBase* o) { r.EnemyRemove(o); },
         p.vyrnCombat.enemyList, &p.vyrnCombat.numEnemies},
        {"targeting", [](zVyrnCombat& r, xBase* o) { r.TargetingEnemyAdd(o); }, [](zVyrnCombat& r, xBase* o) { r.TargetingEnemyRemove(o); },
         p.vyrnCombat.targetingEnemyList, &p.vyrnCombat.numTargetingEnemies},
        {"live", [](zVyrnCombat&, xBase* o) { zVyrnCombat::LiveEnemyAdd(o); }, [](zVyrnCombat&, xBase* o) { zVyrnCombat::LiveEnemyRemove(o); },
         zVyrnCombat::liveEnemyList, &zVyrnCombat::numLiveEnemies},
        {"live non-dog", [](zVyrnCombat&, xBase* o) { zVyrnCombat::LiveNonDogEnemyAdd(o); },
         [](zVyrnCombat&, xBase* o) { zVyrnCombat::LiveNonDogEnemyRemove(o); }, zVyrnCombat::liveNonDogEnemyList,
         &zVyrnCombat::numLiveNonDogEnemies},
        {"stunned", [](zVyrnCombat&, xBase* o) { zVyrnCombat::StunnedEnemyAdd(o); },
         [](zVyrnCombat&, xBase* o) { zVyrnCombat::StunnedEnemyRemove(o); }, zVyrnCombat::stunnedEnemyList, nullptr},
    };
    // The stunned list counts as full when its slots are.
    const auto Count = [](const uint32_t* count) { return count ? *count : 64u; };
    // Enemies 0 to 63 fill a list, 64 is the one too many, and 65 is never added, so removing it
    // must change nothing.
    auto enemies = std::make_unique<xBase[]>(66);
    for (const List& l : lists) {
        SCOPED_TRACE(l.name);
        for (int i = 0; i < 64; ++i) l.add(Registry(), &enemies[i]);
        l.add(Registry(), &enemies[3]);
        l.add(Registry(), &enemies[64]);
        EXPECT_EQ(Count(l.count), 64u);
        // Checks the slots as well as the count: neither the duplicate nor the extra enemy may
        // have replaced or moved an entry.
        for (int i = 0; i < 64; ++i) EXPECT_EQ(l.slots[i], &enemies[i]);
        l.remove(Registry(), &enemies[65]);
        EXPECT_EQ(Count(l.count), 64u) << "removing an enemy that is not listed";
        l.remove(Registry(), &enemies[3]);
        // Enemy 64, refused while the list was full, now fits into the slot that enemy 3 left.
        l.add(Registry(), &enemies[64]);
        EXPECT_EQ(l.slots[3], &enemies[64]) << "the freed slot, not the end";
        EXPECT_EQ(Count(l.count), 64u);
    }
}

TEST_F(zVyrnCombatTest, AnEnemyExactlyAtTheRangeIsNotTheClosestAndTheFirstSlotWinsATie) {
    player.position[0] = 10.0f;
    // With the player at x = 10 the distances are 3, 2.9 and 2.9. The comparison with the range is
    // strict, and of the two equal ones the earlier slot wins.
    PlacedNPC atThree({13.0f, 0.0f, 0.0f}), justInside({10.0f, 0.0f, 2.9f}), tie({10.0f, 0.0f, -2.9f});
    zVyrnCombat::StunnedEnemyAdd(&atThree.npc);
    EXPECT_EQ(zVyrnCombat::GetClosestStunnedEnemy(&player), nullptr) << "3 units is not within 3";
    zVyrnCombat::StunnedEnemyAdd(&justInside.npc);
    zVyrnCombat::StunnedEnemyAdd(&tie.npc);
    EXPECT_EQ(zVyrnCombat::GetClosestStunnedEnemy(&player), &justInside.npc);

    zVyrnCombat::LiveEnemyAdd(&atThree.npc);
    zVyrnCombat::LiveNonDogEnemyAdd(&atThree.npc);
    EXPECT_EQ(zVyrnCombat::GetClosestLiveEnemy(&player, 3.0f), nullptr);
    // Here the caller gives the range: at 3.01 the enemy 3 units away counts, at 3 it does not.
    EXPECT_EQ(zVyrnCombat::GetClosestLiveEnemy(&player, 3.01f), &atThree.npc);
    EXPECT_EQ(zVyrnCombat::GetClosestLiveNonDogEnemy(&player, 3.0f), nullptr);

    EXPECT_EQ(Registry().GetClosestEnemy(), nullptr);
    PlacedNPC far({10.0f, 0.0f, 1000.0f});
    Registry().EnemyAdd(&far.npc);
    EXPECT_EQ(Registry().GetClosestEnemy(), &far.npc) << "an engaged enemy is found at any distance";
}

TEST_F(zVyrnCombatTest, ADeadOrInactiveNPCStaysListedUntilTheOwnersNextUpdate) {
    PlacedNPC dead, inactive, fighting;
    Registry().EnemyAdd(&dead.npc);
    Registry().TargetingEnemyAdd(&inactive.npc);
    Registry().EnemyAdd(&fighting.npc);
    dead.npc.alive = false;
    inactive.npc.activated = false;
    // Changing the NPC's flags does not touch the lists, so a caller can still find a dead or
    // inactive NPC there until the update has run.
    EXPECT_TRUE(Registry().IsAttackingMe(&dead.npc));
    EXPECT_TRUE(Registry().IsTargetingMe(&inactive.npc));
    Registry().Update(1.0f / 60.0f);
    EXPECT_FALSE(Registry().IsAttackingMe(&dead.npc));
    EXPECT_FALSE(Registry().IsTargetingMe(&inactive.npc));
    EXPECT_TRUE(Registry().IsAttackingMe(&fighting.npc));
    EXPECT_EQ(Registry().numEnemies, 1u);
    EXPECT_EQ(Registry().numTargetingEnemies, 0u);
}

TEST_F(zVyrnCombatTest, OnlyAnEngagedAlphaBetaOrGammaBlocksInteractions) {
    struct Case {
        const char* kind;
        bool blocks;
    };
    for (const Case& c : {Case{"Alpha", true}, Case{"Beta", true}, Case{"Gamma", true}, Case{"Delta", false}}) {
        SCOPED_TRACE(c.kind);
        const zNPCTemplateAsset asset{xStrHash(c.kind)};
        zNPCTemplate kind;
        kind.templateAsset = &asset;
        // At 500 units from the player, so the answer depends on being engaged and on the kind,
        // not on distance.
        PlacedNPC enemy({500.0f, 0.0f, 0.0f});
        enemy.npc.npcTemplate = &kind;
        Registry().EnemyAdd(&enemy.npc);
        EXPECT_EQ(player.IsNearInteractionBlockingEnemy(), c.blocks);
        // Taken out before the next kind, so that each answer comes from one enemy alone.
        Registry().EnemyRemove(&enemy.npc);
    }
    EXPECT_FALSE(player.IsNearInteractionBlockingEnemy());
}

// A boss arena of two bounds: bound 0 is x < 10, bound 1 (a pit inside it) is x < 2.
struct Arena {
    // Stands in for the boss's arena through the three callbacks. The tail test depends only on z:
    // with a radius of 2 it holds beyond z = 98.
    static int Bounds(const zNPCBase*) { return 2; }
    static bool Inside(const zNPCBase*, int bound, const xVec3& p) { return p.x < (bound == 0 ? 10.0f : 2.0f); }
    static bool NearTail(const xVec3& p, float radius) { return p.z > 100.0f - radius; }
};

TEST_F(zVyrnCombatTest, ThePlayerIsNearTheBossOnlyInsideTheArenaAndOutsideItsInnerBounds) {
    PlacedNPC boss({5.0f, 0.0f, 0.0f});
    boss.frame.vel = {0.0f, 0.0f, 2.0f};
    xVec3 bossPoint{};
    EXPECT_FALSE(zVyrnCombat::IsNearEnemyBoss(&player, 5.0f, 2.0f, &bossPoint)) << "no boss";
    zVyrnCombat::EnemyBossAdd(&boss.npc);
    player.position[0] = 4.0f;
    EXPECT_FALSE(zVyrnCombat::IsNearEnemyBoss(&player, 5.0f, 2.0f, &bossPoint)) << "a boss without a wall net";
    zVyrnCombat::bossServices = {Arena::Bounds, Arena::Inside, Arena::NearTail};
    // At x = 4 the player is inside bound 0 and outside bound 1. The boss point is the position
    // plus half a second of velocity, z = 0 + 2 * 0.5 = 1, about 1.4 units away and well within 5.
    EXPECT_TRUE(zVyrnCombat::IsNearEnemyBoss(&player, 5.0f, 2.0f, &bossPoint));
    EXPECT_FLOAT_EQ(bossPoint.x, 5.0f);
    EXPECT_FLOAT_EQ(bossPoint.z, 1.0f) << "where the boss will be in half a second";
    player.position[0] = 1.0f;
    // At x = 1 the boss point is only about 4.1 units away, within the range of 5, so it is the
    // inner bound that refuses the player.
    EXPECT_FALSE(zVyrnCombat::IsNearEnemyBoss(&player, 5.0f, 2.0f, &bossPoint)) << "inside bound 0 and bound 1";
    player.position[0] = 4.0f;
    player.position[2] = 99.0f;
    EXPECT_TRUE(zVyrnCombat::IsNearEnemyBoss(&player, 5.0f, 2.0f, &bossPoint)) << "far from the boss, near its tail";
    // With a tail radius of 0.5 the limit moves to z = 99.5, which the player at 99 does not
    // reach.
    EXPECT_FALSE(zVyrnCombat::IsNearEnemyBoss(&player, 5.0f, 0.5f, &bossPoint));
    PlacedNPC other;
    zVyrnCombat::EnemyBossRemove(&other.npc);
    EXPECT_EQ(zVyrnCombat::curBossEnemy, &boss.npc) << "only the current boss is removed";
}

TEST_F(zVyrnCombatTest, APlayerHeldByAPlantOrNotTargetableCannotBeTargetedUntilItsReset) {
    EXPECT_TRUE(Registry().IsTargetable());
    int plant = 0;
    // No plant is built; the address of a local int serves as a pointer that is not null.
    player.holdingPlant = reinterpret_cast<zManEatingPlant*>(&plant);
    EXPECT_FALSE(Registry().IsTargetable());
    player.holdingPlant = nullptr;
    Registry().targetable = false;
    EXPECT_FALSE(Registry().IsTargetable());
    Registry().Reset();
    EXPECT_TRUE(Registry().IsTargetable());
}

TEST_F(zVyrnCombatTest, AnNPCThatGoesAwayLeavesEveryRegistryAndAtSceneExitTheyAllEmpty) {
    globals.players.playerArray[0] = &player;
    globals.players.numPlayers = 1;
    PlacedNPC staying;
    {
        // Lives only in this block. No remove function is called, so its destruction at the
        // closing brace has to take it out of the lists and clear the boss.
        PlacedNPC leaving;
        Registry().EnemyAdd(&leaving.npc);
        Registry().TargetingEnemyAdd(&leaving.npc);
        zVyrnCombat::LiveEnemyAdd(&leaving.npc);
        zVyrnCombat::LiveNonDogEnemyAdd(&leaving.npc);
        zVyrnCombat::StunnedEnemyAdd(&leaving.npc);
        zVyrnCombat::EnemyBossAdd(&leaving.npc);
        // A second enemy in the same list shows that only the one that goes away is removed.
        zVyrnCombat::LiveEnemyAdd(&staying.npc);
    }
    EXPECT_EQ(Registry().numEnemies + Registry().numTargetingEnemies + zVyrnCombat::numLiveNonDogEnemies, 0u);
    EXPECT_EQ(zVyrnCombat::numLiveEnemies, 1u);
    EXPECT_EQ(zVyrnCombat::stunnedEnemyList[0], nullptr);
    EXPECT_EQ(zVyrnCombat::curBossEnemy, nullptr);

    Registry().EnemyAdd(&staying.npc);
    zVyrnCombat::EnemyBossAdd(&staying.npc);
    // Leaving the scene empties the player's own list and the shared ones, although the NPC still
    // exists.
    player.Exit();
    EXPECT_EQ(Registry().numEnemies, 0u);
    EXPECT_EQ(zVyrnCombat::numLiveEnemies, 0u);
    EXPECT_EQ(zVyrnCombat::liveEnemyList[0], nullptr);
    EXPECT_EQ(zVyrnCombat::curBossEnemy, nullptr);
}

} // namespace
