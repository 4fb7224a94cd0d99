/*
 * Checks how message boxes pause the game and give it back, and what the interface does on the way
 * to the main menu. Pause requests are counted: a refused one must leave no count behind, and only
 * the last resume restores the earlier mode and state. The interface, box queue, game mode and
 * scene are global, so the fixture saves them, sets up a playing scene and puts them back
 * afterwards. Cases attach the box movie themselves, since without it no pause is granted.
 */
#include "Engine/Core/x/xGameInterface.h"

#include "Engine/Core/x/xString.h"
#include "Engine/Game/zGameLoop.h"
#include "Engine/Game/zScaleform.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSoundModule.h"
#include "Source/Engine/Graphics/MovieQueue.h"
#include "Source/Engine/Graphics/SceneGraph.h"
#include "Source/Engine/TRC/MsgBoxManager.h"
#include "Source/Engine/TRC/TRCModule.h"
#include "Source/Engine/World/ScaleformBlobEntity.h"
#include "TestSupport.h"
#include "tests/Engine/Game/ActiveStringTable.h"
#include "tests/Engine/Game/MovieObjectSupport.h"

#include <cstring>

namespace {

class Box : public TRC::TRCMsgBox {};

class xGameInterfaceTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Read before anything below changes them, because TearDown restores the game from these
        // copies.
        savedMode = zGameModeGet();
        savedState = zGameStateGet();
        savedOstrich = zGameGetOstrich();
        savedScene = globals.sceneCur;
        // The interface, the box queue and the movies start as the program has them.
        g_gameInterface = xGameInterface();
        TRC::MsgBoxManager::Instance() = TRC::MsgBoxManager();
        zScaleform_Init(&movie, nullptr);
        Graphics::SceneGraph::renderScaleformComponents = true;
        // Marks the scene as ready; after a scene exit and before the next setup, pause requests
        // are refused.
        xGameInterface_SceneSetup();
        zGameModeSwitch_Internal(eGameMode_Game);
        zGameStateSwitch(eGameState_Playing);
        zGameSetOstrich(eGameOstrich_InScene);
    }
    void TearDown() override {
        // The case's scene ends: its movie and boxes go, and the game is where the case found it.
        xGameInterface_SceneExit();
        // Comes after the scene exit, which has to work on the interface the case used.
        g_gameInterface = xGameInterface();
        TRC::MsgBoxManager::Instance() = TRC::MsgBoxManager();
        Graphics::SceneGraph::renderScaleformComponents = true;
        zGameModeSwitch_Internal(savedMode);
        // Leaving the pause starts the sound's quick fade-in, which the next frames would finish.
        zSoundModule& sound = *GlobalGetSoundModule();
        // Ends the fade at once: with no time left, the fraction goes to its final value, 1 for a
        // fade in and 0 for a fade out.
        sound.fadeCurrentTime = sound.beforeFadeInTime = 0.0f;
        sound.fadeFraction = sound.isFadeIn ? 1.0f : 0.0f;
        zGameStateSwitch_Internal(savedState);
        zGameSetOstrich(savedOstrich);
        globals.sceneCur = savedScene;
        EngineTest::TearDown();
    }
    // Bound to the global object itself, so it stays valid when SetUp and TearDown assign a fresh
    // interface to it.
    xGameInterface& gi = g_gameInterface;
    eGameMode savedMode{};
    eGameState savedState{};
    zScene* savedScene = nullptr;
    _GameOstrich savedOstrich{};
    // Not attached to the interface by SetUp. A case does that through gi.messageBox, and the
    // scene exit clears the pointer before this member is destroyed.
    zScaleform movie;
};

// The interface looks for these names by hash, so the constants must change together with the
// names.
TEST_F(xGameInterfaceTest, NameKeysAreTheHashesOfTheReferenceNames) {
    EXPECT_EQ(xGameInterfaceNS::MSG_BOX_HASH, xStrHash("SharedDialogueBox_reference"));
    EXPECT_EQ(xGameInterfaceNS::AUTOSAVING_INDICATOR_HASH, xStrHash("AutosavingIndicator_reference"));
}

TEST_F(xGameInterfaceTest, WithoutTheBoxMovieTheGameIsNotPausedAndTheBoxWaits) {
    // The count must stay at 0 here, or a later resume would have one request too many to undo.
    EXPECT_FALSE(gi.PauseGame(false));
    EXPECT_EQ(gi.pauseReferenceCount, 0);
    TRC::trcModule->RegisterGameInterface(&gi);
    Box box;
    box.msgType = TRC::TRCMsgBox::MsgType_Controller;
    TRC::MsgBoxManager& queue = TRC::MsgBoxManager::Instance();
    queue.Add(&box);
    queue.Update();
    // Updating twice shows that a box which cannot be shown yet stays queued; the update after the
    // movie is attached still finds it.
    queue.Update();
    EXPECT_EQ(queue.curMsgBox, nullptr);
    EXPECT_EQ(zGameModeGet(), eGameMode_Game);
    // Once the scene's movie is there, the box shows over the paused game.
    gi.messageBox = &movie;
    queue.Update();
    EXPECT_EQ(queue.curMsgBox, &box);
    EXPECT_EQ(zGameModeGet(), eGameMode_Pause);
    EXPECT_TRUE(gi.IsMessageBoxVisible());
}

TEST_F(xGameInterfaceTest, ARefusedPauseIsUndoneAndTriedAgain) {
    gi.messageBox = &movie;
    // Loading is a mode that cannot be paused, so the request fails although the movie is there.
    zGameModeSwitch_Internal(eGameMode_Load);
    // Several tries in a row would add up if a refused request left its count or its paused flag
    // behind.
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_FALSE(gi.PauseGame(false));
        EXPECT_EQ(gi.pauseReferenceCount, 0);
        EXPECT_FALSE(gi.gameTRCPaused);
    }
    zGameModeSwitch_Internal(eGameMode_Game);
    EXPECT_TRUE(gi.PauseGame(false));
    EXPECT_EQ(gi.pauseReferenceCount, 1);
    EXPECT_EQ(zGameStateGet(), ePauseState_TRC);
    gi.ResumeGame(true, false);
    EXPECT_EQ(gi.pauseReferenceCount, 0);
    EXPECT_EQ(zGameModeGet(), eGameMode_Game);
    EXPECT_EQ(zGameStateGet(), eGameState_Playing);
}

TEST_F(xGameInterfaceTest, BoxesPauseOnlyWhileASceneIsReadyAndNoMovieCoversTheScreen) {
    gi.messageBox = &movie;
    xGameInterface_SceneExit();
    EXPECT_EQ(gi.messageBox, nullptr);
    // The scene exit cleared the pointer. Setting it again makes the missing scene the only reason
    // left for the refusal.
    gi.messageBox = &movie;
    EXPECT_FALSE(gi.PauseGame(false));
    xGameInterface_SceneSetup();
    // Each refused request takes one off the delay: 2, 1, 0. Only a request made at 0 goes on to
    // the other conditions.
    gi.messageBoxEnableDelay = 2;
    EXPECT_FALSE(gi.PauseGame(false));
    EXPECT_FALSE(gi.PauseGame(false));
    EXPECT_EQ(gi.messageBoxEnableDelay, 0);
    // A movie waiting in the queue is enough to refuse the pause, until the queue is cleared.
    Graphics::RenderMovie(nullptr, "V1", 0, true, Graphics::eNotSkippable, nullptr, nullptr, 0, nullptr, nullptr);
    EXPECT_FALSE(gi.PauseGame(false));
    Graphics::ClearMovieQueue();
    Graphics::SceneGraph::renderScaleformComponents = false;
    EXPECT_FALSE(gi.PauseGame(false));
    Graphics::SceneGraph::renderScaleformComponents = true;
    // Every obstacle is gone, and the count of 1 shows that none of the refusals above was
    // counted.
    EXPECT_TRUE(gi.PauseGame(true));
    EXPECT_EQ(gi.pauseReferenceCount, 1);
}

TEST_F(xGameInterfaceTest, TheTitleModeShowsTheBoxWithoutPausing) {
    gi.messageBox = &movie;
    zGameModeSwitch_Internal(eGameMode_Title);
    // The request succeeds, so the box may show, but the mode is left alone and the resume has
    // none to restore.
    EXPECT_TRUE(gi.PauseGame(false));
    EXPECT_FALSE(gi.gameTRCPaused);
    EXPECT_EQ(zGameModeGet(), eGameMode_Title);
    gi.ResumeGame(true, false);
    EXPECT_EQ(gi.pauseReferenceCount, 0);
    EXPECT_EQ(zGameModeGet(), eGameMode_Title);
}

TEST_F(xGameInterfaceTest, ThePauseMenuSwitchesToTheRulesStateAndBack) {
    gi.messageBox = &movie;
    // The game is already paused here, so the request changes only the state and must remember the
    // menu's state for the last resume.
    zGamePause(ePauseState_Pause);
    EXPECT_TRUE(gi.PauseGame(false));
    EXPECT_EQ(zGameStateGet(), ePauseState_TRC);
    EXPECT_TRUE(gi.gameTRCPaused);
    EXPECT_TRUE(gi.PauseGame(false)); // nested
    // Takes the count from 2 to 1, which keeps the box's state. The second resume reaches 0 and
    // returns to the pause menu.
    gi.ResumeGame(true, false);
    EXPECT_EQ(zGameStateGet(), ePauseState_TRC);
    gi.ResumeGame(true, false);
    EXPECT_EQ(zGameModeGet(), eGameMode_Pause);
    EXPECT_EQ(zGameStateGet(), ePauseState_Pause);
}

TEST_F(xGameInterfaceTest, TheMovieTellsWhetherTheBoxIsStillRunning) {
    EXPECT_FALSE(gi.IsMessageBoxAnimating());
    gi.messageBox = &movie;
    const MovieObjectTest::MoviesRunning running;
    World::ScaleformBlobEntity entity;
    movie.ngScaleform = &entity;
    Box box;
    box.message = "text";
    box.inputType = TRC::TRCMsgBox::InputTypeAllPads;
    gi.ShowMessageBox(&box);
    // All pads means the four lowest bits, one for each of the four pads, and the pointers get the
    // same mask.
    EXPECT_EQ(movie.curPads, 0xFu);
    EXPECT_EQ(movie.curPointers, 0xFu);
    EXPECT_TRUE(gi.messageBoxAnimating);
    EXPECT_TRUE(gi.IsMessageBoxAnimating());
    // Reports the end of the opening animation. Hiding the box sets the flag again for the closing
    // one.
    gi.MessageBoxOpened();
    EXPECT_FALSE(gi.messageBoxAnimating);
    EXPECT_TRUE(gi.IsMessageBoxVisible());
    gi.HideMessageBox();
    EXPECT_TRUE(gi.messageBoxAnimating);
    movie.Stop();
    EXPECT_TRUE(gi.IsMessageBoxAnimating()) << "the box's view goes on the movie layer's next pass";
    // Stopping the movie only marks its view. The box counts as running until this pass has
    // released it.
    MovieObjectTest::ReleaseStoppedViews();
    EXPECT_FALSE(gi.IsMessageBoxAnimating());
    EXPECT_FALSE(gi.IsMessageBoxVisible());
}

TEST_F(xGameInterfaceTest, ReturningToTheMenuSetsThePortal) {
    zSceneOpen(zSceneIdOf("JU01"));
    gi.ReturnToMainMenu();
    EXPECT_TRUE(zScaleformNS::firstBoot);
    ASSERT_NE(zPortalPending::Get(), nullptr);
    EXPECT_STREQ(zPortalPending::Get(), "MNUS");
    EXPECT_EQ(gi.GetPlayerPort(), -1);
    // The portal is only pending at this point, so the game has not reached the menu.
    EXPECT_FALSE(gi.IsInMainMenu());
    EXPECT_STREQ(gi.GetGameName(), "WRONG LANGUAGE PACKED!"); // no string table loaded
    const ActiveStringTable table;
    EXPECT_STREQ(gi.GetGameName(), ""); // a table without the name
}

} // namespace
