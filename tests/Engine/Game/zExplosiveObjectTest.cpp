// Explosive objects loaded from their records: set off by a hit, a neighbour's blast or a touch.
#include "Engine/Game/zExplosiveObject.h"

#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zBombManager.h"
#include "Engine/Game/zCombatSystem.h"
#include "Engine/Game/zHitParameters.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Schema/WmlTypeID.h"
#include "Platform/Host/Harness.h"
#include "Platform/Physics/PhysicsBody.h"
#include "SceneObjectTestSupport.h"
#include "tests/Engine/Core/x/KitBodyTestSupport.h"

#include <sstream>
#include <string>

namespace {

constexpr uint64_t kFirstBarrel = 0xE1, kSecondBarrel = 0xE2, kBadBarrelProps = 0xE3;
constexpr uint64_t kFirstProps = 0xF1, kSecondProps = 0xF2;

struct Props {
    float hitRadius = 2.0f, hitDamage = 2.9f;
    float chainRadius = 3.0f, chainDamage = 4.5f;
    float touchRadius = 1.5f, touchDamage = 1.2f, touchDelay = 1.0f;
};

// A properties record: no header, three (effect, radius, damage) triples, the fuse, a mass, no links.
std::string PropsBlob(uint64_t id, const Props& p) {
    std::ostringstream d;
    d << "blob " << id << " ExplosiveProperties\n"
      << "  u64 0\n  f32 " << p.hitRadius << " " << p.hitDamage << "\n"
      << "  u64 0\n  f32 " << p.chainRadius << " " << p.chainDamage << "\n"
      << "  u64 0\n  f32 " << p.touchRadius << " " << p.touchDamage << " " << p.touchDelay << " 0\n"
      << "  u32 0 0\n";
    return d.str();
}

// An explosive object without a model at x along the X axis, visible, naming its properties.
TestRecord Explosive(uint64_t id, float x, uint64_t props) {
    // The barrel names its properties by id in the record's second part. An id that no record
    // carries still loads, but leaves the object inert, as the last test shows.
    return {id, "ExplosiveObject", 1,
            "u8 1 0 0 0 0 0\n  pad 2\n  u64 0\n  f32 0 0 0\n  f32 " + std::to_string(x) +
                " 0 0\n  f32 1 1 1\n  pad 12\n  pad 64\n  u64 0\n  pad 84\n  pad 12\n  u64 0\n  f32 1.0\n  u32 0\n  u8 0 0 0 0",
            "pad 4\n  u64 " + std::to_string(props), {}, ""};
}

class ExplosiveObjectTest : public SceneObjectTest {
protected:
    void SetUp() override {
        SceneObjectTest::SetUp();
        xMemInitAllocList(); // the entities' movement frames come from it
        // The bomb manager is global and the tests count its pending bombs from zero, so it is
        // started afresh here and again in TearDown.
        gBombManager.SceneInit();
    }
    void TearDown() override {
        gBombManager.SceneInit();
        kit_.Release();
        SceneObjectTest::TearDown();
    }
    // The default distance of 4 lies between the chain radii 3 and 5 used by the chain tests.
    // Tests about a single barrel pass 40, which is out of reach of every radius here.
    bool Load(const Props& first, const Props& second, float secondX = 4.0f) {
        std::string description = "domain logic\nparcel P\n";
        description += PropsBlob(kFirstProps, first) + PropsBlob(kSecondProps, second);
        description += Describe(Explosive(kFirstBarrel, 0.0f, kFirstProps)) + Describe(Explosive(kSecondBarrel, secondX, kSecondProps));
        return LoadScene(description);
    }
    static zExplosiveObject* E(uint64_t id) { return Find<zExplosiveObject>(id); }
    static void Step(float dt) {
        // The first barrel updates before the second, so a countdown the first one starts would
        // already lose dt in the same step. The chain test updates the barrels one by one for that
        // reason.
        E(kFirstBarrel)->Update(nullptr, dt);
        E(kSecondBarrel)->Update(nullptr, dt);
    }
    /// The `event` trace of what `body` does.
    template <typename Body>
    static std::string EventsOf(Body body) {
        // Traces are on only while the body runs, and they are switched off before the capture
        // ends, so the returned text holds the body's events and no others.
        testing::internal::CaptureStdout();
        Host::GetHarness().SetTraces(static_cast<uint64_t>(Host::Trace::Events));
        body();
        Host::GetHarness().SetTraces(0);
        return testing::internal::GetCapturedStdout();
    }
    KitBodies kit_;
};

TEST_F(ExplosiveObjectTest, AHitExplodesWithTheHitPairDamageTruncatedAndTheObjectHidesDiesAndDisablesItself) {
    ASSERT_TRUE(Load(Props{}, Props{}, 40.0f));
    zExplosiveObject* e = E(kFirstBarrel);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->alive);
    EXPECT_EQ(e->explosionTimer, 1.0f);
    // The hit only sets a flag; the bomb is made by the next Update.
    zEntEvent(nullptr, 0, e, kEventHit, nullptr, FE_NO);
    EXPECT_TRUE(e->shouldExplodeHit);
    const std::string events = EventsOf([] { Step(1.0f / 60.0f); });

    ASSERT_EQ(gBombManager.PendingCount(), 1);
    const zBombInfo& bomb = gBombManager.Pending(0);
    EXPECT_EQ(bomb.player_damage, 2.0f) << "2.9 deals 2";
    EXPECT_EQ(bomb.obj_damage, 2.0f);
    EXPECT_EQ(bomb.npc_damage, 2.0f);
    EXPECT_EQ(bomb.sphere.r, 2.0f);
    EXPECT_EQ(bomb.fromEnt, e);
    EXPECT_EQ(bomb.awayKnockback, 5.0f);
    EXPECT_EQ(bomb.upKnockback, 3.0f);
    EXPECT_EQ(bomb.hitSource, eHitSourceEXPLOSION);
    EXPECT_EQ(bomb.hitFlags, 1u);
    EXPECT_EQ(bomb.optNormalToChk, nullptr);
    EXPECT_FALSE(e->alive);
    EXPECT_FALSE(e->IsVisible());
    EXPECT_FALSE(e->IsEnabled());
    EXPECT_EQ(e->collType, 0);
    // Hidden with collision off, then "Killed", from no sender; the unforced "Disable" reaches no handler.
    EXPECT_EQ(events,
              "event 0x0000000000000000 0x00000000000000E1 Collision_Visible_Off\n"
              "event 0x0000000000000000 0x00000000000000E1 Killed\n"
              "event 0x0000000000000000 0x00000000000000E1 Disable ignored\n");

    // Dead, it never goes off again; a reset brings it back.
    zEntEvent(nullptr, 0, e, kEventHit, nullptr, FE_YES);
    // Even a forced hit followed by an update leaves the count at the one bomb from before.
    Step(1.0f / 60.0f);
    EXPECT_EQ(gBombManager.PendingCount(), 1);
    // The reset restores the timers as well: -1 means that no chain countdown is running, and 1.0
    // is the full touch delay from Props.
    zEntEvent(nullptr, 0, e, kEventReset, nullptr, FE_YES);
    EXPECT_TRUE(e->alive);
    EXPECT_TRUE(e->IsVisible());
    EXPECT_EQ(e->chainExplodeDelayTimer, -1.0f);
    EXPECT_EQ(e->explosionTimer, 1.0f);
}

// The radius belongs to the neighbour, not to the barrel that is hit. At distance 4, a neighbour
// with radius 5 follows and one with radius 3 does not.
struct ChainCase {
    float secondChainRadius;
    bool secondFollows;
};

class ExplosiveChainTest : public ExplosiveObjectTest, public testing::WithParamInterface<ChainCase> {};

TEST_P(ExplosiveChainTest, ANeighbourWithinItsOwnChainRadiusFollowsHalfASecondLaterWithItsChainPair) {
    // The first barrel keeps its chain radius of 3, which is less than the distance of 4. If the
    // second follows, its own radius must have decided it.
    Props second;
    second.chainRadius = GetParam().secondChainRadius;
    second.chainDamage = 4.5f;
    ASSERT_TRUE(Load(Props{}, second));
    zEntEvent(nullptr, 0, E(kFirstBarrel), kEventHit, nullptr, FE_NO);
    // Only the first barrel is updated, so the second's countdown is seen at its full 0.5 s.
    E(kFirstBarrel)->Update(nullptr, 0.25f);
    ASSERT_EQ(gBombManager.PendingCount(), 1);
    EXPECT_EQ(E(kSecondBarrel)->chainExplodeDelayTimer, GetParam().secondFollows ? 0.5f : -1.0f);
    // A hit during the countdown does not set it off early.
    zEntEvent(nullptr, 0, E(kSecondBarrel), kEventHit, nullptr, FE_NO);
    // The hit is taken up only by a barrel that is not counting down. In the other case the flag
    // stays false and the countdown runs on.
    EXPECT_EQ(E(kSecondBarrel)->shouldExplodeHit, !GetParam().secondFollows);
    if (!GetParam().secondFollows) return;
    // 0.5 - 0.25 leaves 0.25 s, so no bomb yet; the next update brings the countdown to 0 and the
    // barrel explodes.
    E(kSecondBarrel)->Update(nullptr, 0.25f);
    EXPECT_EQ(gBombManager.PendingCount(), 1) << "0.25 s after the first: not yet";
    E(kSecondBarrel)->Update(nullptr, 0.25f);
    ASSERT_EQ(gBombManager.PendingCount(), 2) << "0.5 s after the first";
    const zBombInfo& bomb = gBombManager.Pending(1);
    EXPECT_EQ(bomb.fromEnt, E(kSecondBarrel));
    // Radius 5 is the chain pair; the hit pair would give 2. The damage of 4.5 arrives as 4, and
    // the blast is centred on the second barrel at x = 4.
    EXPECT_EQ(bomb.sphere.r, 5.0f);
    EXPECT_EQ(bomb.sphere.center.x, 4.0f);
    EXPECT_EQ(bomb.npc_damage, 4.0f);
    EXPECT_FALSE(E(kSecondBarrel)->alive);
}

INSTANTIATE_TEST_SUITE_P(Radii, ExplosiveChainTest, testing::Values(ChainCase{5.0f, true}, ChainCase{3.0f, false}));

struct BlastChainCase {
    float firstRadius, secondRadius;
    bool secondFollows;
};

class ExplosiveBlastChainTest : public ExplosiveObjectTest, public testing::WithParamInterface<BlastChainCase> {};

// A barrel set off by another explosion's damage counts down the neighbours within its own chain
// radius: 4 away, a first barrel of chain radius 5 reaches the second whatever the second's radius
// (1 here); of chain radius 3 it reaches none, even a second of radius 5.
TEST_P(ExplosiveBlastChainTest, ABlastSetOffByExplosionDamageReachesNeighboursWithinItsOwnChainRadius) {
    Props first, second;
    first.chainRadius = GetParam().firstRadius;
    second.chainRadius = GetParam().secondRadius;
    ASSERT_TRUE(Load(first, second));
    zCombatDamageInfo blast;
    // The explosion source is what selects the chain pair here; an ordinary hit event uses the hit
    // pair and the neighbour's radius.
    blast.source = eHitSourceEXPLOSION;
    blast.damage = 3.0f;
    // Damage from an explosion sets the barrel off within this call. No Update follows, yet the
    // bomb is pending and the neighbour's countdown has begun.
    zCombatDamage(E(kFirstBarrel), blast);
    EXPECT_FALSE(E(kFirstBarrel)->alive);
    ASSERT_EQ(gBombManager.PendingCount(), 1);
    EXPECT_EQ(gBombManager.Pending(0).sphere.r, GetParam().firstRadius) << "the chain pair of the barrel set off";
    EXPECT_EQ(E(kSecondBarrel)->chainExplodeDelayTimer, GetParam().secondFollows ? 0.5f : -1.0f);
}

INSTANTIATE_TEST_SUITE_P(Radii, ExplosiveBlastChainTest, testing::Values(BlastChainCase{5.0f, 1.0f, true}, BlastChainCase{3.0f, 5.0f, false}));

TEST_F(ExplosiveObjectTest, ATouchStartsTheFuseOnceAndTheBlastUsesTheTouchPair) {
    ASSERT_TRUE(Load(Props{}, Props{}, 40.0f));
    zExplosiveObject* e = E(kFirstBarrel);
    kit_.Track(e->physicsObject);
    PhysicsKit::PhysicsBody& body = kit_.Give(e->physicsObject, xHavokPhysicsObject::SHAPE, PhysicsKit::MotionType::Dynamic, true);
    // The players' contact handling marks the body as the object's creation would have prepared it.
    body.addProperty(333, 0);
    body.addProperty(444, 0);
    body.editProperty(333, 1);
    Step(0.25f); // the fuse is lit; it burns from the next update on
    EXPECT_TRUE(e->timerRunning);
    EXPECT_EQ(body.getProperty(333), 0u);
    EXPECT_EQ(e->explosionTimer, 1.0f);
    // The fuse goes from 1.0 to 0.5 here, to 0.25 with the next step and to 0 with the last, which
    // makes the bomb.
    Step(0.5f);
    body.editProperty(333, 1); // touched again: the fuse keeps burning from where it was
    Step(0.25f);
    EXPECT_EQ(e->explosionTimer, 0.25f);
    EXPECT_EQ(gBombManager.PendingCount(), 0);
    Step(0.25f);
    ASSERT_EQ(gBombManager.PendingCount(), 1);
    // Radius 1.5 is the touch pair, and its damage of 1.2 is truncated to 1.
    EXPECT_EQ(gBombManager.Pending(0).sphere.r, 1.5f);
    EXPECT_EQ(gBombManager.Pending(0).obj_damage, 1.0f);
}

TEST_F(ExplosiveObjectTest, TheHitMarkOfAProjectileSetsItOff) {
    ASSERT_TRUE(Load(Props{}, Props{}, 40.0f));
    zExplosiveObject* e = E(kFirstBarrel);
    kit_.Track(e->physicsObject);
    PhysicsKit::PhysicsBody& body = kit_.Give(e->physicsObject, xHavokPhysicsObject::SHAPE, PhysicsKit::MotionType::Dynamic, true);
    // Property 444 set to 1 is the hit mark. One update clears it and explodes at once with the
    // hit pair, radius 2, without lighting the fuse.
    body.addProperty(444, 1);
    Step(1.0f / 60.0f);
    EXPECT_EQ(body.getProperty(444), 0u);
    ASSERT_EQ(gBombManager.PendingCount(), 1);
    EXPECT_EQ(gBombManager.Pending(0).sphere.r, 2.0f);
}

TEST_F(ExplosiveObjectTest, AnObjectWhosePropertiesDoNotResolveIsInertAndSaysSo) {
    // Capturing starts before the load, because the message about the unresolved properties is
    // given while the scene loads.
    Host::GetHarness().SetCapture(true);
    Host::GetHarness().ClearCaptured();
    std::string description = "domain logic\nparcel P\n" + Describe(Explosive(kBadBarrelProps, 0.0f, 0x7777));
    ASSERT_TRUE(LoadScene(description));
    const std::string said = Host::GetHarness().Captured();
    Host::GetHarness().SetCapture(false);
    EXPECT_NE(said.find("explosive object 0x00000000000000E3: properties 0x0000000000007777 do not resolve"), std::string::npos) << said;
    zExplosiveObject* e = Find<zExplosiveObject>(kBadBarrelProps);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->Inert());
    // Neither the hit nor a full second of updating has an effect on an inert object: no bomb is
    // made and it stays visible.
    zEntEvent(nullptr, 0, e, kEventHit, nullptr, FE_NO);
    e->Update(nullptr, 1.0f);
    EXPECT_EQ(gBombManager.PendingCount(), 0);
    EXPECT_TRUE(e->IsVisible());
}

} // namespace
