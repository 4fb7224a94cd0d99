/*
 * Drives one NPC built from recording components through activation, update, pause, deactivation
 * and restore, and compares the calls made with expected lists. The component creators, the
 * components and the NPC's own Activate write to one shared log, so a single list shows how their
 * calls interleave. The fixture opens a memory level, prepares the manager's scene and only then
 * restores the NPC from its record; tear-down undoes this in reverse. Tests clear the log between
 * phases, so each comparison covers one phase.
 */
#include "Engine/Game/zNPCBase.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zNPCManager.h"
#include "Engine/Schema/NPCAsset.h"
#include "TestSupport.h"
#include "zNPCTestSupport.h"

namespace {

using NPCTest::Log;

constexpr unsigned int kEventSpawned = 0xAFF855DA; // "Spawned"

/// An NPC that counts the "Spawned" events it receives.
class SpawnCountingNPC : public zNPCBase {
public:
    // The event is counted and then still handed to the base class, so the base handling stays in
    // play during the tests.
    int SystemEvent(xBase* from, xBase* to, unsigned int toEvent, Zozu::EventAny* params) override {
        if (toEvent == kEventSpawned) ++spawned;
        return zNPCBase::SystemEvent(from, to, toEvent, params);
    }
    // Logs its place between the making and the attaching of the components. Returning false lets
    // a test refuse an activation whose components were all made.
    bool Activate(const zNPCStatus*) override {
        Log().push_back("npc activate");
        return activates;
    }
    int spawned = 0;
    bool activates = true;
};

class zNPCBaseTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        xMemInitAllocList();
        // The manager's scene tables live in a memory level of their own, popped as a scene's is.
        memoryLevel_ = xMemPushBase();
        gNPCManager.ScenePrepare();
        Log().clear();
        // Bit 0 makes the restore mark the NPC present and alive.
        asset.EnemyFlags = 1;
        asset.EntAsset.Pos[0] = 4.0f;
        asset.EntAsset.Pos[2] = -2.0f;
        // The record has to be in place before RestoreFromAsset, which reads presence and position
        // from it.
        npc.npcAsset = &asset;
        npc.type = &kind.type;
        npc.eventFunc = &zNPCBase::EventWrapper;
        npc.RestoreFromAsset();
        // Cleared a second time so that nothing logged by the restore can lead a test's first
        // comparison.
        Log().clear();
    }
    void TearDown() override {
        npc.BaseDeactivate();
        gNPCManager.SceneExit();
        // Popped after SceneExit, because the tables the manager gives up there live in this
        // level.
        xMemPopBase(memoryLevel_);
        EngineTest::TearDown();
    }
    int memoryLevel_ = 0;

    Zozu::NPCAsset asset{};
    // Declared before npc and so destroyed after it, since npc points at asset and at kind.type.
    NPCTest::RecordingType kind;
    SpawnCountingNPC npc;
};

TEST_F(zNPCBaseTest, ActivationCreatesAttachesAndUpdatesComponentsInTheirOrders) {
    ASSERT_TRUE(npc.BaseActivate());
    EXPECT_TRUE(npc.activated);
    EXPECT_EQ(npc.npcLogic->owner, &npc);
    const std::vector<std::string> activation = {
        "steering made",       "perception made",       "logic made",     "fx made",         "npc activate",
        "steering attached",   "perception attached",   "logic attached", "fx attached",     "steering allattached",
        "perception allattached", "fx allattached",    "logic allattached"};
    EXPECT_EQ(Log(), activation);

    Log().clear();
    npc.Update(1.0f / 60);
    // The two passes run in different orders: logic leads the pre pass, but steering goes before
    // logic in the post pass.
    const std::vector<std::string> update = {"logic pre", "steering pre", "perception pre", "fx pre",
                                             "steering post", "logic post", "perception post", "fx post"};
    EXPECT_EQ(Log(), update);

    Log().clear();
    npc.PauseAllComponents();
    EXPECT_EQ(Log(), (std::vector<std::string>{"logic paused", "steering paused", "perception paused", "fx paused"}));

    Log().clear();
    npc.BaseDeactivate();
    // Components go in the reverse of the order they were made, and each is detached and freed
    // before the next is touched.
    const std::vector<std::string> deactivation = {"fx detached",         "fx freed",          "logic detached",   "logic freed",
                                                   "perception detached", "perception freed", "steering detached", "steering freed"};
    EXPECT_EQ(Log(), deactivation);
    EXPECT_FALSE(npc.activated);
    EXPECT_EQ(npc.npcLogic, nullptr);
    EXPECT_EQ(npc.npcSteering, nullptr);
}

TEST_F(zNPCBaseTest, AFailedCreatorFailsActivationAndDeactivationFreesWhatWasMade) {
    // Logic is third in line, so steering and perception already exist when it fails and fx is not
    // tried.
    kind.logic.fails = true;
    EXPECT_FALSE(npc.BaseActivate());
    EXPECT_EQ(Log(), (std::vector<std::string>{"steering made", "perception made"})) << "stops at the first failure";
    EXPECT_FALSE(npc.activated);
    EXPECT_EQ(npc.spawned, 0);
    Log().clear();
    npc.BaseDeactivate();
    EXPECT_EQ(Log(), (std::vector<std::string>{"perception freed", "steering freed"})) << "never attached, so never detached";
    EXPECT_EQ(npc.npcPerception, nullptr);
}

TEST_F(zNPCBaseTest, ARefusingKindFailsActivation) {
    npc.activates = false;
    EXPECT_FALSE(npc.BaseActivate());
    EXPECT_FALSE(npc.activated);
}

TEST_F(zNPCBaseTest, SpawnedIsSentOncePerRestore) {
    ASSERT_TRUE(npc.BaseActivate());
    EXPECT_EQ(npc.spawned, 1);
    npc.BaseDeactivate();
    ASSERT_TRUE(npc.BaseActivate());
    EXPECT_EQ(npc.spawned, 1) << "no restore in between";
    npc.RestoreFromAsset();
    EXPECT_FALSE(npc.activated) << "a restore deactivates an active NPC";
    ASSERT_TRUE(npc.BaseActivate());
    EXPECT_EQ(npc.spawned, 2);
}

TEST_F(zNPCBaseTest, DeactivationLeavesSlotsWhoseCreatorTheTypeLacks) {
    kind.type.perceptionCreator = nullptr;
    NPCTest::Recording<zNPCPerception> own("own");
    npc.npcPerception = &own;
    ASSERT_TRUE(npc.BaseActivate());
    npc.BaseDeactivate();
    EXPECT_EQ(npc.npcPerception, &own);
    // The component is a local that dies before TearDown deactivates the NPC again, so the slot
    // must not keep pointing at it.
    npc.npcPerception = nullptr;
}

TEST_F(zNPCBaseTest, ActivationShowsAndEnablesTheBodyAndDeactivationTakesItOut) {
    zNPCEntity body;
    npc.npcEntity = &body;
    ASSERT_TRUE(npc.BaseActivate());
    EXPECT_TRUE(body.enabled);
    EXPECT_TRUE(body.visible);
    EXPECT_TRUE(body.IsVisible());
    EXPECT_TRUE(body.baseFlags & kBaseEnabled);
    npc.BaseDeactivate();
    EXPECT_FALSE(body.enabled);
    EXPECT_FALSE(body.visible);
    EXPECT_FALSE(body.IsVisible());
    EXPECT_FALSE(body.baseFlags & kBaseEnabled);
    EXPECT_EQ(npc.npcEntity, &body) << "the body stays with the NPC";
    npc.npcEntity = nullptr;
}

TEST_F(zNPCBaseTest, TheRestoreTakesPresenceAndPlaceFromTheRecord) {
    struct Case {
        uint32_t enemyFlags;
        bool present;
    };
    for (const Case c : {Case{0, false}, Case{1, true}, Case{2, false}, Case{3, true}}) {
        asset.EnemyFlags = c.enemyFlags;
        // Set again for each case so that the restore has to clear it each time.
        npc.quietKill = true;
        npc.RestoreFromAsset();
        EXPECT_EQ(npc.present, c.present) << c.enemyFlags;
        EXPECT_EQ(npc.alive, c.present) << c.enemyFlags;
        EXPECT_FALSE(npc.quietKill);
    }
    xVec3 at{}, lod[kNPCLODPositions]{};
    // Differs from the record's (4, 0, -2), so the two queries below show which source each one
    // reads.
    npc.npcStatus.lastPos = {1.0f, 1.0f, 1.0f};
    npc.GetPosition(&at);
    EXPECT_EQ(at.x, 1.0f) << "without an entity the last stored position";
    EXPECT_EQ(npc.GetNPCLODPositions(lod), 1);
    EXPECT_EQ(lod[0].x, 4.0f) << "the level of detail measures from the record's position";
    EXPECT_EQ(lod[0].z, -2.0f);
}

} // namespace
