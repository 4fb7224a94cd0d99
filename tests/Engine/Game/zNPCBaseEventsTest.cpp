// An NPC's answers to the level's events, the damage entry, and its wall-net questions.
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCCombat.h"
#include "Engine/Game/zNPCManager.h"
#include "Engine/Schema/NPCAsset.h"
#include "Source/Shared/ByteOrder.h"
#include "TestSupport.h"
#include "WallNetTestSupport.h"
#include "zNPCTestSupport.h"

namespace {

constexpr unsigned int kSpawnedEventId = 0xAFF855DA; // "Spawned"
constexpr unsigned int kKilledEventId = 0xBB6E2C0D;  // "Killed"

/// A logic component that may claim "Kill".
class KillClaimingLogic : public NPCTest::RecordingLogic {
public:
    using RecordingLogic::RecordingLogic;
    // A return of 1 claims the event, and the NPC then leaves it alone; 0 lets the NPC handle it.
    int SystemEvent(xBase*, xBase*, unsigned int, Zozu::EventAny*) override { return claims ? 1 : 0; }
    // Static because the NPC's creator makes the component, so a test has no instance at hand to
    // set it on. It is shared between tests, hence the reset in SetUp.
    static inline bool claims = false;
};

/// An NPC that counts the "Spawned" and "Killed" events its body hands it, and the hits it takes.
class CountingNPC : public zNPCBase {
public:
    // Counts first and then passes the event on, so the NPC still handles it as usual.
    int SystemEvent(xBase* from, xBase* to, unsigned int toEvent, Zozu::EventAny* params) override {
        if (toEvent == kSpawnedEventId) ++spawned;
        if (toEvent == kKilledEventId) ++killed;
        return zNPCBase::SystemEvent(from, to, toEvent, params);
    }
    // Keeps a copy of each hit and does not call the base class, so these tests see what
    // GiveNPCDamage worked out and not what the NPC would do with it.
    void NPCGetsDamage(const zNPCGetsDamageInfo& info) override { taken.push_back(info); }
    int spawned = 0;
    int killed = 0;
    std::vector<zNPCGetsDamageInfo> taken;
};

// Fixture that joins an NPC and its body in both directions and gives each its event function, so
// that events for the NPC end up in CountingNPC. SetUp does not activate the NPC: a test that
// needs the logic or combat component calls BaseActivate itself, and one that leaves it out sees
// the NPC without them.
class zNPCBaseEventsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        xMemInitAllocList();
        // The manager's scene tables live in a memory level of their own, popped as a scene's is.
        memoryLevel_ = xMemPushBase();
        gNPCManager.ScenePrepare();
        KillClaimingLogic::claims = false;
        kind.type.logicCreator = &logic;
        kind.type.combatCreator = &gNPCCombatCreator;
        asset.EnemyFlags = 1;
        npc.npcAsset = &asset;
        npc.type = &kind.type;
        npc.eventFunc = &zNPCBase::EventWrapper;
        body.owner = &npc;
        body.eventFunc = &zNPCEntity::EventWrapper;
        npc.npcEntity = &body;
        // Comes last, once the record, the type and the body are in place.
        npc.RestoreFromAsset();
    }
    void TearDown() override {
        // Deactivation comes first, while the body and the manager's tables still exist. The links
        // are cut next, and SceneExit must run before the memory level holding its tables is
        // popped.
        npc.BaseDeactivate();
        npc.npcEntity = nullptr;
        body.owner = nullptr;
        gNPCManager.SceneExit();
        xMemPopBase(memoryLevel_);
        EngineTest::TearDown();
    }
    int memoryLevel_ = 0;
    // Sends by name, with no sender and no parameters; a test that needs either calls EventWrapper
    // directly.
    void Send(const char* event) { zNPCBase::EventWrapper(nullptr, &npc, xWMLTypesEventID(event), nullptr); }

    Zozu::NPCAsset asset{};
    NPCTest::RecordingType kind;
    NPCTest::Creator<KillClaimingLogic> logic{"logic"};
    CountingNPC npc;
    zNPCEntity body;
};

TEST_F(zNPCBaseEventsTest, KillSendsKilledOnlyOutsideTheManagersUpdateAndNeverQuietly) {
    struct Case {
        const char* name;
        bool updating;
        bool quietKill;
        int killed;
    } const cases[] = {{"Kill", false, false, 1}, {"Kill", true, false, 0}, {"Kill", false, true, 0}, {"Kill Quietly", false, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One NPC serves all the cases, and each case leaves it neither present nor alive, so both
        // are set again here.
        npc.present = npc.alive = true;
        npc.killed = 0;
        npc.updating = c.updating;
        npc.quietKill = c.quietKill;
        Send(c.name);
        EXPECT_EQ(npc.killed, c.killed);
        // The NPC goes in each case; only the "Killed" event depends on the case.
        EXPECT_FALSE(npc.present);
        EXPECT_FALSE(npc.alive);
    }
}

TEST_F(zNPCBaseEventsTest, ALogicThatClaimsKillKeepsTheNPC) {
    // Activation creates the logic component, without which nobody could claim the event.
    ASSERT_TRUE(npc.BaseActivate());
    KillClaimingLogic::claims = true;
    Send("Kill");
    EXPECT_TRUE(npc.present);
    EXPECT_TRUE(npc.alive);
    EXPECT_EQ(npc.killed, 0);
}

TEST_F(zNPCBaseEventsTest, SpawnActivatesOnceAndSpawnsOnce) {
    npc.present = npc.alive = false;
    Send("Spawn");
    EXPECT_TRUE(npc.activated);
    EXPECT_TRUE(npc.present && npc.alive);
    EXPECT_EQ(npc.spawned, 1);
    npc.alive = false;
    // Only alive was cleared and present still holds, so this brings the NPC back to life without
    // a second "Spawned".
    npc.Spawn();
    EXPECT_TRUE(npc.alive);
    EXPECT_EQ(npc.spawned, 1);
}

TEST_F(zNPCBaseEventsTest, CinematicUpdateModesExcludeEachOther) {
    // The order matters: sending Never after Always shows that the later mode clears the earlier
    // one.
    Send("NPC Update In Cinematics Always");
    EXPECT_TRUE(npc.updateInCinematicAlways);
    EXPECT_FALSE(npc.updateInCinematicNever);
    Send("NPC Update In Cinematics Never");
    EXPECT_FALSE(npc.updateInCinematicAlways);
    EXPECT_TRUE(npc.updateInCinematicNever);
    Send("NPC Update In Cinematics Normal");
    EXPECT_FALSE(npc.updateInCinematicAlways || npc.updateInCinematicNever);
}

TEST_F(zNPCBaseEventsTest, DriveAttachTakesTheSenderWithoutParametersAndOnlyALiveEntityById) {
    constexpr unsigned int kDriveAttach = 0x3FE52B13;
    // The id turns up in the message below and shows that it was this body that was asked.
    body.id = 0xB0D1;
    xEnt sender;
    sender.id = 0x5E4D;
    sender.baseFlags = kBaseIsEntity;
    zNPCBase::EventWrapper(&sender, &npc, kDriveAttach, nullptr);
    // The body was asked to take the sender (and, frameless here, refuses).
    EXPECT_NE(Captured().find("entity 0x000000000000B0D1: has no frame"), std::string::npos) << Captured();

    // Empties the log so that the second search cannot match text from the first event.
    ClearCaptured();
    alignas(8) unsigned char params[16] = {1, 0, 1};
    // The driver's id is a 64-bit big-endian value at byte 8 of the parameters.
    Shared::StoreBE<uint64_t>(params + 8, 0x777); // no such object in the scene
    zNPCBase::EventWrapper(&sender, &npc, kDriveAttach, reinterpret_cast<Zozu::EventAny*>(params));
    // The message names 0x777 and not the sender's 0x5E4D: with parameters the id in them decides,
    // and the sender does not stand in when it is not found.
    EXPECT_NE(Captured().find("driver 0x0000000000000777 is no live entity"), std::string::npos) << Captured();
}

TEST_F(zNPCBaseEventsTest, DamageThatKillsClearsAliveKeepsPresentAndSendsKilled) {
    // The combat component exists only after activation, and it is what keeps the hit points.
    ASSERT_TRUE(npc.BaseActivate());
    ASSERT_NE(npc.npcCombat, nullptr);
    EXPECT_EQ(npc.GetCombat(), &npc.npcCombat->baseCombat);
    zCombatDamageInfo hit;
    hit.damage = 0.25f;
    hit.source = eHitSourceGENERAL;
    npc.GiveNPCDamage(&body, hit);
    ASSERT_EQ(npc.taken.size(), 1u);
    EXPECT_FLOAT_EQ(npc.taken[0].remainingHP, 0.75f); // one hit point without parameters
    EXPECT_EQ(npc.taken[0].npcEntity, &body);
    EXPECT_TRUE(npc.alive);

    hit.damage = 5.0f;
    npc.GiveNPCDamage(&body, hit);
    EXPECT_FALSE(npc.alive);
    // Death by damage leaves the NPC present, unlike the "Kill" event, which clears both flags.
    EXPECT_TRUE(npc.present);
    EXPECT_EQ(npc.killed, 1);
    // Dead already: a further hit is noted but kills nobody twice.
    npc.GiveNPCDamage(&body, hit);
    EXPECT_EQ(npc.killed, 1);
}

TEST_F(zNPCBaseEventsTest, WithoutCombatEveryHitIsTakenAsItCame) {
    zCombatDamageInfo hit;
    hit.damage = 2.0f;
    hit.source = eHitSourceEXPLOSION;
    hit.knockback = {0.0f, 1.0f, 0.0f};
    // The NPC was never activated, so there is no combat component to work out hit points or a
    // reaction.
    npc.GiveNPCDamage(&body, hit);
    ASSERT_EQ(npc.taken.size(), 1u);
    EXPECT_EQ(npc.taken[0].hitReaction, eNPCHitReaction_Unknown);
    // Zero here means that nobody keeps count, not that the NPC is dead: alive stays true.
    EXPECT_EQ(npc.taken[0].remainingHP, 0.0f);
    // The knockback vector alone sets this flag, and no other flag may come with it.
    EXPECT_EQ(npc.taken[0].flags, kNPCDamageKnockback);
    EXPECT_TRUE(npc.alive);
}

TEST_F(zNPCBaseEventsTest, AHitTakenIsTraced) {
    npc.id = 0x22B0;
    ASSERT_TRUE(npc.BaseActivate());
    zCombatDamageInfo hit;
    hit.damage = 0.5f;
    hit.source = eHitSourceGENERAL;
    // Capture starts after activation, so only the hit's own output is compared.
    testing::internal::CaptureStdout();
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Combat));
    npc.GiveNPCDamage(&body, hit);
    // Turned off again so that later tests do not print traces.
    Host::GetHarness().SetTraces(0);
    // Starting from one hit point, 1 - 0.5 leaves hp=0.5. The whole text is compared, so a change
    // to the trace format shows up here.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "combat 0x00000000000022B0 hit damage=0.5 source=1 hp=0.5 reaction=0\n");
}

// Fixture for the wall-net questions, with a plain NPC that has no body; its place is whatever
// npcStatus.lastPos says.
class zNPCWallNetTest : public WallNetTest {
protected:
    void TearDown() override {
        npc.npcAsset = nullptr;
        WallNetTest::TearDown();
    }
    Zozu::NPCAsset asset{};
    zNPCBase npc;
};

TEST_F(zNPCWallNetTest, ValidityNeedsANetThatHoldsTheNPC) {
    constexpr uint64_t kNet = 0x100;
    // A square net covering 0 to 4 in x and z.
    ASSERT_TRUE(LoadNets(Square(kNet, 0, 0, 4)));
    EXPECT_FALSE(npc.CheckWallNetValidity(false)); // no record
    npc.npcAsset = &asset;
    // The record names no net. That passes with false and fails with true, so the argument decides
    // whether an NPC may do without one.
    EXPECT_TRUE(npc.CheckWallNetValidity(false));
    EXPECT_FALSE(npc.CheckWallNetValidity(true));
    asset.WallNet = 0x999; // not loaded
    // A net that is named but not loaded is invalid even with false.
    EXPECT_FALSE(npc.CheckWallNetValidity(false));
    asset.WallNet = kNet;
    npc.npcStatus.lastPos = {1.0f, 0.0f, 3.0f};
    EXPECT_TRUE(npc.CheckWallNetValidity(true));
    npc.npcStatus.lastPos = {5.0f, 0.0f, 3.0f};
    EXPECT_FALSE(npc.CheckWallNetValidity(true));
    // An edge's lower end counts, its upper end does not.
    npc.npcStatus.lastPos = {2.0f, 0.0f, 0.0f};
    // The range is half open: z = 0 is inside and z = 4 outside, so two squares sharing an edge
    // would not both claim a point on it.
    EXPECT_TRUE(npc.CheckWallNetValidity(true));
    npc.npcStatus.lastPos = {2.0f, 0.0f, 4.0f};
    EXPECT_FALSE(npc.CheckWallNetValidity(true));
}

TEST_F(zNPCWallNetTest, NoPlayerOnAnNPCWithoutANet) {
    npc.npcAsset = &asset;
    // The record names no net, so callers must be ready for null.
    EXPECT_EQ(npc.GetClosestPlayerOnWallnet(true), nullptr);
}

} // namespace
