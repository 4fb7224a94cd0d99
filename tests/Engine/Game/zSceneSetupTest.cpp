// The scene set-up's last steps: the party's "never fainted in this level" mark, the scene's fade in,
// and the console's system message boxes, which pause the game only once a scene is set up.
#include "Engine/Core/x/xGameInterface.h"
#include "Engine/Game/zCheckpoint.h"
#include "Engine/Game/zGame.h"
#include "Engine/Game/zGameLoop.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zScaleform.h"
#include "Engine/Game/zScene.h"
#include "Platform/Console/VI/VI.h"
#include "Platform/Host/InputScript.h"
#include "Source/Engine/Graphics/SceneGraph.h"
#include "Source/Engine/IO/Pad/Pad.h"
#include "Source/Engine/IO/PadModules.h"
#include "Source/Engine/System/ModuleManager.h"
#include "Source/Engine/System/Time.h"
#include "Source/Engine/TRC/MsgBoxManager.h"
#include "Source/Engine/TRC/TRCModule.h"
#include "tests/Engine/Game/SceneLifeTestSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr uint64_t kBoxMovie = 0x50;
constexpr uint64_t kFadeMovie = 0x51;
constexpr uint64_t kCheckpoint = 0xC1;
constexpr uint32_t kMissionStart = 1;
constexpr uint32_t kOrdinaryCheckpoint = 2;
constexpr uint32_t kLevelScene = zSceneIdOf("TEST");

TestRecord Movie(uint64_t id) { return {id, "ScaleformPlayer", 1, "pad 204", "pad 12", {}, ""}; }
// A checkpoint of the type, without trigger or markers.
TestRecord Checkpoint(uint32_t type) {
    return {kCheckpoint, "Checkpoint", 1, "u32 " + std::to_string(type) + "\n  s32 0\n  u64 0 0 0\n  u32 0 0\n  u64 0 0\n  u8 0\n  pad 7\n  u64 0\n  u8 0\n  pad 3",
            "pad 4", {}, ""};
}
std::string Reference(uint64_t id, const char* name, uint64_t target) {
    return "blob " + std::to_string(id) + " UIDReference\n  hash " + name + "\n  u32 0\n  u64 " + std::to_string(target) + "\n";
}
// The shared message box and the screen fade, as a level names them.
const std::string kSceneMovies = Reference(0x10, "SharedDialogueBox_reference", kBoxMovie) + Reference(0x11, "ScreenFade_reference", kFadeMovie);

class Box : public TRC::TRCMsgBox {};

class zSceneSetupTest : public SceneLifeTest {
protected:
    void SetUp() override {
        SceneLifeTest::SetUp();
        g_gameInterface = xGameInterface();
        TRC::MsgBoxManager::Instance() = TRC::MsgBoxManager();
        savedInterface_ = TRC::trcModule->gameInterface;
        TRC::trcModule->RegisterGameInterface(&g_gameInterface);
        TRC::trcModule->trcPadManager = TRC::TRCPadManager();
        Graphics::SceneGraph::renderScaleformComponents = true;
        zGameModeSwitch_Internal(eGameMode_Game);
        zGameStateSwitch(eGameState_Playing);
        zGameSetOstrich(eGameOstrich_InScene);
        for (int p = 0; p < 4; ++p) {
            IO::ResetNewPadInput(pads_[p].istate);
            slots_[p] = nullptr;
        }
        g_ppAllPads = slots_;
        g_NumOfDevicesAllocated = 4;
    }
    void TearDown() override {
        SceneLifeTest::TearDown();
        g_ppAllPads = nullptr;
        g_NumOfDevicesAllocated = 0;
        TRC::trcModule->trcPadManager = TRC::TRCPadManager();
        TRC::trcModule->RegisterGameInterface(savedInterface_);
        TRC::MsgBoxManager::Instance() = TRC::MsgBoxManager();
        g_gameInterface = xGameInterface();
        zPlayer::inventory.EverDieInLevel = false;
        sceneFade = SceneFade{};
        zGameModeSwitch_Internal(eGameMode_Boot);
        zGameStateSwitch(eGameState_Playing);
    }
    /// The scene of the records with the level's two movies, entered as `id` and set up.
    void EnterAndSetUp(const std::vector<TestRecord>& records, uint32_t id = kLevelScene) {
        std::vector<TestRecord> all = {Movie(kBoxMovie), Movie(kFadeMovie)};
        all.insert(all.end(), records.begin(), records.end());
        WriteScene(all, kSceneMovies);
        ASSERT_TRUE(Enter(id));
        zSceneSetup();
    }
    void Plug(int port) {
        slots_[port] = &pads_[port];
        pads_[port].istate.flags = IO::kPadPresentFlag;
    }

    IO::Pad pads_[4];
    IO::Pad* slots_[4];
    TRC::GameInterface* savedInterface_ = nullptr;
};

struct DeathlessCase {
    const char* what;
    bool checkpoint;
    uint32_t checkpointType;
    uint32_t scene;
    bool everDied;
};

class zSceneSetupDeathlessTest : public zSceneSetupTest, public testing::WithParamInterface<DeathlessCase> {};

// Only a level entered at its mission start, not the menu or a multiplayer level, can still give the
// "no death" awards; the mark is set again at every set-up, whatever it was.
TEST_P(zSceneSetupDeathlessTest, TheNoDeathMarkIsClearedOnlyInALevelEnteredAtItsMissionStart) {
    const DeathlessCase& c = GetParam();
    zPlayer::inventory.EverDieInLevel = !c.everDied;
    std::vector<TestRecord> records;
    if (c.checkpoint) records.push_back(Checkpoint(c.checkpointType));
    EnterAndSetUp(records, c.scene);
    EXPECT_EQ(zPlayer::inventory.EverDieInLevel, c.everDied) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Levels, zSceneSetupDeathlessTest,
                         testing::Values(DeathlessCase{"mission start", true, kMissionStart, kLevelScene, false},
                                         DeathlessCase{"no checkpoint", false, 0, kLevelScene, true},
                                         DeathlessCase{"another checkpoint", true, kOrdinaryCheckpoint, kLevelScene, true},
                                         DeathlessCase{"multiplayer level", true, kMissionStart, zSceneIdOf("SKM2"), true},
                                         DeathlessCase{"main menu", true, kMissionStart, zSceneIdOf("MNUS"), true}));

TEST_F(zSceneSetupTest, ALevelFadesInFromBlack) {
    EnterAndSetUp({});
    ASSERT_NE(sceneFade.movie, nullptr);
    EXPECT_EQ(sceneFade.movie->id, kFadeMovie);
    EXPECT_EQ(sceneFade.state, SceneFade::kFadingIn);
    EXPECT_TRUE(sceneFade.movie->moviePlaying);
}

TEST_F(zSceneSetupTest, TheMainMenuDoesNotFade) {
    EnterAndSetUp({}, zSceneIdOf("MNUS"));
    EXPECT_EQ(sceneFade.movie, nullptr);
    EXPECT_EQ(sceneFade.state, SceneFade::kIdle);
}

// A save error raised while the level loads waits in the queue; the set-up lets it show over the
// paused game, and leaving the scene takes that right away again.
TEST_F(zSceneSetupTest, ABoxQueuedWhileLoadingWaitsForTheScene) {
    WriteScene({Movie(kBoxMovie), Movie(kFadeMovie)}, kSceneMovies);
    Box saveError;
    saveError.msgType = TRC::TRCMsgBox::MsgType_SaveLoad_Status;
    TRC::MsgBoxManager& queue = TRC::MsgBoxManager::Instance();
    queue.Add(&saveError);
    ASSERT_TRUE(RunUntil([&] {
        TRC::trcModule->Update(0);
        return zSceneInit(kTestScene, 0, kLayer);
    }));
    EXPECT_EQ(queue.curMsgBox, nullptr);
    EXPECT_FALSE(g_gameInterface.IsMessageBoxVisible());
    EXPECT_EQ(zGameModeGet(), eGameMode_Game);
    zSceneSetup();
    TRC::trcModule->Update(0);
    EXPECT_EQ(queue.curMsgBox, &saveError);
    EXPECT_TRUE(g_gameInterface.IsMessageBoxVisible());
    EXPECT_EQ(g_gameInterface.messageBox, zSceneFindObject(kBoxMovie));
    EXPECT_EQ(zGameModeGet(), eGameMode_Pause);
    EXPECT_EQ(zGameStateGet(), ePauseState_TRC);
    zSceneExit(0);
    EXPECT_FALSE(g_gameInterface.messageBoxEnabled);
    EXPECT_EQ(g_gameInterface.messageBox, nullptr);
}

// The primary controller taken away in the middle of the level raises its port's box, which pauses
// the game.
TEST_F(zSceneSetupTest, AControllerPulledMidLevelShowsItsBoxAndPauses) {
    EnterAndSetUp({});
    TRC::TRCPadManager& pads = TRC::trcModule->trcPadManager;
    Plug(0);
    pads.EnforcePadActivity(0);
    TRC::TRCMsgBox* box = &pads.padDisconnectMsgBox[0];
    TRC::MsgBoxManager& queue = TRC::MsgBoxManager::Instance();
    for (int frame = 0; frame < 3; ++frame) TRC::trcModule->Update(0);
    EXPECT_EQ(queue.curMsgBox, nullptr);
    EXPECT_EQ(zGameModeGet(), eGameMode_Game);
    slots_[0] = nullptr;
    TRC::trcModule->Update(0);
    EXPECT_EQ(queue.curMsgBox, box);
    EXPECT_TRUE(g_gameInterface.IsMessageBoxVisible());
    EXPECT_EQ(zGameModeGet(), eGameMode_Pause);
    EXPECT_EQ(zGameStateGet(), ePauseState_TRC);
    EXPECT_TRUE(g_gameInterface.gameTRCPaused);
}

// The same through the console's controllers, as the person plays them: remote 0 of the harness's
// controller script is taken away in the middle of the level; once the pads let it go, half a second
// later, its port's box shows over the paused game.
TEST_F(zSceneSetupTest, ARemoteTakenAwayInTheControllerScriptPausesTheLevelWithItsBox) {
    EnterAndSetUp({});
    g_ppAllPads = nullptr;
    g_NumOfDevicesAllocated = 0;
    const uint32_t start = VIGetRetraceCount();
    const uint32_t gone = start + 120;
    const std::string script = std::to_string(start + 1) + " 0 connect\n" + std::to_string(start + 1) + " 0 ext nunchuk\n" + std::to_string(gone) +
                               " 0 disconnect\n";
    ASSERT_TRUE(Host::GetInputScript().Parse(script.data(), script.size(), "test"));
    ASSERT_TRUE(System::ModuleManager::StartModules({IO::consolePadModule, System::timeModule}));
    TRC::TRCPadManager& pads = TRC::trcModule->trcPadManager;
    TRC::MsgBoxManager& queue = TRC::MsgBoxManager::Instance();
    uint32_t pausedAt = 0;
    for (uint32_t frame = start; frame < gone + 60 && pausedAt == 0; frame = VIGetRetraceCount()) {
        IO::padModule->StepBegin(0);
        IO::padModule->Update(0);
        // The level asks for the remote once it is there, as the menu's start does.
        if (!pads.padTrcEnforced && IO::GetPadFromPort(0)) pads.EnforcePadActivity(0);
        TRC::trcModule->Update(0);
        if (zGameModeGet() == eGameMode_Pause) pausedAt = frame;
        VIWaitForRetrace();
    }
    IO::padModule->FinalStepEnd(0);
    System::ModuleManager::StopModules();
    Host::GetInputScript().Clear();
    EXPECT_NE(pads.padTrcEnforced, 0) << "the remote never came";
    EXPECT_GE(pausedAt, gone + 29) << "the pads keep a remote half a second after it goes";
    EXPECT_LE(pausedAt, gone + 32);
    EXPECT_EQ(queue.curMsgBox, &pads.padDisconnectMsgBox[0]);
    EXPECT_TRUE(g_gameInterface.IsMessageBoxVisible());
    EXPECT_EQ(zGameStateGet(), ePauseState_TRC);
}

} // namespace
