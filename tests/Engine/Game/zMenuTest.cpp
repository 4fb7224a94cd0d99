/*
 * Drives the menu's set-up and its frame loop directly and checks what they change in the game's
 * global state. The fixture opens the menu scene and puts the loop's first-run marks and counters
 * back, because these outlive a test. Frame() then runs one pass of the loop, returns the scene id
 * it answers and keeps the path it gives in lastPath. Tests that need the set-up call zMenuSetup()
 * before their first frame; the others start with the loop.
 */
#include "Engine/Game/zMenu.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zGame.h"
#include "Engine/Game/zGameLoop.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zMainINI.h"
#include "Engine/Game/zNGLoadingScreen.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zUI.h"
#include "Source/Engine/Graphics/SceneGraph.h"
#include "Source/Engine/System/Time.h"
#include "Source/Engine/TRC/HomeMenuModule.h"
#include "Source/Engine/TRC/SaveData.h"
#include "Source/Engine/TRC/TRCModule.h"
#include "TestSupport.h"

namespace zMenuTest {

class zMenuTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        xMemInitAllocList();
        zSceneOpen(zSceneIdOf("MNUS"));
        zGameStateSwitch(eTitleState_Start);
        zGameSetOstrich(eGameOstrich_Loading);
        globals.sceneStartID = 0;
        globals.firstStartPressed = false;
        // These marks are globals that the menu changes as it runs. Without putting them back, a
        // test would begin as a later menu of the same run and the counts of frames below would be
        // off.
        zMenuNS::setupFirstRun = true;
        zMenuNS::dontClearScreenFirstTime = true;
        zMenuNS::loopFirstRun = true;
        zMenuNS::waitCounter = 0;
        zMenuNS::sFirstBoot = true;
        gNGLoadingScreen = zNGLoadingScreen{};
        Graphics::SceneGraph::ToggleRendering(true);
    }
    void TearDown() override {
        // The menu's scene ends as the game ends it.
        zSceneExit(0);
        // A test that failed halfway may have left the save system busy, which would hold back
        // portals in the next one.
        TRC::g_saveData.curRequest = 0;
        Graphics::SceneGraph::ToggleRendering(true);
        EngineTest::TearDown();
    }
    static uint32_t Frame() {
        // The marker shows whether the loop wrote a path: with no portal pending it must come back
        // null, not "untouched".
        const char* path = "untouched";
        const uint32_t id = zMenuLoop(0, path);
        lastPath = path;
        return id;
    }
    static inline const char* lastPath = nullptr;
};

TEST_F(zMenuTest, TheLoadingScreenIsSteppedOnTheFirstFourMenuFramesAndStoppedOnTheFourth) {
    // An empty record is enough to make the screen active. It is static, so it stays valid for as
    // long as the global screen may point to it.
    static Zozu::LoadingScreen screen{};
    gNGLoadingScreen.Start(&screen, 0, 0);
    ASSERT_TRUE(zMenuSetup());
    for (int frame = 1; frame <= 3; ++frame) {
        Frame();
        EXPECT_TRUE(gNGLoadingScreen.IsActive()) << frame;
        EXPECT_FALSE(HomeMenu::homeMenuModule->isAllowed) << frame;
    }
    Frame();
    EXPECT_FALSE(gNGLoadingScreen.IsActive());
    EXPECT_TRUE(HomeMenu::homeMenuModule->isAllowed);
}

TEST_F(zMenuTest, WithoutALoadingScreenUpNothingIsStopped) {
    ASSERT_TRUE(zMenuSetup());
    // Stopping the screen would allow the home menu again, so a false that survives six frames
    // shows that no stop was made. The flag is global and is put back at the end.
    HomeMenu::homeMenuModule->isAllowed = false;
    for (int frame = 1; frame <= 6; ++frame) Frame();
    EXPECT_FALSE(HomeMenu::homeMenuModule->isAllowed);
    HomeMenu::homeMenuModule->isAllowed = true;
}

TEST_F(zMenuTest, ThePhaseBecomesInSceneOnTheEleventhMenuFrame) {
    for (int frame = 1; frame <= 10; ++frame) {
        Frame();
        EXPECT_NE(zGameGetOstrich(), eGameOstrich_InScene) << frame;
    }
    // Read just before the eleventh frame, to show that one pass of the loop counts exactly one
    // frame.
    const unsigned int counted = gFrameCount;
    Frame();
    EXPECT_EQ(zGameGetOstrich(), eGameOstrich_InScene);
    EXPECT_EQ(gFrameCount, counted + 1);
}

TEST_F(zMenuTest, TheSceneIdIsAnsweredOnlyInModeGame) {
    globals.sceneStartID = zSceneIdOf("JU01");
    struct Case {
        eGameState state;
        uint32_t answer;
    };
    // Switching the state switches the mode with it. Only the last state belongs to the game mode,
    // so only there is the waiting scene id answered; the path stays null in all five.
    const Case cases[] = {{eTitleState_Start, 0}, {eLoadState_Loading, 0}, {eSaveState_Saving, 0}, {ePauseState_Pause, 0},
                          {eGameState_FirstTime, zSceneIdOf("JU01")}};
    for (const Case& c : cases) {
        zGameStateSwitch(c.state);
        EXPECT_EQ(Frame(), c.answer) << zGameStateName(c.state);
        EXPECT_EQ(lastPath, nullptr) << zGameStateName(c.state);
    }
}

TEST_F(zMenuTest, APendingPortalIsTakenOnTheFirstFrameTheSaveSystemIsIdle) {
    zPortalPending::Set("/vyrn/levels/level_ju01/ju01");
    // A request other than zero makes the save system busy. The portal must survive three such
    // frames, then be taken whole in one: id, path, game mode and first state.
    TRC::g_saveData.curRequest = 1;
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(Frame(), 0u);
        EXPECT_EQ(zGameModeGet(), eGameMode_Title);
    }
    TRC::g_saveData.curRequest = 0;
    EXPECT_EQ(Frame(), zSceneIdOf("JU01"));
    EXPECT_STREQ(lastPath, "/vyrn/levels/level_ju01/ju01");
    EXPECT_EQ(zGameModeGet(), eGameMode_Game);
    EXPECT_EQ(zGameStateGet(), eGameState_FirstTime);
}

TEST_F(zMenuTest, AClockReadingEarlierThanTheLastGivesOneVideoField) {
    Frame();
    // Puts the last reading five seconds ahead of the clock, so the plain difference would be
    // about -5.
    time_last = static_cast<float>(System::GetStartupTime().GetSeconds()) + 5.0f;
    Frame();
    EXPECT_FLOAT_EQ(zMenuNS::time_elapsed, SECS_PER_VBLANK);
}

TEST_F(zMenuTest, TheFirstFrameOfAnEntryMeasuresOneVideoField) {
    // Taken at face value this would be a frame of more than a hundred seconds; the first frame of
    // an entry must not use it.
    time_last = -100.0f;
    Frame();
    EXPECT_FLOAT_EQ(zMenuNS::time_elapsed, SECS_PER_VBLANK);
}

TEST_F(zMenuTest, TheAttractStateNeverLastsIntoTheNextMenuFrameBeforeStart) {
    zGameStateSwitch(eTitleState_Attract);
    Frame();
    EXPECT_EQ(zGameStateGet(), eTitleState_Start);
    EXPECT_FALSE(zMenuNS::sFirstBoot);
    // Once start has been pressed, the same state is left alone.
    globals.firstStartPressed = true;
    zGameStateSwitch(eTitleState_Attract);
    Frame();
    EXPECT_EQ(zGameStateGet(), eTitleState_Attract);
}

TEST_F(zMenuTest, OnlyTheSecondMenuOfARunStopsDrawingTheWorld) {
    // The first set-up leaves the world drawn and uses up its first-run mark; the second one finds
    // that mark gone and switches drawing off.
    ASSERT_TRUE(zMenuSetup());
    EXPECT_TRUE(Graphics::SceneGraph::renderGameComponents);
    ASSERT_TRUE(zMenuSetup());
    EXPECT_FALSE(Graphics::SceneGraph::renderGameComponents);
    EXPECT_EQ(zUIGetPauseType(), PAUSE_MAINMENU);
}

TEST_F(zMenuTest, TheSetUpWaitsWhileTheConsoleShutsDown) {
    TRC::RequestShutdown(TRC::ShutdownOutcome::PowerOff);
    // Asked twice, because the caller repeats the set-up until it succeeds: the answer must stay
    // false while the shutdown is under way.
    EXPECT_FALSE(zMenuSetup());
    EXPECT_FALSE(zMenuSetup());
}

} // namespace zMenuTest
