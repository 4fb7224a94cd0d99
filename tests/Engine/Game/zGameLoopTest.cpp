/*
 * Runs whole frames through zGameLoopBody and checks the frame time they use, the result that
 * tells the caller to leave the scene, and how portals, pauses and exits change the game state.
 * SetUp opens a scene, starts the loop and sets the game back to loading; a case that needs the
 * game to be in the scene runs EnterScene first. Mode, state, frame time, players and debug
 * switches are globals, so cases set them directly, run frames and read them back. TearDown
 * restores only some of them, and a case must put back the others it changes.
 */
#include "Engine/Game/zGameLoop.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/PerfDisplay.h"
#include "Engine/Game/zCinematic.h"
#include "Engine/Game/zGameScene.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zMainApp.h"
#include "Engine/Game/zModule.h"
#include "Engine/Game/zPlayerInputAI.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerInputPadMgr.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zStandInPlayer.h"
#include "Engine/Game/zUI.h"
#include "Engine/Game/zViewport.h"
#include "Source/Engine/System/Globals.h"
#include "TestSupport.h"

#include <cmath>
#include <limits>

namespace {

int sPlayerUpdates = 0;
// Installed as a player's update callback, so a case can see whether a frame updated the players.
void CountUpdate(xEnt*, xScene*, float) { ++sPlayerUpdates; }

// Counts the module step that follows the players' update, which also runs in paused frames.
class StepCounter : public zModule {
public:
    void PostPlayerTimestep(float) override { ++steps; }
    int steps = 0;
};

class zGameLoopTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        xMemInitAllocList();
        zSceneOpen(zSceneIdOf("JU01"));
        zGameLoopStartup();
        Globals::dt = 1.0f / 60.0f;
        savedMode_ = gGameMode;
        savedState_ = gGameState;
        // No exit of a scene reports the game as loading again: the cases start from the program's start.
        savedOstrich_ = zGameGetOstrich();
        zGameSetOstrich(eGameOstrich_Loading);
    }
    void TearDown() override {
        // The cinematic may have been a local of the case, so the pointer is dropped before the
        // scene's exit could follow it.
        globals.runningCinematic = nullptr;
        if (globals.sceneCur) zSceneExit(0);
        // Module lists a case made for modules on its stack end with it, as the game's shut-down ends them.
        XOrdDone(&g_modlistRenderSort, 0);
        XOrdDone(&g_modlistUpdateSort, 0);
        XOrdDone(&g_modlist, 0);
        zGameSetOstrich(savedOstrich_);
        gGameMode = savedMode_;
        gGameState = savedState_;
        EngineTest::TearDown();
    }
    eGameMode savedMode_ = eGameMode_Boot;
    eGameState savedState_ = eGameState_Dead;
    _GameOstrich savedOstrich_ = eGameOstrich_Loading;
    StepCounter module_; // listed until the scene's exit at tear-down has visited the modules
    // Runs frames until the game reports it is in the scene.
    static void EnterScene() {
        // The bound is inclusive because the game still reports loading after exactly
        // kOstrichDelayFrames frames; the next one changes it.
        for (int i = 0; i <= kOstrichDelayFrames; ++i) zGameLoopBody();
    }
};

// Game time is held between 0.00001 and 0.1, while gRealTimeElapsed keeps the engine's value
// unclamped. NaN fails every ordered comparison, so the form and order of the two bounds decide
// where it lands: it must come out as 0.1.
TEST_F(zGameLoopTest, TheFrameTimeIsClampedUpperBoundFirst) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float engine;
        float game;
    };
    const Case cases[] = {{0.5f, 0.1f}, {0.1f, 0.1f}, {0.05f, 0.05f}, {0.0f, 0.00001f}, {-1.0f, 0.00001f}, {1e-6f, 0.00001f},
                          {nan, 0.1f},  {std::numeric_limits<float>::infinity(), 0.1f}};
    for (const Case& c : cases) {
        Globals::dt = c.engine;
        zGameLoopBody();
        EXPECT_EQ(sTimeElapsed, c.game) << c.engine;
        EXPECT_EQ(globals.update_dt, c.game);
        // NaN does not equal itself, so an equality check would fail here even when the value was
        // passed on correctly.
        if (std::isnan(c.engine)) EXPECT_TRUE(std::isnan(gRealTimeElapsed));
        else EXPECT_EQ(gRealTimeElapsed, c.engine);
    }
}

TEST_F(zGameLoopTest, AfterAMovieTheFrameStartsFromASixtiethThenTheCinematicScalesIt) {
    zCinematic cinematic;
    cinematic.gameTimeMultiplier = 0.5f;
    // 0.09 lies below the upper bound of 0.1, so it reaches game time unchanged and cannot be
    // confused with the sixtieth that follows a movie.
    Globals::dt = 0.09f;
    globals.fmvJustFinished = true;
    globals.slowdown = 3;
    globals.runningCinematic = &cinematic;
    zGameLoopBody();
    // The cinematic freezes play, so the slow-down does not apply.
    EXPECT_EQ(sTimeElapsed, 0.016666668f * 0.5f);
    EXPECT_FALSE(globals.fmvJustFinished);
    globals.runningCinematic = nullptr;
    zGameLoopBody();
    // The movie flag was used up by the frame before, so the engine's 0.09 is back, and a
    // slow-down of 3 divides it by 8.
    EXPECT_EQ(sTimeElapsed, 0.09f / 8.0f);
    // TearDown does not restore the slow-down, and a later case would run its frames at an eighth
    // of their time.
    globals.slowdown = 0;
}

TEST_F(zGameLoopTest, DebugOverridesShortenFrames) {
    PerfDisplay::gSuperSlow = true;
    zGameLoopBody();
    // The override replaces the real time itself; game time is then raised to its lower bound,
    // which is ten times longer.
    EXPECT_EQ(gRealTimeElapsed, 0.000001f);
    EXPECT_EQ(sTimeElapsed, 0.00001f);
    PerfDisplay::gSuperSlow = false;
    PerfDisplay::gFrameSkip = 3;
    float seen[6];
    // With a skip of 3, two frames out of three take the tiny time and the third takes the real
    // one. Six frames show the pattern twice, so the counter is seen to start over.
    for (float& t : seen) {
        zGameLoopBody();
        t = gRealTimeElapsed;
    }
    const float skip = 0.000001f, real = 1.0f / 60.0f;
    EXPECT_EQ(std::vector<float>(seen, seen + 6), (std::vector<float>{skip, skip, real, skip, skip, real}));
    PerfDisplay::gFrameSkip = 0;
}

TEST_F(zGameLoopTest, TheResultLeavesForTheFrontEndInEveryGameStateButPlay) {
    struct Case {
        eGameState state;
        UnloadSceneEnum result;
    };
    // The scene switch state is not in this table because its result depends on the pending
    // portal; the next case covers it.
    const Case cases[] = {{eGameState_Playing, UNLOADSCENE_NONE},     {eGameState_FirstTime, UNLOADSCENE_QUITGAME},
                          {eGameState_Dead, UNLOADSCENE_QUITGAME},    {eGameState_Exit, UNLOADSCENE_QUITGAME},
                          {eGameState_Count, UNLOADSCENE_QUITGAME},
                          {ePauseState_Pause, UNLOADSCENE_NONE},      {eTitleState_Start, UNLOADSCENE_NONE}};
    for (const Case& c : cases) {
        zGameStateSwitch(c.state);
        EXPECT_EQ(zGameLoopBody(), c.result) << zGameStateName(c.state);
    }
}

TEST_F(zGameLoopTest, APortalToAnotherSceneChoosesItAndOneToTheSameSceneResetsThePlayers) {
    zPortalPending::Set("/vyrn/levels/level_ju02/JU02.hip");
    zGameStateSwitch(eGameState_SceneSwitch);
    EXPECT_EQ(zGameLoopBody(), UNLOADSCENE_SCENESWITCH);
    // The scene id comes from the file name at the end of the portal's path, while gameScene keeps
    // the whole path.
    EXPECT_EQ(gameSceneID, zSceneIdOf("JU02"));
    EXPECT_STREQ(gameScene, "/vyrn/levels/level_ju02/JU02.hip");
    EXPECT_EQ(sPlayerMarkerStartTotal, 0);

    zStandInPlayer player;
    player.playStats.enemiesDefeated = 7;
    globals.players = {{&player}, 1};
    // Lower case and a missing extension still name the open scene JU01, so this portal resets the
    // players and play goes on.
    zPortalPending::Set("/vyrn/levels/level_ju01/ju01");
    EXPECT_EQ(zGameLoopBody(), UNLOADSCENE_NONE);
    EXPECT_EQ(zGameStateGet(), eGameState_Playing);
    EXPECT_EQ(player.playStats.enemiesDefeated, 0);
    // Without markers the scene was reset and the portal forgotten.
    EXPECT_EQ(zPortalPending::Get(), nullptr);
    // The player is a local, so it leaves the global list before the scene's exit at tear-down.
    globals.players = {};

    // A forced portal reloads the same scene.
    g_debugForcePortal = true;
    zPortalPending::Set("/vyrn/levels/level_ju01/ju01");
    zGameStateSwitch(eGameState_SceneSwitch);
    EXPECT_EQ(zGameLoopBody(), UNLOADSCENE_SCENESWITCH);
    g_debugForcePortal = false;
}

TEST_F(zGameLoopTest, WhilePausedOnlyTheSceneModulesAndTheStoredCameraRun) {
    sPlayerUpdates = 0;
    // The lists must exist before a module can register; TearDown ends them.
    XOrdInit(&g_modlist, kModuleListCapacity, eMemMgrTag_Utils, 0);
    XOrdInit(&g_modlistUpdateSort, kModuleListCapacity, eMemMgrTag_Utils, 0);
    XOrdInit(&g_modlistRenderSort, kModuleListCapacity, eMemMgrTag_Utils, 0);
    zModuleMgr_RegisterModule(&module_, 0, "Counter", MODULE_PRIORITY_NORMAL, MODULE_PRIORITY_NORMAL);
    zStandInPlayer player;
    player.update = CountUpdate;
    globals.players = {{&player}, 1};

    // An unpaused frame first shows that both counters work, so a player count that stays at 1
    // afterwards is due to the pause.
    zGameLoopBody();
    EXPECT_EQ(sPlayerUpdates, 1);
    EXPECT_EQ(module_.steps, 1);

    xCamGroup& cam = zViewportNS::viewports[0].zcam->camGroup;
    cam.create(nullptr);
    cam.fov = 1.25f;
    cam.mat.pos = {1.0f, 2.0f, 3.0f};
    cam.shake.isActive = true;
    // An active shake supplies the frame's matrix in place of the camera's own. The x values
    // differ, so 4 means the shake was used and 1 means the camera was.
    cam.shake.mat.pos = {4.0f, 5.0f, 6.0f};
    zGamePause(ePauseState_Pause);
    EXPECT_EQ(zGameModeGet(), eGameMode_Pause);
    EXPECT_EQ(zGameLoopBody(), UNLOADSCENE_NONE);
    EXPECT_EQ(sPlayerUpdates, 1);
    EXPECT_EQ(module_.steps, 2);
    EXPECT_EQ(cam.iCam->fov, 1.25f);
    EXPECT_EQ(cam.iCam->frame.pos.x, 4.0f);
    cam.shake.isActive = false;
    zGameLoopBody();
    EXPECT_EQ(cam.iCam->frame.pos.x, 1.0f);
    cam.destroy();
    globals.players = {};
}

TEST_F(zGameLoopTest, PausingWaitsTenFramesIntoTheSceneAndNotInASceneSwitch) {
    // The game still reports loading, so the pause is refused.
    EXPECT_FALSE(zGamePauseIfPossible(ePauseState_Pause));
    for (int i = 0; i < kOstrichDelayFrames; ++i) zGameLoopBody();
    EXPECT_EQ(zGameGetOstrich(), eGameOstrich_Loading);
    zGameLoopBody();
    EXPECT_EQ(zGameGetOstrich(), eGameOstrich_InScene);
    EXPECT_EQ(zGameOkToPause(), 1);

    // The game is in the scene by now, so only the switch state can be what refuses this pause.
    zGameStateSwitch(eGameState_SceneSwitch);
    EXPECT_FALSE(zGamePauseIfPossible(ePauseState_Pause));
    zGameStateSwitch(eGameState_Playing);
    // Set beforehand to show that a join pause keeps the pause type it finds.
    zUISetPauseType(PAUSE_JOIN);
    EXPECT_TRUE(zGamePauseIfPossible(ePauseState_Join));
    EXPECT_EQ(zUIGetPauseType(), PAUSE_JOIN);
    EXPECT_EQ(zGameStateGet(), ePauseState_Join);
    EXPECT_EQ(zGameOkToPause(), 0);
    // Already paused: a second pause changes nothing.
    zGamePause(ePauseState_Pause);
    EXPECT_EQ(zGameStateGet(), ePauseState_Join);
}

TEST_F(zGameLoopTest, AnIdleControllerEndsTheSceneAfterTheAttractTime) {
    EnterScene();
    globals.settings.AttractModeDuringGameplay = 1;
    // A sixteenth of a second adds up without rounding: sixteen frames make exactly 1, which is
    // not yet past the attract time, and the seventeenth ends the scene. The frames EnterScene ran
    // do not count towards it.
    Globals::dt = 0.0625f;
    int frames = 0;
    UnloadSceneEnum result = UNLOADSCENE_NONE;
    // The limit of 100 keeps a scene that never ends from hanging the test.
    while (result == UNLOADSCENE_NONE && frames < 100) {
        result = zGameLoopBody();
        ++frames;
    }
    EXPECT_EQ(result, UNLOADSCENE_QUITGAME);
    EXPECT_EQ(frames, 17);
    EXPECT_EQ(zGameStateGet(), eGameState_Exit);
    EXPECT_EQ(zUIGetPauseType(), PAUSE_MAINMENU);
    globals.settings.AttractModeDuringGameplay = 0;
}

TEST_F(zGameLoopTest, WithoutAnAttractTimeTheSceneNeverEnds) {
    Globals::dt = 0.1f;
    // A thousand frames at the longest allowed time make about 100 seconds. ASSERT stops at the
    // first frame that leaves, so one failure is not told a thousand times.
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(zGameLoopBody(), UNLOADSCENE_NONE);
}

TEST_F(zGameLoopTest, AnExitAskedForDuringThePauseHappensOnceThePlayResumes) {
    EnterScene();
    zGamePause(ePauseState_Pause);
    // The request must survive paused frames. The first playing frame takes it, clears the flag
    // and moves the state to exit.
    gExitAfterPause = true;
    EXPECT_EQ(zGameLoopBody(), UNLOADSCENE_NONE);
    EXPECT_TRUE(gExitAfterPause);
    zGameStateSwitch(eGameState_Playing);
    EXPECT_EQ(zGameLoopBody(), UNLOADSCENE_QUITGAME);
    EXPECT_FALSE(gExitAfterPause);
    EXPECT_EQ(zGameStateGet(), eGameState_Exit);
}

TEST_F(zGameLoopTest, APlayerRestartingTheSceneClearsTheResetOnlyFlag) {
    // An input that asks for a scene reset whenever it is polled, so the owner and the game state
    // alone decide whether the request counts.
    struct ResetAsker : zPlayerInputAI {
        bool UserSceneReset() override { return true; }
    } asker;
    zPlayerInputPadMgr* manager = zPlayerInputNS::GetPadManager();
    const auto slotAsFound = manager->humanPads[1]; // its port and owner, which later cases read
    zPlayer person;
    manager->humanPads[1].pad = &asker;
    zGameStateSwitch(eGameState_Playing);
    // An input the AI drives asks nothing of the scene.
    manager->humanPads[1].owner = nullptr;
    globals.resetOnly = true;
    EXPECT_EQ(zGameUpdateMode(), 0u);
    EXPECT_TRUE(globals.resetOnly);
    manager->humanPads[1].owner = &person;
    EXPECT_EQ(zGameUpdateMode(), 0u);
    EXPECT_FALSE(globals.resetOnly);
    // Outside play the request is not looked at.
    globals.resetOnly = true;
    zGameStateSwitch(eGameState_Exit);
    EXPECT_EQ(zGameUpdateMode(), 0u);
    EXPECT_TRUE(globals.resetOnly);
    // The slot points at two locals of this case while the manager outlives it, so the slot goes
    // back before they are destroyed.
    manager->humanPads[1] = slotAsFound;
}

} // namespace
