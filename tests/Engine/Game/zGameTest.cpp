/*
 * Drives the game's mode and state switches and reads their effects back through the last entity
 * event broadcast, the sound categories, the running cinematic, the play timer and the state
 * trace. Cases enter either by naming a state, which brings its mode along, or by sending a switch
 * event with a sub state that is first mapped to a state. All of this lives in program-wide
 * globals, so the fixture saves them before a case and restores them after it. To show that a step
 * sends nothing, a case plants a known broadcast first and checks that it is still the last one.
 */
#include "Engine/Game/zGame.h"

#include "Engine/Game/zCinematic.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayerResources.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSoundCategory.h"
#include "Engine/Game/zSoundModule.h"
#include "Platform/Console/OS/OS.h"
#include "TestSupport.h"

namespace {

// One broadcast as read back by Last. The defaulted equality compares all three fields, so a wrong
// dispatcher type or word fails a case just as a wrong event does.
struct Broadcast {
    unsigned int event;
    unsigned int type;
    int word;
    bool operator==(const Broadcast&) const = default;
};

class zGameTest : public EngineTest {
protected:
    // The cases switch the program's one game mode and state and time its play: each case starts from
    // and gives back what the program had.
    void SetUp() override {
        EngineTest::SetUp();
        savedMode = zGameModeGet();
        savedState = zGameStateGet();
        savedTiming = globals.timingGame;
        savedTimer = globals.gameTimer;
        savedTick = globals.lastGameTick;
        savedScene = globals.sceneCur;
    }
    void TearDown() override {
        // A case's cinematic lives on its stack, so the pointer is dropped before the switches
        // below can run with it.
        globals.runningCinematic = nullptr;
        zGameModeSwitch_Internal(savedMode);
        zGameStateSwitch_Internal(savedState);
        // The timing fields go back after the mode and state, because switching in or out of timed
        // play writes the timer and the tick and could overwrite restored values.
        globals.timingGame = savedTiming;
        globals.gameTimer = savedTimer;
        globals.lastGameTick = savedTick;
        globals.sceneCur = savedScene;
        EngineTest::TearDown();
    }
    eGameMode savedMode{};
    eGameState savedState{};
    bool savedTiming = false;
    decltype(globals.gameTimer) savedTimer{};
    decltype(globals.lastGameTick) savedTick{};
    zScene* savedScene = nullptr;

    // Forgets the last broadcast, so that the next check sees only what follows.
    static void ForgetBroadcast() { zEntEventAllOfType(1, 1); }
    // Reads the last broadcast through three out arguments. Right after ForgetBroadcast it gives
    // {1, 1, 0}, the value the cases compare with to prove that nothing was sent.
    static Broadcast Last() {
        Broadcast b{};
        zEntEventLastOfType(b.event, b.type, b.word);
        return b;
    }
    // Sends a switch event the way a dispatcher would, with the sub state in a parameter block
    // that lives only for the call.
    static void SwitchEvent(unsigned int event, int subState) {
        Zozu::EventDispatcherState param;
        param.subState = subState;
        zGameStateSwitchEvent(event, &param);
    }
};

// Relies on no earlier case leaving its own mode or state behind, which TearDown takes care of.
TEST_F(zGameTest, TheGameBootsInBootModeAndTheDeadState) {
    EXPECT_EQ(zGameModeGet(), eGameMode_Boot);
    EXPECT_EQ(zGameStateGet(), eGameState_Dead);
    EXPECT_EQ(zGameGetOstrich(), eGameOstrich_Loading);
}

// The movie player asks whether to pause a movie's sound: only while the game is paused.
TEST_F(zGameTest, MovieSoundPausesWhileTheGameIsPaused) {
    EXPECT_TRUE(DefaultFMVPauseSoundCB(true)); // the boot mode counts as paused
    zGameStateSwitch(eGameState_Playing);
    EXPECT_FALSE(DefaultFMVPauseSoundCB(true));
    // Play is asked with both flags and pause with false, so the answer is shown to follow the
    // game and not the argument.
    EXPECT_FALSE(DefaultFMVPauseSoundCB(false));
    zGameStateSwitch(ePauseState_Pause);
    EXPECT_TRUE(DefaultFMVPauseSoundCB(false));
}

TEST_F(zGameTest, SubStatesMapBothWays) {
    struct Case {
        eGameMode mode;
        int sub;
        eGameState state;
    };
    // eGameState_Count is the answer for a sub state the mode does not have, such as 2 for the
    // title or -1 for pause. Boot and start have no entry even for 0.
    const Case cases[] = {
        {eGameMode_Title, 0, eTitleState_Start}, {eGameMode_Title, 1, eTitleState_Attract}, {eGameMode_Title, 2, eGameState_Count},
        {eGameMode_Load, 0, eLoadState_Loading}, {eGameMode_Load, 1, eGameState_Count},    {eGameMode_Save, 0, eSaveState_Saving},
        {eGameMode_Pause, 0, ePauseState_Pause}, {eGameMode_Pause, 2, ePauseState_Join},    {eGameMode_Pause, 3, ePauseState_Misc},
        {eGameMode_Pause, -1, eGameState_Count}, {eGameMode_Game, 0, eGameState_FirstTime}, {eGameMode_Game, 4, eGameState_Exit},
        {eGameMode_Game, 5, eGameState_Count},   {eGameMode_Boot, 0, eGameState_Count},     {eGameMode_Start, 0, eGameState_Count},
    };
    for (const Case& c : cases) EXPECT_EQ(SchemaModeStateToNewGameState(c.mode, c.sub), c.state) << c.mode << " " << c.sub;
    // Indexed by state value. The loop includes eGameState_Count, so the table needs an entry for
    // it too. The two directions are not exact inverses: pause sub state 3 gives ePauseState_Misc,
    // which maps back to -1.
    const int schema[] = {0, 1, 0, 0, 0, 1, 2, -1, 0, 1, 2, 3, 4, -1};
    for (int s = 0; s <= eGameState_Count; ++s) EXPECT_EQ(NewGameStateToSchemaGameState(static_cast<eGameState>(s)), schema[s]) << s;
    EXPECT_EQ(NewGameStateToSchemaGameState(static_cast<eGameState>(-1)), -1);
    EXPECT_EQ(NewGameStateToSchemaGameState(static_cast<eGameState>(14)), -1);
}

// The state picks the mode, the mode picks which event goes out, and the word is the state's sub
// state. ePauseState_Misc and eGameState_Count have none, hence -1 in both broadcasts.
TEST_F(zGameTest, AStateBringsItsModeAndEachChangeIsBroadcastToTheDispatchers) {
    zGameStateSwitch(ePauseState_Misc);
    EXPECT_EQ(zGameModeGet(), eGameMode_Pause);
    EXPECT_EQ(Last(), (Broadcast{kGameEventPauseStateChanged, kDispatcherTypeIndex, -1}));
    zGameStateSwitch(eGameState_Count);
    EXPECT_EQ(zGameModeGet(), eGameMode_Game);
    EXPECT_EQ(zGameStateGet(), eGameState_Count);
    EXPECT_EQ(Last(), (Broadcast{kGameEventGameStateChanged, kDispatcherTypeIndex, -1}));
    // A mode change alone sends the mode table's entry, which is 0 for every mode.
    zGameModeSwitch_Internal(eGameMode_Title);
    EXPECT_EQ(Last(), (Broadcast{0, kDispatcherTypeIndex, 0}));
}

TEST_F(zGameTest, BootAndStartModesBroadcastNoStateChange) {
    for (eGameMode mode : {eGameMode_Boot, eGameMode_Start}) {
        zGameModeSwitch_Internal(mode);
        // A mode change broadcasts too, so it is forgotten here; otherwise it would hide whether
        // the state switch sent anything.
        ForgetBroadcast();
        zGameStateSwitch_Internal(eGameState_Playing);
        EXPECT_EQ(Last(), (Broadcast{1, 1, 0})) << mode;
        EXPECT_EQ(zGameStateGet(), eGameState_Playing);
    }
}

TEST_F(zGameTest, SwitchEventsChangeModeAndStateAndRepeatsDoNothing) {
    SwitchEvent(kGameEventSwitchTitle, 1);
    EXPECT_EQ(zGameModeGet(), eGameMode_Title);
    EXPECT_EQ(zGameStateGet(), eTitleState_Attract);
    EXPECT_EQ(Last(), (Broadcast{kGameEventTitleStateChanged, kDispatcherTypeIndex, 1}));
    ForgetBroadcast();
    SwitchEvent(kGameEventSwitchTitle, 1);
    EXPECT_EQ(Last(), (Broadcast{1, 1, 0}));
    // Title has no sub state 2, so the state becomes eGameState_Count while the mode stays title.
    // Naming eGameState_Count directly would have moved to the game mode instead.
    SwitchEvent(kGameEventSwitchTitle, 2);
    EXPECT_EQ(zGameStateGet(), eGameState_Count);
    EXPECT_EQ(Last(), (Broadcast{kGameEventTitleStateChanged, kDispatcherTypeIndex, -1}));

    // Other events, and a switch event without its parameter, change nothing.
    ForgetBroadcast();
    for (unsigned int other : {0xA6363BC0u, 0x54391AF7u, 0u}) SwitchEvent(other, 0);
    zGameStateSwitchEvent(kGameEventSwitchGame, nullptr);
    EXPECT_EQ(zGameModeGet(), eGameMode_Title);
    EXPECT_EQ(Last(), (Broadcast{1, 1, 0}));
}

TEST_F(zGameTest, PausingHoldsSoundAndTheCinematicAndResumingFromLoadReleasesThem) {
    // The engine cinematic shows the pauses: paused from playing, then made ready to play again.
    using Engine = World::CinematicBlobEntity;
    Engine engine;
    engine.state = Engine::CIN_PLAYING;
    zCinematic cinematic;
    cinematic.ngCinematic = &engine;
    globals.runningCinematic = &cinematic;
    // Clears pauses and mutes left by earlier cases, so the checks below see only what the
    // switches do.
    zSoundCategory::ResetAll();
    zGameStateSwitch(eGameState_Playing);
    SwitchEvent(kGameEventSwitchPause, 0);
    EXPECT_EQ(engine.state, Engine::CIN_PAUSED);
    EXPECT_TRUE(zSoundCategory::Find("music")->Paused());
    EXPECT_FALSE(zSoundCategory::Find("UI")->Paused());
    // Going from pause to load keeps everything held; only the return to the game mode releases
    // it.
    zGameStateSwitch(eLoadState_Loading);
    EXPECT_EQ(engine.state, Engine::CIN_PAUSED);
    SwitchEvent(kGameEventSwitchGame, 1);
    EXPECT_EQ(engine.state, Engine::CIN_PREPARE_TO_PLAY);
    EXPECT_FALSE(zSoundCategory::Find("music")->Paused());
    EXPECT_FALSE(zSoundCategory::Find("master")->Muted());
    // Into Save pauses too; back into play with a portal pending mutes the master.
    zSceneOpen(zSceneIdOf("JU01"));
    // Resuming left the cinematic preparing to play, so it is set to playing by hand to give the
    // next pause something to stop.
    engine.state = Engine::CIN_PLAYING;
    zGameStateSwitch(eSaveState_Saving);
    EXPECT_EQ(engine.state, Engine::CIN_PAUSED);
    zPortalPending::Set("/vyrn/levels/level_ju02/ju02");
    zGameStateSwitch(eGameState_Playing);
    EXPECT_EQ(engine.state, Engine::CIN_PREPARE_TO_PLAY);
    EXPECT_TRUE(zSoundCategory::Find("master")->Muted());
    // Both objects are locals, so they are unlinked before they go out of scope.
    globals.runningCinematic = nullptr;
    cinematic.ngCinematic = nullptr;
}

// Entering pause adds the clock since lastGameTick, and resuming only moves that tick to now. So
// 1000 is counted, the 5000 spent paused is dropped, and the next 300 makes 1300.
TEST_F(zGameTest, TimedPlayDoesNotCountThePause) {
    zGameStateSwitch(eGameState_Playing);
    globals.timingGame = true;
    // Timing is turned on after play has begun, so the starting tick is set by hand.
    globals.lastGameTick = OSGetTime();
    Host::GetHarness().AdvanceClock(1000);
    SwitchEvent(kGameEventSwitchPause, 0);
    EXPECT_EQ(globals.gameTimer, 1000);
    Host::GetHarness().AdvanceClock(5000);
    SwitchEvent(kGameEventSwitchGame, 1);
    EXPECT_EQ(globals.lastGameTick, OSGetTime());
    Host::GetHarness().AdvanceClock(300);
    SwitchEvent(kGameEventSwitchPause, 0);
    EXPECT_EQ(globals.gameTimer, 1300);
    // A switch to the current mode and state changes no timer.
    Host::GetHarness().AdvanceClock(300);
    SwitchEvent(kGameEventSwitchPause, 0);
    EXPECT_EQ(globals.gameTimer, 1300);
}

// Playing and exit both belong to the game mode, so the move to the menu scene must hang on the
// state change alone.
TEST_F(zGameTest, EnteringExitSendsThePlayersToTheMenuSceneEvenWithoutAModeChange) {
    zGameStateSwitch(eGameState_Playing);
    SwitchEvent(kGameEventSwitchGame, 4);
    EXPECT_EQ(zGameStateGet(), eGameState_Exit);
    EXPECT_EQ(zPlayerResourcesGetNextScene(), zSceneIdOf("MNUS"));
    EXPECT_EQ(Last(), (Broadcast{kGameEventGameStateChanged, kDispatcherTypeIndex, 4}));
}

// The mode line comes before the state line, and the repeated switch prints nothing, so two calls
// leave just two lines.
TEST_F(zGameTest, TheStateTraceNamesEveryChange) {
    testing::internal::CaptureStdout();
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::State));
    zGameStateSwitch(ePauseState_Pause);
    zGameStateSwitch(ePauseState_Pause);
    Host::GetHarness().SetTraces(0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "state mode eGameMode_Pause\nstate game ePauseState_Pause\n");
}

} // namespace
