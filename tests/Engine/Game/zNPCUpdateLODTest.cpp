/*
 * Drives the update check of one NPC at the origin through a table of situations and compares the
 * mode and actions it returns. Each row sets the NPC's flags, its asset, the game mode, a possible
 * cinematic and one watcher, which is either a camera or a player, and then asks CheckLOD once.
 * Much of that input lives in globals shared with the rest of the program, so the fixture saves or
 * clears them. A second test asks the activity question directly to show which viewports' cameras
 * count.
 */
#include "Engine/Game/zNPCUpdateLOD.h"

#include "Engine/Game/zCamera.h"
#include "Engine/Game/zGame.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Schema/NPCAsset.h"
#include "TestSupport.h"

namespace {

enum Watcher { Camera, Player };
enum Frozen { Running, Paused, Cinematic };

// Rows are filled by position, so the member order is fixed by the table below. The members with
// defaults come last so that most rows can leave them out.
struct Case {
    const char* name;
    bool activated, paused, present, alive;
    uint32_t lodType;
    xVec3 watcherAt; ///< the NPC stands at the origin
    Watcher watcher;
    Frozen frozen;
    uint32_t mode, actions;
    uint32_t enemyFlags = 1;
    bool cinematicAlways = false, cinematicNever = false, culled = false;
};

class zNPCUpdateLODTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        savedMode = gGameMode;
        savedViewports = zViewportNS::splitscreenCount;
        // The cases treat these as a radius of 10 and heights of 5 above and 5 below the NPC. An
        // NPC that is already active gets 15% more, up to 11.5 outward and 5.75 up or down.
        asset.LODCylinder = {10.0f, 5.0f, 5.0f};
        npc.npcAsset = &asset;
        npc.id = 0x77;
    }
    // The cinematic and player pointers aim at members of this fixture, so they must be gone
    // before it is destroyed.
    void TearDown() override {
        gGameMode = savedMode;
        zViewportNS::splitscreenCount = savedViewports;
        globals.runningCinematic = nullptr;
        globals.players = zPlayerContainer{};
        EngineTest::TearDown();
    }

    // Every input is written anew on each call, because the rows share one NPC and nothing from
    // the row before may leak in.
    zNPCLODResult Check(const Case& c) {
        asset.LODType = c.lodType;
        asset.EnemyFlags = c.enemyFlags;
        npc.npcUpdateLOD.Setup(&npc);
        npc.activated = c.activated;
        npc.paused = c.paused;
        npc.present = c.present;
        npc.alive = c.alive;
        npc.updateInCinematicAlways = c.cinematicAlways;
        npc.updateInCinematicNever = c.cinematicNever;
        npc.baseFlags = c.culled ? kBaseRoomHidden : 0;
        gGameMode = c.frozen == Paused ? eGameMode_Pause : eGameMode_Game;
        // The address of a plain int marks a cinematic as running. It may be tested against null
        // but must not be followed.
        globals.runningCinematic = c.frozen == Cinematic ? reinterpret_cast<zCinematic*>(&cinematicStandIn) : nullptr;
        // With no active viewport the camera cannot count, even though the next line moves it to
        // the same spot. A player row therefore succeeds or fails on the player alone.
        zViewportNS::splitscreenCount = c.watcher == Camera ? 1 : 0;
        zViewportGetCamera(0)->camGroup.mat.pos = c.watcherAt;
        globals.players = zPlayerContainer{};
        if (c.watcher == Player) {
            player.position[0] = c.watcherAt.x;
            player.position[1] = c.watcherAt.y;
            player.position[2] = c.watcherAt.z;
            globals.players.playerArray[0] = &player;
            globals.players.numPlayers = 1;
        }
        return npc.npcUpdateLOD.CheckLOD();
    }

    eGameMode savedMode{};
    int savedViewports = 0;
    int cinematicStandIn = 0;
    Zozu::NPCAsset asset{};
    zNPCBase npc;
    zPlayer player;
};

constexpr uint32_t kActivateUpdate = kNPCLODActivate | kNPCLODUpdate;

TEST_F(zNPCUpdateLODTest, EveryCaseOfActivationAndPause) {
    // In these rows mode 0 is an active NPC that just keeps running, mode 1 one that stays
    // inactive or paused, and mode 2 goes with a change, or with a dead NPC in range that is not
    // woken. The wider limit for active NPCs prevents flicker at the border: at 11 an active one
    // stays and an inactive one sleeps, while at 12 the active one is dropped. LODType 0 ignores
    // distance but not culling. In a cinematic, EnemyFlags bit 2 keeps the NPC updating unless the
    // Never flag is set.
    const Case cases[] = {
        {"inactive, camera inside", false, false, true, true, 1, {5, 0, 0}, Camera, Running, 2, kActivateUpdate},
        {"active, camera inside", true, false, true, true, 1, {5, 0, 0}, Camera, Running, 0, 0},
        {"active at 1.1 R stays active", true, false, true, true, 1, {0, 0, 11}, Camera, Running, 0, 0},
        {"inactive at 1.1 R stays inactive", false, false, true, true, 1, {0, 0, 11}, Camera, Running, 1, 0},
        {"active beyond 1.15 R is deactivated", true, false, true, true, 1, {12, 0, 0}, Camera, Running, 2, kNPCLODDeactivate},
        {"active, camera 1.1 heights above", true, false, true, true, 1, {0, 5.5f, 0}, Camera, Running, 0, 0},
        {"inactive, camera 1.1 heights above", false, false, true, true, 1, {0, 5.5f, 0}, Camera, Running, 1, 0},
        {"active, camera 1.1 heights below", true, false, true, true, 1, {0, -5.5f, 0}, Camera, Running, 0, 0},
        {"active, camera beyond 1.15 heights below", true, false, true, true, 1, {0, -6, 0}, Camera, Running, 2, kNPCLODDeactivate},
        {"culled is never active", true, false, true, true, 1, {0, 0, 0}, Camera, Running, 2, kNPCLODDeactivate, 1, false, false, true},
        {"culled always-update is never active", false, false, true, true, 0, {0, 0, 0}, Camera, Running, 1, 0, 1, false, false, true},
        {"absent is deactivated", true, false, false, false, 1, {0, 0, 0}, Camera, Running, 2, kNPCLODDeactivate},
        {"absent stays inactive", false, false, false, false, 1, {0, 0, 0}, Camera, Running, 1, 0},
        {"always-update far away", false, false, true, true, 0, {1000, 0, 0}, Camera, Running, 2, kActivateUpdate},
        {"always-update stays active", true, false, true, true, 0, {1000, 0, 0}, Camera, Running, 0, 0},
        {"dead in range keeps updating", true, false, true, false, 1, {5, 0, 0}, Camera, Running, 0, 0},
        {"dead out of range is deactivated", true, false, true, false, 1, {50, 0, 0}, Camera, Running, 2, kNPCLODDeactivate},
        {"dead in range is not activated again", false, false, true, false, 1, {5, 0, 0}, Camera, Running, 2, 0},
        {"a player counts too", false, false, true, true, 1, {5, 0, 0}, Player, Running, 2, kActivateUpdate},
        {"a player out of range", false, false, true, true, 1, {20, 0, 0}, Player, Running, 1, 0},
        {"frozen game pauses", true, false, true, true, 1, {5, 0, 0}, Camera, Paused, 2, kNPCLODPause},
        {"paused stays paused", true, true, true, true, 1, {5, 0, 0}, Camera, Paused, 1, 0},
        {"running game resumes", true, true, true, true, 1, {5, 0, 0}, Camera, Running, 2, kNPCLODResume | kNPCLODUpdate},
        {"deactivated while paused comes back", false, true, true, true, 1, {5, 0, 0}, Camera, Running, 2,
         kNPCLODActivate | kNPCLODResume | kNPCLODUpdate},
        {"deactivated while paused, out of range", false, true, true, true, 1, {50, 0, 0}, Camera, Running, 1, 0},
        {"cinematic pauses by default", true, false, true, true, 1, {5, 0, 0}, Camera, Cinematic, 2, kNPCLODPause},
        {"cinematic: EnemyFlags 2 keeps updating", true, false, true, true, 1, {5, 0, 0}, Camera, Cinematic, 0, 0, 3},
        {"cinematic: Always keeps updating", true, false, true, true, 1, {5, 0, 0}, Camera, Cinematic, 0, 0, 1, true},
        {"cinematic: Never pauses despite flag 2", true, false, true, true, 1, {5, 0, 0}, Camera, Cinematic, 2, kNPCLODPause, 3, false, true},
    };
    for (const Case& c : cases) {
        const zNPCLODResult r = Check(c);
        EXPECT_EQ(r.Mode(), c.mode) << c.name;
        EXPECT_EQ(r.Actions(), c.actions) << c.name;
    }
}

TEST_F(zNPCUpdateLODTest, EveryActiveViewportsCameraCounts) {
    asset.LODType = 1;
    asset.EnemyFlags = 1;
    npc.npcUpdateLOD.Setup(&npc);
    // An NPC that is absent would be inactive whatever the cameras do.
    npc.present = npc.alive = true;
    gGameMode = eGameMode_Game;
    // All four cameras start far outside the radius of 10, so only the one moved to 3 can make a
    // difference.
    for (int i = 0; i < 4; ++i) zViewportGetCamera(i)->camGroup.mat.pos = {100, 0, 0};
    zViewportGetCamera(2)->camGroup.mat.pos = {3, 0, 0};
    // A count of 2 covers cameras 0 and 1; camera 2 is near but must be ignored until the count
    // reaches 4.
    zViewportNS::splitscreenCount = 2;
    EXPECT_FALSE(npc.npcUpdateLOD.DoesNPCNeedToBeActive(0)) << "the third viewport is not active";
    zViewportNS::splitscreenCount = 4;
    EXPECT_TRUE(npc.npcUpdateLOD.DoesNPCNeedToBeActive(0));
}

} // namespace
