/*
 * Drives the NPC manager step by step with a single hand-built NPC and checks which actions each
 * step takes and in what order. The NPC, its body and its recording kind write to a shared log or
 * a kill counter, and the tests change the NPC's flags or the game mode between steps and compare
 * what was written. The fixture must link the record, kind and body before the NPC is restored and
 * filed in the scene. Its teardown undoes this before the memory level is popped.
 */
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zGame.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNPCManager.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Schema/NPCAsset.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "TestSupport.h"
#include "zNPCTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using NPCTest::Log;

constexpr unsigned int kEventKilled = 0xBB6E2C0D; // "Killed"

/// An NPC whose update can kill it, quietly or not.
class MortalNPC : public zNPCBase {
public:
    void Update(float dt) override {
        // Logged before the base update, so that this entry comes ahead of those the NPC's parts
        // write during it.
        Log().push_back("npc update");
        zNPCBase::Update(dt);
        // The kill happens once, from inside the update, which is the moment the manager has to
        // notice. The quiet mark is set before `alive` is cleared, and `dies` is reset so that a
        // later update does not kill again.
        if (dies) {
            quietKill = quiet;
            alive = false;
            dies = false;
        }
    }
    void Paused() override { Log().push_back("npc paused"); }
    void Resumed() override { Log().push_back("npc resumed"); }
    bool dies = false;
    bool quiet = false;
};

// Global because the body's event function is a plain function pointer and its lambda can capture
// nothing. SetUp resets it for each test.
int gKilled = 0;

class zNPCManagerTimestepTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        xMemInitAllocList();
        savedMode = gGameMode;
        gGameMode = eGameMode_Game;
        // The manager's scene tables live in a memory level of their own, popped as a scene's is.
        memoryLevel_ = xMemPushBase();
        // Comes after the push, so that the tables land in the level that TearDown pops.
        gNPCManager.ScenePrepare();
        scene = zSceneOpen(zSceneIdOf("JU01"));
        Log().clear();
        gKilled = 0;
        asset.EnemyFlags = 1;
        // Always updating keeps distance out of the tests: what a step does then follows from the
        // flags and the game mode.
        asset.LODType = eNPCLODType_LODAlwaysUpdate;
        // The record names the NPC and states its type, as a loaded one does after its fix-up; the
        // NPC takes both from it as an NPC's load does (its kind stays its constructor's), so that
        // the scene files it with the loaded objects.
        asset.base.id = 0xABC;
        asset.base.baseType = Util::RTTID_IndexOfName("NPCGeneric");
        xBaseInit(&npc, &asset.base);
        npc.npcAsset = &asset;
        // This recording kind makes the parts whose "made", "attached" and "freed" entries the
        // tests read.
        npc.type = &kind.type;
        npc.npcEntity = &entity;
        entity.owner = &npc;
        // Killed is counted on the body, not on the NPC; other events add 0.
        entity.eventFunc = [](xBase*, xBase*, unsigned int event, Zozu::EventAny*) { gKilled += event == kEventKilled; };
        npc.RestoreFromAsset();
        npc.npcUpdateLOD.Setup(&npc);
        zSceneAddObject(scene, &npc);
        // Cleared a second time to drop whatever the setup above logged, so that a test's first
        // entry comes from its own first step.
        Log().clear();
    }
    void TearDown() override {
        // The manager lets go of its scene data while the scene and the memory level still exist.
        // The NPC is taken out before the scene exits because it is a member of this fixture, not
        // an object of the scene's.
        gNPCManager.SceneExit();
        zSceneRemoveObject(scene, &npc);
        zSceneExit(0);
        xMemPopBase(memoryLevel_);
        gGameMode = savedMode;
        Host::GetHarness().SetTraces(0);
        EngineTest::TearDown();
    }
    int memoryLevel_ = 0;

    eGameMode savedMode{};
    zScene* scene = nullptr;
    Zozu::NPCAsset asset{};
    NPCTest::RecordingType kind;
    zNPCEntity entity;
    // Declared last and so destroyed first, while the record, kind and body it points to are still
    // alive.
    MortalNPC npc;
};

TEST_F(zNPCManagerTimestepTest, AnNPCKilledByItsUpdateGetsOneKilledAfterTheUpdate) {
    // The first step activates the NPC, so the kill in the next one hits an NPC that is already
    // running.
    gNPCManager.Timestep(1.0f / 60);
    EXPECT_TRUE(npc.activated);
    npc.dies = true;
    gNPCManager.Timestep(1.0f / 60);
    EXPECT_EQ(gKilled, 1);
    EXPECT_FALSE(npc.updating);
    // The NPC is still in the scene but no longer alive; a third step must not report the same
    // death again.
    gNPCManager.Timestep(1.0f / 60);
    EXPECT_EQ(gKilled, 1) << "dead NPCs die once";
}

TEST_F(zNPCManagerTimestepTest, AQuietKillSendsNoKilled) {
    gNPCManager.Timestep(1.0f / 60);
    npc.dies = npc.quiet = true;
    gNPCManager.Timestep(1.0f / 60);
    EXPECT_FALSE(npc.alive);
    EXPECT_EQ(gKilled, 0);
}

TEST_F(zNPCManagerTimestepTest, TheActionsRunInTheOrderActivateResumeUpdatePauseDeactivate) {
    npc.paused = true; // deactivated while paused, now wanted again
    // The trace goes to standard output, so capturing starts before tracing is switched on. Until
    // the capture is collected there are only EXPECT checks, as an early return would leave it
    // running.
    testing::internal::CaptureStdout();
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Npc));
    gNPCManager.Timestep(1.0f / 60);
    // The order of the parts changes from phase to phase: logic comes after perception when made,
    // last in "allattached", first in "resumed" and "pre", and second in "post".
    const std::vector<std::string> expected = {
        "steering made",         "perception made",     "logic made",        "fx made",              "steering attached",
        "perception attached",   "logic attached",      "fx attached",       "steering allattached", "perception allattached",
        "fx allattached",        "logic allattached",   "npc resumed",       "logic resumed",        "steering resumed",
        "perception resumed",    "fx resumed",          "npc update",        "logic pre",            "steering pre",
        "perception pre",        "fx pre",              "steering post",     "logic post",           "perception post",
        "fx post"};
    EXPECT_EQ(Log(), expected);
    EXPECT_FALSE(npc.paused);

    Log().clear();
    gGameMode = eGameMode_Pause; // the manager runs while paused, and pauses the NPC
    gNPCManager.Timestep(1.0f / 60);
    EXPECT_TRUE(npc.paused);
    EXPECT_EQ(Log().front(), "npc paused");

    gGameMode = eGameMode_Game;
    asset.EnemyFlags = 0;
    npc.present = false; // removed: resumed, then deactivated in the same step
    Log().clear();
    gNPCManager.Timestep(1.0f / 60);
    EXPECT_FALSE(npc.activated);
    EXPECT_EQ(Log().front(), "npc resumed");
    // Steering is made first and freed last.
    EXPECT_EQ(Log().back(), "steering freed");
    Host::GetHarness().SetTraces(0);
    const std::string trace = testing::internal::GetCapturedStdout();
    // One line of actions is expected per step: activate, resume and update in the first, pause in
    // the second, resume and deactivate in the third.
    EXPECT_NE(trace.find("npc 0x0000000000000ABC lod mode=2 actions=0x58\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("npc 0x0000000000000ABC activate steering,perception,logic,fx\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("npc 0x0000000000000ABC lod mode=2 actions=0x20\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("npc 0x0000000000000ABC lod mode=2 actions=0x90\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("npc 0x0000000000000ABC deactivate\n"), std::string::npos) << trace;
}

TEST_F(zNPCManagerTimestepTest, TheManagerUpdatesWhilePausedAndInCinematics) {
    // The flags are set by this call. The paused step in the test above does not depend on them,
    // since it calls Timestep directly.
    gNPCManager.ModulePrepUse();
    EXPECT_TRUE(gNPCManager.flg_updateWhenPaused);
    EXPECT_TRUE(gNPCManager.flg_updateInCinematic);
    EXPECT_TRUE(gNPCManager.flg_skipRenders);
}

} // namespace
